// SPDX-License-Identifier: MIT

#ifndef SHADER_PATCH_SHADER_LINT_SARIF_H_
#define SHADER_PATCH_SHADER_LINT_SARIF_H_

// The sarif format of scene_shader_lint: one SARIF 2.1.0 log for a whole
// run, written in pieces (Begin(), Add() per file, End()) so that a run
// over many files holds one file's diagnostics at a time.
//
// The log has one run:
//   - tool.driver: "scene_shader_lint", its version, and every row of
//     kLintRules as a rule, in table order: the code as `id`, the name, the
//     message form as shortDescription, "Reported " and when it fires as
//     fullDescription and help, and its severity as
//     defaultConfiguration.level;
//   - columnKind "unicodeCodePoints";
//   - results: each error, each warning and each note of its own (one that
//     is not `attached`) in the order given, with ruleId, ruleIndex, level,
//     the gnu format's message and one location: SarifUriOfPath() of the
//     path (the path as given in the artifactLocation's property "path"
//     where the two differ) and the line and column of the gnu format. Each
//     attached note is a relatedLocation of the result before it, with its
//     message and its own location. A file that cannot be opened or read,
//     and a file list above its limit, are results like any other;
//   - invocations: one, whose executionSuccessful End() is told, and whose
//     ruleConfigurationOverrides turn off ("enabled": false) each rule that
//     -Wno-NAME turned off. -Werror=NAME, like --warnings-as-errors,
//     changes the exit status only, in this format as in the others.
// A column counts bytes, as in the gnu format, which is the code point of a
// line whose bytes in front of the column are ASCII. Text is written as
// JSON strings by AppendJsonString(). The same bytes on every platform.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "shader_patch/shader_lint_diagnostics.h"
#include "shader_patch/shader_lint_switches.h"

namespace scene_resolution {

class SarifLintLog {
 public:
  // The log from its start to the first result, for the tool's version.
  static std::string Begin(std::string_view tool_version);

  // Appends the results of `diagnostics`, one file's list as
  // StructuredShaderLint orders it, to `out`. An attached note with no
  // result before it in the list is dropped.
  void Add(const std::vector<LintDiagnostic>& diagnostics, std::string& out);

  // The log from behind the last result to its end, for the run's switches.
  std::string End(bool execution_successful,
                  const LintSwitches& switches = kAllLintRulesOn) const;

 private:
  std::size_t results_ = 0;  // written so far
};

// SarifUriOfPath()
//
// A URI reference for a path: a relative path stays relative, every byte
// outside the URI's unreserved characters and "!$&'()*+,;=@/" percent-
// encoded ("a b.hlsl" gives "a%20b.hlsl", ':' gives "%3A"), a backslash
// taken for a directory separator, '/'. An absolute path becomes a "file:"
// URI: "/x/a.hlsl" gives "file:///x/a.hlsl", "C:\x\a.hlsl" and "C:/x/a.hlsl"
// give "file:///C:/x/a.hlsl", "\\host\share\a.hlsl" gives
// "file://host/share/a.hlsl".
std::string SarifUriOfPath(std::string_view path);

// AppendJsonString()
//
// Appends `text` as a JSON string, quotes included: '"', '\' and control
// bytes escaped, valid UTF-8 kept, each byte of an invalid UTF-8 sequence
// written as U+FFFD.
void AppendJsonString(std::string_view text, std::string& out);

}  // namespace scene_resolution

#endif  // SHADER_PATCH_SHADER_LINT_SARIF_H_

// SPDX-License-Identifier: MIT

#ifndef SHADER_PATCH_SHADER_LINT_FORMAT_H_
#define SHADER_PATCH_SHADER_LINT_FORMAT_H_

// The output formats of scene_shader_lint, rendered from the structured
// diagnostics alone, so that every format says the same:
//   gnu    "FILE:LINE:COLUMN: SEVERITY: MESSAGE" (RenderLintDiagnostic());
//   msvc   "FILE(LINE,COLUMN): SEVERITY CODE: MESSAGE"
//          (RenderMsvcLintDiagnostic());
//   sarif  one SARIF 2.1.0 log for the whole run (SarifLintLog).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shader_patch/shader_lint_diagnostics.h"
#include "shader_patch/shader_lint_sarif.h"
#include "shader_patch/shader_lint_switches.h"

namespace scene_resolution {

enum class LintFormat : std::uint8_t { kGnu, kMsvc, kSarif };

// The format named "gnu", "msvc" or "sarif"; nothing for any other text.
std::optional<LintFormat> LintFormatNamed(std::string_view name);

// The output of one run in one format: Begin(), then File() for each file
// in order, then End(); their texts joined are the whole output. gnu and
// msvc print nothing around the files' lines.
class LintReport {
 public:
  LintReport(LintFormat format, std::string_view tool_version);

  std::string Begin() const;
  // The diagnostics of one file, or of a file that could not be read.
  std::string File(const std::vector<LintDiagnostic>& diagnostics);
  // `every_file_read`: no file or file list failed to be read or was
  // refused for its size; the run went through all the same. `switches`:
  // those the run's FILEs were linted with.
  std::string End(bool every_file_read,
                  const LintSwitches& switches = kAllLintRulesOn) const;

 private:
  LintFormat format_;
  std::string tool_version_;
  SarifLintLog sarif_;
};

}  // namespace scene_resolution

#endif  // SHADER_PATCH_SHADER_LINT_FORMAT_H_

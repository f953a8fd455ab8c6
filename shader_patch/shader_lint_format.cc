// SPDX-License-Identifier: MIT

#include "shader_patch/shader_lint_format.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shader_patch/shader_lint_diagnostics.h"
#include "shader_patch/shader_lint_format_msvc.h"
#include "shader_patch/shader_lint_sarif.h"

namespace scene_resolution {

// Picks an output format by name and produces a run's report in it as pieces of text: Begin(),
// then File() for each list of diagnostics, then End(). The gnu and msvc formats render each
// diagnostic by itself, so their Begin() and End() are empty. For SARIF, File() and End() work on
// the same sarif_ object, so End() comes after the last File().
std::optional<LintFormat> LintFormatNamed(std::string_view name) {
  if (name == "gnu") return LintFormat::kGnu;
  if (name == "msvc") return LintFormat::kMsvc;
  if (name == "sarif") return LintFormat::kSarif;
  // The comparison is exact, so "GNU" or an empty name also ends here.
  return std::nullopt;
}

LintReport::LintReport(LintFormat format, std::string_view tool_version)
    : format_(format), tool_version_(tool_version) {}

std::string LintReport::Begin() const {
  return format_ == LintFormat::kSarif ? SarifLintLog::Begin(tool_version_)
                                       : std::string();
}

std::string LintReport::File(const std::vector<LintDiagnostic>& diagnostics) {
  std::string out;
  switch (format_) {
    case LintFormat::kGnu:
      for (const LintDiagnostic& diagnostic : diagnostics)
        RenderLintDiagnostic(diagnostic, out);
      break;
    case LintFormat::kMsvc:
      for (const LintDiagnostic& diagnostic : diagnostics)
        RenderMsvcLintDiagnostic(diagnostic, out);
      break;
    case LintFormat::kSarif:
      sarif_.Add(diagnostics, out);
      break;
  }
  return out;
}

std::string LintReport::End(bool every_file_read,
                            const LintSwitches& switches) const {
  return format_ == LintFormat::kSarif ? sarif_.End(every_file_read, switches)
                                       : std::string();
}

}  // namespace scene_resolution

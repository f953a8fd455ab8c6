// SPDX-License-Identifier: MIT

#include "shader_patch/shader_lint_format_msvc.h"

#include <string>

#include "shader_patch/shader_lint_diagnostics.h"

namespace scene_resolution {

// Renders one diagnostic by appending its pieces to `out`, which is never cleared, so calls in a
// row build up a whole listing. The line feed written last means no separator is needed between
// calls.
void RenderMsvcLintDiagnostic(const LintDiagnostic& diagnostic,
                              std::string& out) {
  out += diagnostic.file;
  out += '(';
  out += std::to_string(diagnostic.at.line);
  out += ',';
  out += std::to_string(diagnostic.at.column);
  out += "): ";
  out += LintSeverityText(diagnostic.severity);
  out += ' ';
  out += LintRuleFor(diagnostic.id).code;
  out += ": ";
  AppendLintMessage(diagnostic, out);
  out += '\n';
}

}  // namespace scene_resolution

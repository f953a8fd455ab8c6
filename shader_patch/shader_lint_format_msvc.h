// SPDX-License-Identifier: MIT

#ifndef SHADER_PATCH_SHADER_LINT_FORMAT_MSVC_H_
#define SHADER_PATCH_SHADER_LINT_FORMAT_MSVC_H_

// The msvc format of scene_shader_lint: the canonical form of MSBuild's
// and Visual Studio's error list, one line per diagnostic.

#include <string>

#include "shader_patch/shader_lint_diagnostics.h"

namespace scene_resolution {

// RenderMsvcLintDiagnostic()
//
// Appends "FILE(LINE,COLUMN): SEVERITY CODE: MESSAGE\n" to `out`: the path
// as given, the line and column of the gnu format, LintSeverityText(), the
// rule's code and the message of AppendLintMessage(). The same bytes on
// every platform.
void RenderMsvcLintDiagnostic(const LintDiagnostic& diagnostic,
                              std::string& out);

}  // namespace scene_resolution

#endif  // SHADER_PATCH_SHADER_LINT_FORMAT_MSVC_H_

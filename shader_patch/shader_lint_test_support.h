// SPDX-License-Identifier: MIT

#ifndef SHADER_PATCH_SHADER_LINT_TEST_SUPPORT_H_
#define SHADER_PATCH_SHADER_LINT_TEST_SUPPORT_H_

// What the lint's unit tests share: a clean source, and the structured
// result reduced to what a test compares.

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "shader_patch/scene_resolution_contract.h"
#include "shader_patch/shader_lint.h"
#include "shader_patch/shader_lint_diagnostics.h"

namespace scene_resolution::lint_test {

inline std::string Text(std::string_view text) { return std::string(text); }

// A source the patcher takes and the lint finds nothing in.
inline std::string CleanSource() {
  return Text(kEmitterMarker) +
         "\nconst uint g_SpecConstantsRuntime = 0u;\n"
         "#define texture emitTex\n" +
         Text(kAuditedSamplingHelper) + "\nfloat2 f(float4 iPos) { return " +
         Text(kGuestPixelPosExpression) + "; }\n";
}

// What a diagnostic is, without its path: the rule, where, and the
// arguments.
struct Found {
  LintId id;
  std::size_t line;
  std::size_t column;
  std::vector<std::string> args;

  friend bool operator==(const Found&, const Found&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Found& found) {
    out << "{id " << static_cast<int>(found.id) << " at " << found.line << ':'
        << found.column << " args";
    for (const std::string& arg : found.args) out << " [" << arg << ']';
    return out << '}';
  }
};

inline std::vector<Found> Diagnose(std::string_view source,
                                   const ShaderLintOptions& options = {},
                                   std::string_view path = "s.hlsl") {
  const StructuredShaderLint result =
      DiagnoseShaderSource(path, source, source.size(), options);
  std::vector<Found> found;
  for (const LintDiagnostic& diagnostic : result.diagnostics) {
    EXPECT_EQ(diagnostic.file, path);
    EXPECT_EQ(diagnostic.severity, LintRuleFor(diagnostic.id).severity);
    found.push_back({diagnostic.id, diagnostic.at.line, diagnostic.at.column,
                     diagnostic.args});
  }
  return found;
}

}  // namespace scene_resolution::lint_test

#endif  // SHADER_PATCH_SHADER_LINT_TEST_SUPPORT_H_

// SPDX-License-Identifier: MIT

#ifndef SHADER_PATCH_SHADER_LINT_BUILD_FINDINGS_H_
#define SHADER_PATCH_SHADER_LINT_BUILD_FINDINGS_H_

// The lint's findings about building the patched shader: a resource of the
// source's own on the patched buffer's binding, a header included in quotes,
// and a final backslash that joins the appended accessor onto the source.
// `text` is the source without carriage returns. Bindings and includes are
// looked for in code only, outside comments and string literals, as
// CodeFinder reads them.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "shader_patch/shader_lint_collector.h"

namespace scene_resolution {

// LexicallyNormalPath()
//
// `path` with '/' and '\\' both taken as separators, written '/': runs of
// separators as one, "." components dropped, ".." dropping the component in
// front of it (kept at the start of a relative path, dropped at the root), a
// final separator dropped. A path that begins with a separator keeps one;
// anything else, a drive "C:" too, is a plain component. Empty for a path
// that names its own starting point ("", ".", "a/..").
std::string LexicallyNormalPath(std::string_view path);

}  // namespace scene_resolution

namespace scene_resolution::lint {

// Each resource in code on the patched buffer's register number and space,
// "register(X6, space4)" with any register class X, letters in either case
// and any white space between the tokens, at its keyword: a constant buffer
// collides with the patched buffer in every API, a texture, sampler or UAV
// on Vulkan, where the register classes share the set's bindings.
void CheckPatchedBufferBindings(std::string_view text,
                                LintCollector& collector);

// Each header that the source of the file `path` includes in quotes, in
// code, at the '#' of its first #include, unless it resolves to one of
// `copied_headers` (as ShaderLintOptions::copied_headers says).
void CheckQuotedIncludes(std::string_view text, std::string_view path,
                         const std::vector<std::string>& copied_headers,
                         LintCollector& collector);

// The audited helper at `helper` (npos: none) with no "#define" of its
// parameter kHelperTextureParameter in code in front of it: the compiler
// takes the parameter for a keyword.
void CheckTextureKeyword(std::string_view text, std::size_t helper,
                         LintCollector& collector);

// A final backslash: the accessor that the patch appends begins with a line
// feed, which the backslash joins away.
void CheckAccessorJoin(std::string_view text, LintCollector& collector);

}  // namespace scene_resolution::lint

#endif  // SHADER_PATCH_SHADER_LINT_BUILD_FINDINGS_H_

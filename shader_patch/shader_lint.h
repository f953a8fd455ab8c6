// SPDX-License-Identifier: MIT

#ifndef SHADER_PATCH_SHADER_LINT_H_
#define SHADER_PATCH_SHADER_LINT_H_

// Diagnostics for an emitter-written HLSL source: every cause for which
// scene_shader_patch would refuse it, each located, and what the patch would
// do that the author probably did not mean.
//
// Each diagnostic is a row of kLintRules, located in the file and rendered
// as one line "PATH:LINE:COLUMN: SEVERITY: TEXT\n" with SEVERITY "error",
// "warning" or "note"; a note belongs to the error or warning before it.
// Positions are those of the file as given: LINE is 1 plus the number of
// line feeds in front of the byte, COLUMN is 1 plus the number of bytes
// between the last of them and the byte. A carriage return counts as one byte
// of its line, so CR LF is one line break and a lone carriage return is none
// (the patch removes it, and the two sides become one line). Findings about
// the whole file stand at 1:1.
//
// Errors, one per cause and place:
//   - the source is empty, or above kMaxShaderSourceBytes (with its size);
//     nothing else is examined then;
//   - the source is patched already: its text without carriage returns
//     contains kSceneResolutionPreamble, which the patcher puts in front of
//     its output; one error where the preamble begins, and nothing else is
//     examined then;
//   - each occurrence of kSceneResolutionBufferName or kSceneSymbolPrefix;
//   - kAuditedSamplingHelper missing: at the first byte where each definition
//     of its function differs from it (with the expected and the found
//     line), or at 1:1 when there is no such definition;
//   - kAuditedSamplingHelper a second time (a note gives the first place);
//   - kEmitterMarker missing.
// Warnings:
//   - kEmitterMarker present, but each time behind a "//" on its line (at the
//     first place);
//   - a rewritten kGuestPixelPosExpression that continues into an
//     identifier, or begins inside one;
//   - iPos with g_PixelPosScale in a form the rewrite does not match (other
//     spacing or components, operands swapped, split over lines);
//   - a lone carriage return, with a note where a "//" comment begins that
//     takes in the text behind it once it is removed: a "//" in front of it
//     on its line, or one that the removal makes of a '/' on either side;
//   - a byte-order mark;
//   - no g_SpecConstantsRuntime, which kSpecConstantsAccessor returns, or a
//     definition of g_SpecConstants(), which kSpecConstantsAccessor defines;
//   - a resource of the source's own on register 6, space 4, where the
//     preamble declares its buffer, at the register keyword: a constant
//     buffer ("register(b6, space4)") collides with it in every API, a
//     texture, sampler or UAV (t6, s6, u6) on Vulkan unless the compiler
//     shifts that register class; any white space or comments between the
//     tokens, letters in either case;
//   - a final backslash (in the text without carriage returns), which joins
//     the line of kSpecConstantsAccessor onto the source's last line;
//   - kAuditedSamplingHelper with no "#define texture" in code in front of
//     it, at the helper: its parameter "texture" is a keyword to HLSL
//     compilers, which reject the helper before and after the patch.
// Notes of their own, which count neither as errors nor as warnings:
//   - the first #include in quotes of each header, at its '#': the patched
//     copy stands elsewhere, so the header is not found beside it; but not
//     for a header that ShaderLintOptions::copied_headers names.
// The searches of the patch's refusals and rewrites are those of the patch:
// byte-exact, on the source without carriage returns, blind to comments.
// The bindings, includes and #define are looked for in code only, outside
// "//" and "/*" comments and string literals, as CodeFinder reads them, and
// a comment between their tokens is white space, as to the compiler. A
// finding that can repeat (a guard symbol, a lone carriage return, ...) is
// shown at most 100 times per repeat group, followed by a note that counts
// the rest; every error and warning counts in the result, unless
// ShaderLintOptions::switches turns it off. Cost is linear in the source.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shader_patch/shader_lint_collector.h"
#include "shader_patch/shader_lint_diagnostics.h"
#include "shader_patch/shader_lint_switches.h"

namespace scene_resolution {

// What the build does with the source beside patching it.
struct ShaderLintOptions {
  // The headers that the build copies beside the patched shaders, keeping
  // their places relative to them. A quoted #include whose name, resolved
  // against the directory of the including file's path as given (the text
  // up to its last '/' or '\\'), names one of them gets no note; paths are
  // compared lexically normalised (LexicallyNormalPath()), not looked up.
  std::vector<std::string> copied_headers;
  // Which warnings and notes are reported, and which fail the run.
  LintSwitches switches;
};

// DiagnoseShaderSource()
//
// Diagnoses `source`, the bytes of the file `path` read with the patcher's
// bounds (at most kMaxShaderSourceBytes + 1 of them). `file_size` is the size
// of the whole file where known; it is only used to tell the size of an
// oversized file. `path` is kept as given. The same arguments give the same
// result on every platform.
StructuredShaderLint DiagnoseShaderSource(
    std::string_view path, std::string_view source,
    std::optional<std::uint64_t> file_size,
    const ShaderLintOptions& options = {});

// The lint of one file as printed: StructuredShaderLint rendered into lines.
struct RenderedShaderLint {
  std::string diagnostics;  // zero or more diagnostic lines
  // Non-zero exactly when the patcher refuses the source.
  std::size_t errors = 0;
  std::size_t warnings = 0;
  std::size_t failing = 0;  // as StructuredShaderLint::failing
};

// LintShaderSource()
//
// DiagnoseShaderSource(), rendered by RenderLintDiagnostics().
RenderedShaderLint LintShaderSource(std::string_view path,
                                    std::string_view source,
                                    std::optional<std::uint64_t> file_size,
                                    const ShaderLintOptions& options = {});

}  // namespace scene_resolution

#endif  // SHADER_PATCH_SHADER_LINT_H_

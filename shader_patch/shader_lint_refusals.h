// SPDX-License-Identifier: MIT

#ifndef SHADER_PATCH_SHADER_LINT_REFUSALS_H_
#define SHADER_PATCH_SHADER_LINT_REFUSALS_H_

// The lint's errors: each cause for which scene_shader_patch refuses a
// source, found as the patch finds it, with the patch's own scan (byte-exact,
// on the text without carriage returns, blind to comments), and located.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "shader_patch/shader_lint_collector.h"
#include "shader_patch/shader_patch_scan.h"

namespace scene_resolution::lint {

// What the patch finds in the text without carriage returns.
struct PatchFindings {
  struct GuardSymbol {
    std::size_t at;
    std::string_view symbol;  // kSceneResolutionBufferName or the prefix
  };
  ShaderSourceScan scan;
  std::vector<GuardSymbol> guard_symbols;  // in order of position
  std::vector<std::size_t> expressions;    // the rewritten ones, in order
};

// The patch's scan of `text`, with every occurrence kept. Linear in it.
PatchFindings ScanForPatch(std::string_view text);

// Where kSceneResolutionPreamble begins in `text`, or kNotFound. Compares
// only where a found guard symbol can stand in a copy of it, none twice.
std::size_t PatchedPreambleAt(std::string_view text,
                              const PatchFindings& found);

// For a source that is empty or above kMaxShaderSourceBytes: its one error,
// with the file's size where `file_size` tells it.
void CheckSize(std::string_view source, std::optional<std::uint64_t> file_size,
               LintCollector& collector);

// An error at each guard symbol that the patch finds.
void CheckGuardSymbols(const PatchFindings& found, LintCollector& collector);

// The contract: the audited helper missing (at the first differing byte of
// each definition of its function, or at 1:1 without one) or repeated, and
// the marker missing.
void CheckContract(std::string_view text, const PatchFindings& found,
                   LintCollector& collector);

}  // namespace scene_resolution::lint

#endif  // SHADER_PATCH_SHADER_LINT_REFUSALS_H_

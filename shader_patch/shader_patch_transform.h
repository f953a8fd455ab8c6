// SPDX-License-Identifier: MIT

#ifndef SHADER_PATCH_SHADER_PATCH_TRANSFORM_H_
#define SHADER_PATCH_SHADER_PATCH_TRANSFORM_H_

// Turns one emitter-written HLSL source into its scene-resolution form.
//
// The patched text is kSceneResolutionPreamble followed by the source with
// every carriage return (byte 0x0D, wherever it stands) removed, its one
// kAuditedSamplingHelper replaced by kSceneSamplingHelper, and every
// kGuestPixelPosExpression replaced by kScenePixelPosExpression. For a source
// of n bytes holding c carriage returns and k expressions its length is
// n - c + kPatchedShaderFixedGrowth + kPatchedShaderExpressionGrowth * k.
// All searches are plain byte-exact substring searches over the text without
// carriage returns, those of ScanShaderSource() (shader_patch_scan.h). Cost
// is linear in n, whatever k is.
//
// A source is refused with exactly one of the messages below, checked in
// this order, the first failing check deciding:
//   1. kShaderSourceSizeMessage: n is 0 or above kMaxShaderSourceBytes
//      (counted before carriage returns are removed);
//   2. kShaderAlreadyPatchedMessage: kSceneResolutionBufferName or
//      kSceneSymbolPrefix occurs;
//   3. kShaderContractMessage: kAuditedSamplingHelper does not occur, occurs
//      more than once, or kEmitterMarker does not occur.
// Messages carry no line feed. Running out of memory throws std::bad_alloc; it
// is not a refusal.

#include <cstddef>
#include <string>
#include <string_view>

#include "shader_patch/scene_resolution_contract.h"

namespace scene_resolution {

// The largest source accepted, in raw bytes (4 MiB).
inline constexpr std::size_t kMaxShaderSourceBytes = 4194304;

// Refusal 1: empty or oversized source.
inline constexpr std::string_view kShaderSourceSizeMessage =
    "Scene-resolution shader source is empty or exceeds 4 MiB";
// Refusal 2: the source carries scene-resolution symbols already.
inline constexpr std::string_view kShaderAlreadyPatchedMessage =
    "Scene-resolution shader symbols are already defined";
// Refusal 3: the source does not keep the emitter contract.
inline constexpr std::string_view kShaderContractMessage =
    "Scene-resolution sampling helper is not the audited emitter contract";

// What the patch adds to a text without carriage returns: the preamble and
// the longer helper once, and the longer expression per rewritten expression.
inline constexpr std::size_t kPatchedShaderFixedGrowth =
    kSceneResolutionPreamble.size() + kSceneSamplingHelper.size() -
    kAuditedSamplingHelper.size();
inline constexpr std::size_t kPatchedShaderExpressionGrowth =
    kScenePixelPosExpression.size() - kGuestPixelPosExpression.size();

// PatchedShaderSizeBound()
//
// An upper bound on the length of the patched text of any source of
// `source_bytes` raw bytes: source_bytes + kPatchedShaderFixedGrowth +
// kPatchedShaderExpressionGrowth * (source_bytes /
// kGuestPixelPosExpression.size()). Values above kMaxShaderSourceBytes count
// as kMaxShaderSourceBytes. Lets a caller reserve room once for the in-place
// patch.
constexpr std::size_t PatchedShaderSizeBound(std::size_t source_bytes) {
  const std::size_t n = source_bytes < kMaxShaderSourceBytes
                            ? source_bytes
                            : kMaxShaderSourceBytes;
  return n + kPatchedShaderFixedGrowth +
         kPatchedShaderExpressionGrowth * (n / kGuestPixelPosExpression.size());
}

// RemoveCarriageReturns()
//
// Removes every carriage return (byte 0x0D) of `text` in place, wherever it
// stands, keeping the order of the other bytes: the text that the patch and
// the lint search. Linear in text.size(); allocates nothing.
void RemoveCarriageReturns(std::string& text);

// PatchSceneResolutionShader()
//
// Patches `source_text`. On success returns true, `patched_text` holds the
// patched text and `reason` is empty. On refusal returns false,
// `patched_text` is empty and `reason` holds the message. Whatever the two
// out-parameters held is discarded in both outcomes. `source_text` is read
// only before either out-parameter is written, so it may view one of them.
// The source is copied once, and an oversized one not at all; a success
// allocates once, the text that `patched_text` receives.
bool PatchSceneResolutionShader(std::string_view source_text,
                                std::string& patched_text, std::string& reason);

// PatchSceneResolutionShaderInPlace()
//
// The same transform with the same outcome and messages, on a text owned by
// the caller: `text` holds the raw source on entry. On success returns true,
// `text` holds the patched text and `reason` is empty. On refusal returns
// false, `text` is empty and `reason` holds the message. A success allocates
// nothing when text.capacity() is at least PatchedShaderSizeBound(text.size()).
bool PatchSceneResolutionShaderInPlace(std::string& text, std::string& reason);

}  // namespace scene_resolution

#endif  // SHADER_PATCH_SHADER_PATCH_TRANSFORM_H_

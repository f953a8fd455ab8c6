// SPDX-License-Identifier: MIT

#ifndef SHADER_PATCH_SHADER_LINT_CONTRACT_NAMES_H_
#define SHADER_PATCH_SHADER_LINT_CONTRACT_NAMES_H_

// The names and places that the lint's checks look for, taken from the
// contract texts so that the diagnostics follow them. Each is checked when
// the build compiles this header: a contract text that no longer holds a
// name fails the build, not a test run.

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "shader_patch/scene_resolution_contract.h"

namespace scene_resolution::lint {

inline constexpr std::size_t kNotFound = std::string_view::npos;

// The text of `text` behind the first `after`, up to the next `end`.
constexpr std::string_view Between(std::string_view text,
                                   std::string_view after, char end) {
  const std::size_t start = text.find(after) + after.size();
  return text.substr(start, text.find(end, start) - start);
}

// "getGuestTexture2DDimensions".
inline constexpr std::string_view kHelperName =
    Between(kAuditedSamplingHelper, " ", '(');
// The helper's last parameter, "texture", a keyword to HLSL compilers
// unless a macro renames it.
inline constexpr std::string_view kHelperTextureParameter =
    Between(kAuditedSamplingHelper, "Texture2D<float4> ", ')');
static_assert(kHelperTextureParameter == "texture");

// "g_PixelPosScale" and "g_SrScenePixelScale".
inline constexpr std::string_view kPixelScaleName =
    kGuestPixelPosExpression.substr(kGuestPixelPosExpression.rfind(' ') + 1);
inline constexpr std::string_view kScenePixelScaleName =
    kScenePixelPosExpression.substr(kScenePixelPosExpression.rfind(' ') + 1);
// "iPos.xy" and "iPos".
inline constexpr std::string_view kPixelPosOperand =
    kGuestPixelPosExpression.substr(0, kGuestPixelPosExpression.find(' '));
inline constexpr std::string_view kPixelPosName =
    kPixelPosOperand.substr(0, kPixelPosOperand.find('.'));
// Where kPixelScaleName stands in kGuestPixelPosExpression.
inline constexpr std::size_t kPixelScaleAt =
    kGuestPixelPosExpression.size() - kPixelScaleName.size();
static_assert(kGuestPixelPosExpression.substr(kPixelScaleAt) ==
              kPixelScaleName);

// The accessor that the patch appends: its name, the constant it returns,
// its one line, and its name with the empty parameter list.
inline constexpr std::string_view kAccessorName =
    Between(kSpecConstantsAccessor, "uint ", '(');
inline constexpr std::string_view kAccessorRuntimeName =
    Between(kSpecConstantsAccessor, "return ", ';');
inline constexpr std::string_view kAccessorLine =
    Between(kSpecConstantsAccessor, "\n", '\n');
inline constexpr std::string_view kAccessorCall =
    Between(kSpecConstantsAccessor, "uint ", ' ');
static_assert(kAccessorCall.substr(0, kAccessorName.size()) == kAccessorName);
static_assert(!kHelperName.empty() && !kPixelPosName.empty() &&
              !kAccessorName.empty() && !kAccessorRuntimeName.empty());

// The line of the patched shader on which the source's first line stands,
// behind the preamble's line breaks.
inline constexpr std::size_t kPatchedFirstLine =
    1 +
    static_cast<std::size_t>(std::count(kSceneResolutionPreamble.begin(),
                                        kSceneResolutionPreamble.end(), '\n'));

// The guard symbol that stands first in the preamble, and its place there.
inline constexpr std::string_view kPreambleGuard = kSceneResolutionBufferName;
inline constexpr std::size_t kPreambleGuardAt =
    kSceneResolutionPreamble.find(kPreambleGuard);
static_assert(kPreambleGuardAt != kNotFound &&
              kSceneResolutionPreamble.substr(0, kPreambleGuardAt)
                      .find(kSceneSymbolPrefix) == kNotFound);

// The register that the preamble gives the patched buffer, as a lint reads a
// binding: the register number and the space, with any register class.
inline constexpr std::string_view kRegisterKeyword = "register";
inline constexpr char kPatchedRegisterNumber = '6';
inline constexpr std::string_view kSpaceKeyword = "space";
inline constexpr char kPatchedSpaceNumber = '4';
inline constexpr char kBufferRegisterClass = 'b';
static_assert(kSceneResolutionPreamble.find(
                  "cbuffer SrSceneResolution : register(b6, space4)") !=
              kNotFound);

}  // namespace scene_resolution::lint

#endif  // SHADER_PATCH_SHADER_LINT_CONTRACT_NAMES_H_

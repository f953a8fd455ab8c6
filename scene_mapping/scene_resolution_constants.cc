// SPDX-License-Identifier: MIT

#include "scene_mapping/scene_resolution_constants.h"

#include <bit>
#include <cstdint>
#include <optional>

#include "scene_mapping/scene_mapping.h"
#include "scene_mapping/scene_mapping_internal.h"

namespace scene_resolution {
namespace {

// The smallest float not below guest / host, for sizes in 1 to 16384.
// The float division is correctly rounded, so it gives the nearest float q
// to the exact quotient; q * host is exact in double (24 + 15 bits), so the
// comparison tells whether q fell below, and then the next float up is the
// answer (the quotient lies strictly between q and it). Every quotient lies
// in 2^-14 to 2^14, a normal positive float, whose successor is the next
// bit pattern.
float ScaleRoundedUp(std::uint32_t guest, std::uint32_t host) {
  const float nearest = static_cast<float>(guest) / static_cast<float>(host);
  if (static_cast<double>(nearest) * static_cast<double>(host) >=
      static_cast<double>(guest)) {
    return nearest;
  }
  return std::bit_cast<float>(std::bit_cast<std::uint32_t>(nearest) + 1u);
}

}  // namespace

std::optional<SceneResolutionConstants> MakeSceneResolutionConstants(
    const SceneSurfaceMapping& mapping) {
  if (!ValidSceneSurfaceMapping(mapping)) {
    return std::nullopt;
  }
  SceneResolutionConstants constants{};
  constants.pixel_scale[0] =
      ScaleRoundedUp(mapping.guest_width, mapping.host_width);
  constants.pixel_scale[1] =
      ScaleRoundedUp(mapping.guest_height, mapping.host_height);
  return constants;
}

std::optional<SceneResolutionConstants> SetSceneTextureGrid(
    const SceneResolutionConstants& constants, std::uint32_t grid,
    std::uint32_t guest_width, std::uint32_t guest_height) {
  if (grid >= kSceneTextureGridCount ||
      !internal::SceneDimensionInRange(guest_width) ||
      !internal::SceneDimensionInRange(guest_height)) {
    return std::nullopt;
  }
  SceneResolutionConstants result = constants;
  result.texture_grids[grid][0] = guest_width;
  result.texture_grids[grid][1] = guest_height;
  result.texture_grids[grid][2] = 0;
  result.texture_grids[grid][3] = 0;
  return result;
}

std::optional<std::uint32_t> MakeSceneTextureGridIndex(
    std::uint32_t descriptor_index, std::uint32_t grid) {
  if (grid >= kSceneTextureGridCount ||
      (descriptor_index & (kSceneTextureGridFlag | kSceneTextureGridMask)) !=
          0) {
    return std::nullopt;
  }
  return descriptor_index | kSceneTextureGridFlag |
         (grid << kSceneTextureGridShift);
}

}  // namespace scene_resolution

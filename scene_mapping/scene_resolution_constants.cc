// SPDX-License-Identifier: MIT

#include "scene_mapping/scene_resolution_constants.h"

#include <bit>
#include <cstdint>
#include <optional>

#include "scene_mapping/scene_exact_float.h"
#include "scene_mapping/scene_mapping.h"
#include "scene_mapping/scene_mapping_internal.h"

namespace scene_resolution {
// Builds and edits the constant-buffer record by value: a valid mapping yields a record holding
// only the two scales, texture grids are then written into copies of it, and descriptor indices
// are tagged separately with the matching grid number. No state is kept between calls, so a caller
// chains grids by passing each returned record on to the next call.
std::optional<SceneResolutionConstants> MakeSceneResolutionConstants(
    const SceneSurfaceMapping& mapping) {
  if (!ValidSceneSurfaceMapping(mapping)) {
    return std::nullopt;
  }
  SceneResolutionConstants constants{};
  constants.pixel_scale[0] =
      internal::ScaleRoundedUp(mapping.guest_width, mapping.host_width);
  constants.pixel_scale[1] =
      internal::ScaleRoundedUp(mapping.guest_height, mapping.host_height);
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
  // The OR below can only add bits, so the field must start clear: index 0x00010000 with grid 2
  // would name grid 3.
  if (grid >= kSceneTextureGridCount ||
      (descriptor_index & (kSceneTextureGridFlag | kSceneTextureGridMask)) !=
          0) {
    return std::nullopt;
  }
  return descriptor_index | kSceneTextureGridFlag |
         (grid << kSceneTextureGridShift);
}

std::optional<std::uint64_t> SceneResolutionConstantsStride(
    std::uint64_t alignment) {
  // False for 0 too. Only for a power of two does the mask clear exactly the remainder: at 64, 272
  // + 63 = 335 becomes 320.
  if (!std::has_single_bit(alignment)) {
    return std::nullopt;
  }
  // alignment is at most 2^63, so the sum stays below 2^64.
  return (std::uint64_t{sizeof(SceneResolutionConstants)} + alignment - 1) &
         ~(alignment - 1);
}

}  // namespace scene_resolution

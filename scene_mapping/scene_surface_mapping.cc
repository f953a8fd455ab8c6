#include <cstdint>

#include "scene_mapping/scene_mapping.h"

namespace scene_resolution {
namespace {

bool DimensionInRange(std::uint32_t dimension) {
  return dimension >= 1 && dimension <= kMaxSceneSurfaceDimension;
}

}  // namespace

bool ValidSceneSurfaceMapping(const SceneSurfaceMapping& mapping) {
  return DimensionInRange(mapping.guest_width) &&
         DimensionInRange(mapping.guest_height) &&
         DimensionInRange(mapping.host_width) &&
         DimensionInRange(mapping.host_height);
}

bool SameScenePixelScale(const SceneSurfaceMapping& lhs,
                         const SceneSurfaceMapping& rhs) {
  if (!ValidSceneSurfaceMapping(lhs) || !ValidSceneSurfaceMapping(rhs)) {
    return false;
  }
  // Cross-multiplied, so no fraction is reduced or rounded; every product
  // is at most 2^14 * 2^14 = 2^28.
  const bool same_horizontal =
      std::int64_t{lhs.host_width} * std::int64_t{rhs.guest_width} ==
      std::int64_t{rhs.host_width} * std::int64_t{lhs.guest_width};
  const bool same_vertical =
      std::int64_t{lhs.host_height} * std::int64_t{rhs.guest_height} ==
      std::int64_t{rhs.host_height} * std::int64_t{lhs.guest_height};
  return same_horizontal && same_vertical;
}

}  // namespace scene_resolution

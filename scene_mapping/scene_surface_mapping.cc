// SPDX-License-Identifier: MIT

#include <cstdint>

#include "scene_mapping/scene_mapping.h"

namespace scene_resolution {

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

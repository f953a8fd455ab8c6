// SPDX-License-Identifier: MIT

// Short spellings of the mapping library's records for test tables.

#ifndef TESTING_MAPPING_RECORDS_H_
#define TESTING_MAPPING_RECORDS_H_

#include <cstdint>

#include "scene_mapping/scene_mapping.h"

namespace scene_resolution::test {

// R(0, 0, 1280, 720) is the rect {.left = 0, .top = 0, .right = 1280,
// .bottom = 720}.
inline ScenePixelRect R(std::int32_t left, std::int32_t top, std::int32_t right,
                        std::int32_t bottom) {
  return {.left = left, .top = top, .right = right, .bottom = bottom};
}

// The copy plan of `source` onto the host footprint at (dest_x, dest_y).
inline ScenePixelCopyPlan Plan(ScenePixelRect source, std::int32_t dest_x,
                               std::int32_t dest_y) {
  return {.source = source, .dest_x = dest_x, .dest_y = dest_y};
}

}  // namespace scene_resolution::test

#endif  // TESTING_MAPPING_RECORDS_H_

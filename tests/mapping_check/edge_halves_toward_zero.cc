// SPDX-License-Identifier: MIT

// The library's core with one fault, for the fault build of the catalogue:
// Nearest sends an exact half toward zero (2.5 to 2, -2.5 to -2) instead of
// away from it. Everything else, the size limits included, is the reference
// model's, so every failed check of the run comes from that one fault.

#include <cstdint>
#include <optional>

#include "scene_mapping/scene_mapping.h"
#include "scene_mapping/scene_mapping_internal.h"
#include "testing/scene_mapping_reference.h"

namespace scene_resolution {

bool ValidSceneSurfaceMapping(const SceneSurfaceMapping& mapping) {
  return test::ValidMapping(mapping);
}

namespace internal {

std::int64_t MapSceneEdgeWide(std::int32_t value, std::uint32_t from_size,
                              std::uint32_t to_size,
                              SceneEdgeRounding rounding) {
  if (rounding == SceneEdgeRounding::Nearest &&
      test::ExactHalf(value, from_size, to_size)) {
    rounding = value < 0 ? SceneEdgeRounding::Ceil : SceneEdgeRounding::Floor;
  }
  const std::optional<std::int32_t> edge =
      test::Edge(value, from_size, to_size, rounding);
  return edge ? *edge : kSceneEdgeRefused;
}

}  // namespace internal
}  // namespace scene_resolution

// SPDX-License-Identifier: MIT

// The library's core with one fault, for the fault build of the catalogue:
// surface sizes up to 16385 are accepted, one above kMaxSceneSurfaceDimension,
// by ValidSceneSurfaceMapping() and by the edge mapping alike. The rounding
// is the reference model's, exact, so every failed check of the run comes
// from the size limit.

#include <cstdint>
#include <optional>

#include "scene_mapping/scene_mapping.h"
#include "scene_mapping/scene_mapping_internal.h"
#include "testing/scene_mapping_reference.h"

namespace scene_resolution {
namespace {

// 16385 passes for the limit itself.
std::uint32_t Admitted(std::uint32_t size) {
  return size == kMaxSceneSurfaceDimension + 1 ? kMaxSceneSurfaceDimension
                                               : size;
}

}  // namespace

bool ValidSceneSurfaceMapping(const SceneSurfaceMapping& mapping) {
  return test::ValidMapping(
      {Admitted(mapping.guest_width), Admitted(mapping.guest_height),
       Admitted(mapping.host_width), Admitted(mapping.host_height)});
}

namespace internal {

std::int64_t MapSceneEdgeWide(std::int32_t value, std::uint32_t from_size,
                              std::uint32_t to_size,
                              SceneEdgeRounding rounding) {
  if (!test::InSizeRange(Admitted(from_size)) ||
      !test::InSizeRange(Admitted(to_size))) {
    return kSceneEdgeRefused;
  }
  // |value * to_size| <= 2^31 * 16385 < 2^46, as the reference needs.
  const std::optional<std::int64_t> edge =
      test::RoundedQuotient(std::int64_t{value} * to_size, from_size, rounding);
  return edge ? *edge : kSceneEdgeRefused;
}

}  // namespace internal
}  // namespace scene_resolution

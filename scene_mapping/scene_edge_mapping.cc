// SPDX-License-Identifier: MIT

#include <cstdint>
#include <optional>

#include "scene_mapping/scene_mapping.h"
#include "scene_mapping/scene_mapping_internal.h"

namespace scene_resolution {

// Turns the 64-bit result of internal::MapSceneEdgeWide() into an optional 32-bit edge: a result
// that SceneEdgeMapped() rejects becomes nullopt.
std::optional<std::int32_t> MapScenePixelEdge(std::int32_t value,
                                              std::uint32_t from_size,
                                              std::uint32_t to_size,
                                              SceneEdgeRounding rounding) {
  const std::int64_t wide =
      internal::MapSceneEdgeWide(value, from_size, to_size, rounding);
  if (!internal::SceneEdgeMapped(wide)) {
    return std::nullopt;
  }
  // The range check has to come first, or this cast would wrap a refused value.
  return static_cast<std::int32_t>(wide);
}

}  // namespace scene_resolution

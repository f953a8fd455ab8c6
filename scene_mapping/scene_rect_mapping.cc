// SPDX-License-Identifier: MIT

#include <optional>

#include "scene_mapping/scene_mapping.h"
#include "scene_mapping/scene_mapping_internal.h"

namespace scene_resolution {

// Maps a guest rect to host pixels, or refuses it when the mapping is invalid, the rect is empty
// or inverted, the rounding is unknown, an edge leaves 32 bits or the result collapses; a rect
// beyond the surface is mapped without clipping.
std::optional<ScenePixelRect> MapScenePixelRect(
    const SceneSurfaceMapping& mapping, const ScenePixelRect& rect,
    SceneEdgeRounding rounding) {
  if (!ValidSceneSurfaceMapping(mapping)) {
    return std::nullopt;
  }
  if (rect.left >= rect.right || rect.top >= rect.bottom) {
    return std::nullopt;
  }
  ScenePixelRect host;
  if (!internal::MapSceneRectEdges(mapping, rect, rounding, host)) {
    return std::nullopt;
  }
  return host;
}

}  // namespace scene_resolution

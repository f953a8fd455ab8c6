#include <cstdint>
#include <optional>

#include "scene_mapping/scene_edge_core.h"
#include "scene_mapping/scene_mapping.h"

namespace scene_resolution {

std::optional<ScenePixelRect> MapScenePixelRect(
    const SceneSurfaceMapping& mapping, const ScenePixelRect& rect,
    SceneEdgeRounding rounding) {
  if (!ValidSceneSurfaceMapping(mapping)) {
    return std::nullopt;
  }
  if (rect.left >= rect.right || rect.top >= rect.bottom) {
    return std::nullopt;
  }
  // Each edge on its own, so an edge shared by two rects maps to one host
  // coordinate in both.
  const std::int64_t left = MapSceneEdgeWide(
      rect.left, mapping.guest_width, mapping.host_width, rounding);
  const std::int64_t right = MapSceneEdgeWide(
      rect.right, mapping.guest_width, mapping.host_width, rounding);
  const std::int64_t top = MapSceneEdgeWide(
      rect.top, mapping.guest_height, mapping.host_height, rounding);
  const std::int64_t bottom = MapSceneEdgeWide(
      rect.bottom, mapping.guest_height, mapping.host_height, rounding);
  if (!SceneEdgeMapped(left) || !SceneEdgeMapped(right) ||
      !SceneEdgeMapped(top) || !SceneEdgeMapped(bottom)) {
    return std::nullopt;
  }
  // Edge mapping never decreases, so the host rect can collapse but never
  // turn inside out.
  if (left >= right || top >= bottom) {
    return std::nullopt;
  }
  return ScenePixelRect{.left = static_cast<std::int32_t>(left),
                        .top = static_cast<std::int32_t>(top),
                        .right = static_cast<std::int32_t>(right),
                        .bottom = static_cast<std::int32_t>(bottom)};
}

}  // namespace scene_resolution

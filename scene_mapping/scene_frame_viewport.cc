// SPDX-License-Identifier: MIT

// The frame's viewports: the snapped mapping for every form Vulkan accepts.

#include <cstdint>
#include <optional>

#include "scene_mapping/scene_frame.h"
#include "scene_mapping/scene_mapping.h"
#include "scene_mapping/scene_mapping_internal.h"
#include "scene_mapping/scene_viewport_snap.h"

namespace scene_resolution {

std::optional<SceneViewport> MapSceneFrameViewport(
    const SceneSurfaceMapping& frame, SceneViewport viewport,
    SceneFrameRefusal* why) {
  const std::optional<ScenePixelRect> snapped =
      internal::SnapSceneViewportEdges(
          frame, viewport, internal::SceneViewportForms::kFlippedOrReversed,
          why);
  if (!snapped) {
    return std::nullopt;
  }
  const ScenePixelRect& host = *snapped;
  // Upright, y is the top edge; flipped, the bottom one, and the height
  // runs upward from it.
  const bool flipped = viewport.height < 0.0f;
  const auto height = static_cast<float>(std::int64_t{host.bottom} - host.top);
  return SceneViewport{
      .x = static_cast<float>(host.left),
      .y = static_cast<float>(flipped ? host.bottom : host.top),
      .width = static_cast<float>(std::int64_t{host.right} - host.left),
      .height = flipped ? -height : height,
      .min_depth = viewport.min_depth,
      .max_depth = viewport.max_depth};
}

}  // namespace scene_resolution

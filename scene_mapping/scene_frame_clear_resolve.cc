// SPDX-License-Identifier: MIT

// The frame's clears and resolves: a clear writes what a scissor lets a
// draw write, a resolve is planned as a copy.

#include <cstdint>
#include <optional>

#include "scene_mapping/scene_frame.h"
#include "scene_mapping/scene_mapping.h"
#include "scene_mapping/scene_mapping_internal.h"

namespace scene_resolution {

std::optional<ScenePixelRect> MapSceneFrameClearRect(
    const SceneSurfaceMapping& frame, const SceneFrameSurface& surface,
    const ScenePixelRect& guest_rect, SceneFrameRefusal* why) {
  const std::optional<ScenePixelRect> host =
      MapSceneFrameScissor(frame, surface, guest_rect, why);
  if (!host.has_value()) {
    return std::nullopt;
  }
  // The scissor is clamped and never inverted: empty exactly when an axis
  // has no width.
  if (host->left == host->right || host->top == host->bottom) {
    return internal::SceneFrameRefuse(why, SceneFrameRefusal::kCollapses);
  }
  return host;
}

std::optional<ScenePixelCopyPlan> PlanSceneFrameResolve(
    const SceneSurfaceMapping& frame, const SceneFrameSurface& source,
    const SceneFrameSurface& dest, const ScenePixelRect& source_rect,
    std::int32_t dest_x, std::int32_t dest_y, SceneFrameRefusal* why) {
  return PlanSceneFrameCopy(frame, source, dest, source_rect, dest_x, dest_y,
                            why);
}

}  // namespace scene_resolution

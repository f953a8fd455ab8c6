// SPDX-License-Identifier: MIT

#include <cstdint>
#include <optional>

#include "scene_mapping/scene_frame.h"
#include "scene_mapping/scene_frame_internal.h"
#include "scene_mapping/scene_mapping.h"
#include "scene_mapping/scene_mapping_internal.h"

namespace scene_resolution {

std::optional<ScenePixelCopyPlan> PlanScenePixelCopy(
    const SceneSurfaceMapping& source_mapping,
    const SceneSurfaceMapping& dest_mapping, const ScenePixelRect& source_rect,
    std::int32_t dest_x, std::int32_t dest_y) {
  // The copy never rescales; an invalid mapping has no scale at all.
  if (!SameScenePixelScale(source_mapping, dest_mapping)) {
    return std::nullopt;
  }
  // Every edge is checked to lie inside its guest surface, and Nearest maps
  // 0 to 0 and the guest size to the host size and never decreases, so
  // every mapped edge lies inside its host surface. Each surface is its
  // mapping's.
  const SceneFrameSurface source{
      source_mapping.guest_width, source_mapping.guest_height,
      source_mapping.host_width, source_mapping.host_height};
  const SceneFrameSurface dest{
      dest_mapping.guest_width, dest_mapping.guest_height,
      dest_mapping.host_width, dest_mapping.host_height};
  using internal::SceneAxisName;
  return internal::PlanSceneCopyEdges(
      internal::SceneCopyAxis(SceneAxisName::kX, source_mapping, source,
                              dest_mapping, dest, source_rect, dest_x, dest_y),
      internal::SceneCopyAxis(SceneAxisName::kY, source_mapping, source,
                              dest_mapping, dest, source_rect, dest_x, dest_y),
      SceneEdgeRounding::Nearest, nullptr);
}

}  // namespace scene_resolution

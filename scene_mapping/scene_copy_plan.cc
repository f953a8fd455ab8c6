// SPDX-License-Identifier: MIT

#include <cstdint>
#include <optional>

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
  // every mapped edge lies inside its host surface. PlanSceneCopyEdges() is
  // always inlined: as a call of its own, the rect mapping in it made the
  // plan about a tenth slower in BM_PlanScenePixelCopy.
  ScenePixelCopyPlan plan;
  if (!internal::PlanSceneCopyEdges(
          source_mapping, source_mapping.guest_width,
          source_mapping.guest_height, dest_mapping, dest_mapping.guest_width,
          dest_mapping.guest_height, SceneEdgeRounding::Nearest, source_rect,
          dest_x, dest_y, plan, nullptr)) {
    return std::nullopt;
  }
  return plan;
}

}  // namespace scene_resolution

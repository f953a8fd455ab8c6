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
  if (source_rect.left >= source_rect.right ||
      source_rect.top >= source_rect.bottom) {
    return std::nullopt;
  }
  if (source_rect.left < 0 || source_rect.top < 0) {
    return std::nullopt;
  }
  // Valid mappings have dimensions of at most 2^14, which fit 32 bits signed.
  if (source_rect.right >
          static_cast<std::int32_t>(source_mapping.guest_width) ||
      source_rect.bottom >
          static_cast<std::int32_t>(source_mapping.guest_height)) {
    return std::nullopt;
  }
  if (dest_x < 0 || dest_y < 0) {
    return std::nullopt;
  }
  // In 64 bits no sum can wrap; the width and height lie in 1 to 2^14.
  const std::int64_t dest_right =
      std::int64_t{dest_x} + (source_rect.right - source_rect.left);
  const std::int64_t dest_bottom =
      std::int64_t{dest_y} + (source_rect.bottom - source_rect.top);
  if (dest_right > std::int64_t{dest_mapping.guest_width} ||
      dest_bottom > std::int64_t{dest_mapping.guest_height}) {
    return std::nullopt;
  }

  // Every edge now lies inside its guest surface, and Nearest maps 0 to 0
  // and the guest size to the host size and never decreases, so every
  // mapped edge lies inside its host surface. What remains to refuse is a
  // rect that collapses on the host (it is not widened) and two footprints
  // of different sizes: each edge is rounded on its own, so one guest size
  // at two positions can come out one host pixel apart, and such a copy
  // would need stretching.
  const ScenePixelRect dest_rect{
      .left = dest_x,
      .top = dest_y,
      .right = static_cast<std::int32_t>(dest_right),
      .bottom = static_cast<std::int32_t>(dest_bottom)};
  // MapSceneRectEdges() is always inlined: as a call of its own it made the
  // plan about a tenth slower.
  ScenePixelRect source;
  ScenePixelRect dest;
  if (!internal::MapSceneRectEdges(source_mapping, source_rect,
                                   SceneEdgeRounding::Nearest, source) ||
      !internal::MapSceneRectEdges(dest_mapping, dest_rect,
                                   SceneEdgeRounding::Nearest, dest)) {
    return std::nullopt;
  }
  if (source.right - source.left != dest.right - dest.left ||
      source.bottom - source.top != dest.bottom - dest.top) {
    return std::nullopt;
  }
  return ScenePixelCopyPlan{
      .source = source, .dest_x = dest.left, .dest_y = dest.top};
}

}  // namespace scene_resolution

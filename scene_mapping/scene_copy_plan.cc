#include <cstdint>
#include <limits>
#include <optional>

#include "scene_mapping/scene_edge_core.h"
#include "scene_mapping/scene_mapping.h"

namespace scene_resolution {

std::optional<ScenePixelCopyPlan> PlanScenePixelCopy(
    const SceneSurfaceMapping& source_mapping,
    const SceneSurfaceMapping& dest_mapping, const ScenePixelRect& source_rect,
    std::int32_t dest_x, std::int32_t dest_y) {
  if (!ValidSceneSurfaceMapping(source_mapping) ||
      !ValidSceneSurfaceMapping(dest_mapping)) {
    return std::nullopt;
  }
  // The copy never rescales.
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
  const std::int64_t width =
      std::int64_t{source_rect.right} - std::int64_t{source_rect.left};
  const std::int64_t height =
      std::int64_t{source_rect.bottom} - std::int64_t{source_rect.top};

  if (dest_x < 0 || dest_y < 0) {
    return std::nullopt;
  }
  // In 64 bits no sum can wrap; once inside the guest surface both far
  // edges lie in 1 to 2^14 and fit 32 bits.
  const std::int64_t dest_right = std::int64_t{dest_x} + width;
  const std::int64_t dest_bottom = std::int64_t{dest_y} + height;
  if (dest_right > std::int64_t{dest_mapping.guest_width} ||
      dest_bottom > std::int64_t{dest_mapping.guest_height}) {
    return std::nullopt;
  }
  if (dest_right > std::int64_t{std::numeric_limits<std::int32_t>::max()} ||
      dest_bottom > std::int64_t{std::numeric_limits<std::int32_t>::max()}) {
    return std::nullopt;
  }

  const auto source_left =
      MapSceneEdgeWide(source_rect.left, source_mapping.guest_width,
                       source_mapping.host_width, SceneEdgeRounding::Nearest);
  const auto source_right =
      MapSceneEdgeWide(source_rect.right, source_mapping.guest_width,
                       source_mapping.host_width, SceneEdgeRounding::Nearest);
  const auto source_top =
      MapSceneEdgeWide(source_rect.top, source_mapping.guest_height,
                       source_mapping.host_height, SceneEdgeRounding::Nearest);
  const auto source_bottom =
      MapSceneEdgeWide(source_rect.bottom, source_mapping.guest_height,
                       source_mapping.host_height, SceneEdgeRounding::Nearest);
  if (!SceneEdgeMapped(source_left) || !SceneEdgeMapped(source_right) ||
      !SceneEdgeMapped(source_top) || !SceneEdgeMapped(source_bottom)) {
    return std::nullopt;
  }
  const auto host_dest_left =
      MapSceneEdgeWide(dest_x, dest_mapping.guest_width,
                       dest_mapping.host_width, SceneEdgeRounding::Nearest);
  const auto host_dest_right = MapSceneEdgeWide(
      static_cast<std::int32_t>(dest_right), dest_mapping.guest_width,
      dest_mapping.host_width, SceneEdgeRounding::Nearest);
  const auto host_dest_top =
      MapSceneEdgeWide(dest_y, dest_mapping.guest_height,
                       dest_mapping.host_height, SceneEdgeRounding::Nearest);
  const auto host_dest_bottom = MapSceneEdgeWide(
      static_cast<std::int32_t>(dest_bottom), dest_mapping.guest_height,
      dest_mapping.host_height, SceneEdgeRounding::Nearest);
  if (!SceneEdgeMapped(host_dest_left) || !SceneEdgeMapped(host_dest_right) ||
      !SceneEdgeMapped(host_dest_top) || !SceneEdgeMapped(host_dest_bottom)) {
    return std::nullopt;
  }
  // A narrow rect can fall between two host edges; it is refused, not
  // widened.
  if (source_left >= source_right || source_top >= source_bottom) {
    return std::nullopt;
  }
  if (host_dest_left >= host_dest_right ||
      host_dest_top >= host_dest_bottom) {
    return std::nullopt;
  }

  const auto source_host_width =
      static_cast<std::int32_t>(source_mapping.host_width);
  const auto source_host_height =
      static_cast<std::int32_t>(source_mapping.host_height);
  if (source_left < 0 || source_top < 0 ||
      source_right > source_host_width ||
      source_bottom > source_host_height) {
    return std::nullopt;
  }
  const auto dest_host_width =
      static_cast<std::int32_t>(dest_mapping.host_width);
  const auto dest_host_height =
      static_cast<std::int32_t>(dest_mapping.host_height);
  if (host_dest_left < 0 || host_dest_top < 0 ||
      host_dest_right > dest_host_width ||
      host_dest_bottom > dest_host_height) {
    return std::nullopt;
  }

  // Each edge is rounded on its own, so one guest size at two positions can
  // come out one host pixel apart; such a copy would need stretching.
  if (source_right - source_left != host_dest_right - host_dest_left ||
      source_bottom - source_top != host_dest_bottom - host_dest_top) {
    return std::nullopt;
  }
  return ScenePixelCopyPlan{
      .source = {.left = static_cast<std::int32_t>(source_left),
                 .top = static_cast<std::int32_t>(source_top),
                 .right = static_cast<std::int32_t>(source_right),
                 .bottom = static_cast<std::int32_t>(source_bottom)},
      .dest_x = static_cast<std::int32_t>(host_dest_left),
      .dest_y = static_cast<std::int32_t>(host_dest_top)};
}

}  // namespace scene_resolution

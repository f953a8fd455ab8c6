// SPDX-License-Identifier: MIT

// The frame's blits: destination edges by PixelCenter, and the exact source
// position of each rounded once to float.

#include <cstdint>
#include <optional>

#include "scene_mapping/scene_exact_float.h"
#include "scene_mapping/scene_frame.h"
#include "scene_mapping/scene_frame_internal.h"
#include "scene_mapping/scene_mapping.h"
#include "scene_mapping/scene_mapping_internal.h"

namespace scene_resolution {
namespace {

constexpr SceneEdgeRounding kRounding = SceneEdgeRounding::PixelCenter;

// One axis of a blit in host terms: the destination's edges, and the source
// host position of each.
struct BlitEdges {
  std::int64_t dest_low = 0;
  std::int64_t dest_high = 0;
  float source_low = 0.0f;
  float source_high = 0.0f;
};

// Bounds: sl, sw, dl, dw, sp, sq, dp, dq are at most 2^14, and E is the
// PixelCenter image of dl or dl + dw, so |E dq - e dp| <= dq / 2 for that
// guest edge e and |E dq - dp dl| <= dp dw + dq / 2 <= 2^28 + 2^13. The
// numerator stays below 2^14 (2^42 + 2^42 + 2^27) < 2^58 in magnitude, the
// denominator at most 2^42: both within what NearestFloat() takes, and the
// position is rounded once, from the exact quotient to the float.
bool MapBlitAxis(const internal::SceneMappingAxis& request, BlitEdges& axis) {
  const internal::SceneAxisSpan& dest = request.dest;
  axis.dest_low = internal::MapSceneEdgeWide(
      static_cast<std::int32_t>(dest.low), dest.guest, dest.host, kRounding);
  axis.dest_high = internal::MapSceneEdgeWide(
      static_cast<std::int32_t>(dest.high), dest.guest, dest.host, kRounding);
  if (axis.dest_low >= axis.dest_high) {
    return false;
  }
  const auto position = [&](std::int64_t edge) {
    const internal::SceneBlitPosition exact =
        internal::SceneBlitSourcePosition(request, edge);
    return internal::NearestFloat(exact.numerator, exact.denominator);
  };
  axis.source_low = position(axis.dest_low);
  axis.source_high = position(axis.dest_high);
  return true;
}

// Both overloads: the surfaces are checked when given.
std::optional<SceneFrameBlit> MapBlit(const SceneSurfaceMapping& source_frame,
                                      const SceneFrameSurface* source_surface,
                                      const ScenePixelRect& source_rect,
                                      const SceneSurfaceMapping& dest_frame,
                                      const SceneFrameSurface* dest_surface,
                                      const ScenePixelRect& dest_rect,
                                      SceneFrameRefusal* why) {
  using internal::SceneAxisName;
  using internal::SceneFrameRefuse;
  if (!ValidSceneSurfaceMapping(source_frame) ||
      !ValidSceneSurfaceMapping(dest_frame)) {
    return SceneFrameRefuse(why, SceneFrameRefusal::kInvalidFrame);
  }
  if ((source_surface != nullptr &&
       !internal::SceneSurfaceOfFrame(source_frame, *source_surface)) ||
      (dest_surface != nullptr &&
       !internal::SceneSurfaceOfFrame(dest_frame, *dest_surface))) {
    return SceneFrameRefuse(why, SceneFrameRefusal::kForeignSurface);
  }
  const internal::SceneMappingAxis x =
      internal::SceneBlitAxis(SceneAxisName::kX, source_frame, source_surface,
                              source_rect, dest_frame, dest_surface, dest_rect);
  const internal::SceneMappingAxis y =
      internal::SceneBlitAxis(SceneAxisName::kY, source_frame, source_surface,
                              source_rect, dest_frame, dest_surface, dest_rect);
  if (const auto shape = internal::SceneRectShapeRefusal(x.source, y.source)) {
    return SceneFrameRefuse(why, *shape);
  }
  if (const auto shape = internal::SceneRectShapeRefusal(x.dest, y.dest)) {
    return SceneFrameRefuse(why, *shape);
  }
  // Both rects are non-empty, so inside 0 to their bounds every edge lies
  // in 0 to kMaxSceneSurfaceDimension.
  if (!internal::SceneSpanInside(x.source) ||
      !internal::SceneSpanInside(y.source) ||
      !internal::SceneSpanInside(x.dest) ||
      !internal::SceneSpanInside(y.dest)) {
    return SceneFrameRefuse(why, SceneFrameRefusal::kOutsideSurface);
  }
  BlitEdges columns;
  BlitEdges rows;
  if (!MapBlitAxis(x, columns) || !MapBlitAxis(y, rows)) {
    return SceneFrameRefuse(why, SceneFrameRefusal::kCollapses);
  }
  // Guest edges of at most 2^14 at a ratio of at most 2^14 fit 32 bits.
  return SceneFrameBlit{
      .dest = {.left = static_cast<std::int32_t>(columns.dest_low),
               .top = static_cast<std::int32_t>(rows.dest_low),
               .right = static_cast<std::int32_t>(columns.dest_high),
               .bottom = static_cast<std::int32_t>(rows.dest_high)},
      .source_left = columns.source_low,
      .source_top = rows.source_low,
      .source_right = columns.source_high,
      .source_bottom = rows.source_high};
}

}  // namespace

std::optional<SceneFrameBlit> MapSceneFrameBlit(
    const SceneSurfaceMapping& source_frame, const ScenePixelRect& source_rect,
    const SceneSurfaceMapping& dest_frame, const ScenePixelRect& dest_rect,
    SceneFrameRefusal* why) {
  return MapBlit(source_frame, nullptr, source_rect, dest_frame, nullptr,
                 dest_rect, why);
}

std::optional<SceneFrameBlit> MapSceneFrameBlit(
    const SceneSurfaceMapping& source_frame,
    const SceneFrameSurface& source_surface, const ScenePixelRect& source_rect,
    const SceneSurfaceMapping& dest_frame,
    const SceneFrameSurface& dest_surface, const ScenePixelRect& dest_rect,
    SceneFrameRefusal* why) {
  return MapBlit(source_frame, &source_surface, source_rect, dest_frame,
                 &dest_surface, dest_rect, why);
}

}  // namespace scene_resolution

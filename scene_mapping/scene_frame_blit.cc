// SPDX-License-Identifier: MIT

// The frame's blits: destination edges by PixelCenter, and the exact source
// position of each rounded once to float.

#include <cstdint>
#include <optional>

#include "scene_mapping/scene_exact_float.h"
#include "scene_mapping/scene_frame.h"
#include "scene_mapping/scene_mapping.h"
#include "scene_mapping/scene_mapping_internal.h"

namespace scene_resolution {
namespace {

constexpr SceneEdgeRounding kRounding = SceneEdgeRounding::PixelCenter;

// One axis of a blit: the destination's host edges, and the source host
// position of each.
struct BlitAxis {
  std::int64_t dest_low = 0;
  std::int64_t dest_high = 0;
  float source_low = 0.0f;
  float source_high = 0.0f;
};

bool InBlitRange(std::int32_t value) {
  return value >= 0 &&
         value <= static_cast<std::int32_t>(kMaxSceneSurfaceDimension);
}

bool InBlitRange(const ScenePixelRect& rect) {
  return InBlitRange(rect.left) && InBlitRange(rect.top) &&
         InBlitRange(rect.right) && InBlitRange(rect.bottom);
}

// Whether a rect of edges in 0 to 2^14 lies inside the surface's guest size.
bool InsideGuestSurface(const SceneFrameSurface& surface,
                        const ScenePixelRect& rect) {
  return std::int64_t{rect.right} <= std::int64_t{surface.guest_width} &&
         std::int64_t{rect.bottom} <= std::int64_t{surface.guest_height};
}

// The shape refusal of a rect, inverted before empty, or false.
bool MisShapen(const ScenePixelRect& rect, SceneFrameRefusal& cause) {
  if (rect.left > rect.right || rect.top > rect.bottom) {
    cause = SceneFrameRefusal::kInvertedRect;
    return true;
  }
  if (rect.left == rect.right || rect.top == rect.bottom) {
    cause = SceneFrameRefusal::kEmptyRect;
    return true;
  }
  return false;
}

// Bounds: sl, sw, dl, dw, sp, sq, dp, dq are at most 2^14, and E is the
// PixelCenter image of dl or dl + dw, so |E dq - e dp| <= dq / 2 for that
// guest edge e and |E dq - dp dl| <= dp dw + dq / 2 <= 2^28 + 2^13. The
// numerator stays below 2^14 (2^42 + 2^42 + 2^27) < 2^58 in magnitude, the
// denominator at most 2^42: both within what NearestFloat() takes, and the
// position is rounded once, from the exact quotient to the float.
bool MapBlitAxis(std::uint32_t sp, std::uint32_t sq, std::int32_t sl,
                 std::int32_t sr, std::uint32_t dp, std::uint32_t dq,
                 std::int32_t dl, std::int32_t dr, BlitAxis& axis) {
  axis.dest_low = internal::MapSceneEdgeWide(dl, dq, dp, kRounding);
  axis.dest_high = internal::MapSceneEdgeWide(dr, dq, dp, kRounding);
  if (axis.dest_low >= axis.dest_high) {
    return false;
  }
  const auto position = [&](std::int64_t edge) {
    const internal::SceneBlitPosition exact =
        internal::SceneBlitSourcePosition(sp, sq, sl, sr, dp, dq, dl, dr, edge);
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
  SceneFrameRefusal cause{};
  if (MisShapen(source_rect, cause) || MisShapen(dest_rect, cause)) {
    return SceneFrameRefuse(why, cause);
  }
  if (!InBlitRange(source_rect) || !InBlitRange(dest_rect) ||
      (source_surface != nullptr &&
       !InsideGuestSurface(*source_surface, source_rect)) ||
      (dest_surface != nullptr &&
       !InsideGuestSurface(*dest_surface, dest_rect))) {
    return SceneFrameRefuse(why, SceneFrameRefusal::kOutsideSurface);
  }
  BlitAxis x;
  BlitAxis y;
  if (!MapBlitAxis(source_frame.host_width, source_frame.guest_width,
                   source_rect.left, source_rect.right, dest_frame.host_width,
                   dest_frame.guest_width, dest_rect.left, dest_rect.right,
                   x) ||
      !MapBlitAxis(source_frame.host_height, source_frame.guest_height,
                   source_rect.top, source_rect.bottom, dest_frame.host_height,
                   dest_frame.guest_height, dest_rect.top, dest_rect.bottom,
                   y)) {
    return SceneFrameRefuse(why, SceneFrameRefusal::kCollapses);
  }
  // Guest edges of at most 2^14 at a ratio of at most 2^14 fit 32 bits.
  return SceneFrameBlit{
      .dest = {.left = static_cast<std::int32_t>(x.dest_low),
               .top = static_cast<std::int32_t>(y.dest_low),
               .right = static_cast<std::int32_t>(x.dest_high),
               .bottom = static_cast<std::int32_t>(y.dest_high)},
      .source_left = x.source_low,
      .source_top = y.source_low,
      .source_right = x.source_high,
      .source_bottom = y.source_high};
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

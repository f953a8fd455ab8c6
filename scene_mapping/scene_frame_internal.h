// SPDX-License-Identifier: MIT

// What the frame functions and the header-only API adapters share beyond
// scene_frame.h: the store of a refusal's cause, one axis of a mapping
// request as a record, and the exact source position of a blit. Installed
// beside the adapters, which include it, but not part of the library's
// interface: nothing here is promised to stay, and a renderer calls the
// functions of scene_frame.h and the adapters instead.

#ifndef SCENE_MAPPING_SCENE_FRAME_INTERNAL_H_
#define SCENE_MAPPING_SCENE_FRAME_INTERNAL_H_

#include <cstdint>
#include <optional>

#include "scene_mapping/scene_frame.h"
#include "scene_mapping/scene_mapping.h"

namespace scene_resolution::internal {

// SceneFrameRefuse()
//
// Stores `cause` in `*why` when `why` is not null and returns nothing: the
// one way a frame function or an adapter refuses, as
// `return SceneFrameRefuse(why, cause);`.
inline std::nullopt_t SceneFrameRefuse(SceneFrameRefusal* why,
                                       SceneFrameRefusal cause) {
  if (why != nullptr) {
    *why = cause;
  }
  return std::nullopt;
}

// One side of one axis of a mapping request: the host and guest size of
// the mapping its edges map at, the guest size of the surface its span must
// lie inside on this axis, and the span's low and high edges in guest
// pixels (a rect's left and right, or top and bottom).
struct SceneAxisSpan {
  std::uint32_t host = 0;
  std::uint32_t guest = 0;
  std::uint32_t surface = 0;
  std::int64_t low = 0;
  std::int64_t high = 0;
};

// One axis, x or y, of a request that maps a source span onto a
// destination span: a copy's rect and its footprint, a blit's two rects.
struct SceneMappingAxis {
  SceneAxisSpan source;
  SceneAxisSpan dest;
};

enum class SceneAxisName { kX, kY };

// The span of `rect` on `axis`, mapped at `mapping` and bounded by the
// guest size of `surface`, or by kMaxSceneSurfaceDimension for none.
constexpr SceneAxisSpan SceneRectSpan(SceneAxisName axis,
                                      const SceneSurfaceMapping& mapping,
                                      const SceneFrameSurface* surface,
                                      const ScenePixelRect& rect) {
  const bool x = axis == SceneAxisName::kX;
  const std::uint32_t bound =
      surface == nullptr ? kMaxSceneSurfaceDimension
                         : (x ? surface->guest_width : surface->guest_height);
  return {.host = x ? mapping.host_width : mapping.host_height,
          .guest = x ? mapping.guest_width : mapping.guest_height,
          .surface = bound,
          .low = x ? rect.left : rect.top,
          .high = x ? rect.right : rect.bottom};
}

// The blit of MapSceneFrameBlit() on `axis`: `source_rect` at the source
// frame onto `dest_rect` at the destination frame, each inside its surface
// where one is given.
constexpr SceneMappingAxis SceneBlitAxis(
    SceneAxisName axis, const SceneSurfaceMapping& source_frame,
    const SceneFrameSurface* source_surface, const ScenePixelRect& source_rect,
    const SceneSurfaceMapping& dest_frame,
    const SceneFrameSurface* dest_surface, const ScenePixelRect& dest_rect) {
  return {
      .source = SceneRectSpan(axis, source_frame, source_surface, source_rect),
      .dest = SceneRectSpan(axis, dest_frame, dest_surface, dest_rect)};
}

// The shape refusal of a rect given by its spans on x and y: kInvertedRect
// when a low edge lies above its high one on either axis, else kEmptyRect
// when one meets it; nothing for a rect of positive area.
constexpr std::optional<SceneFrameRefusal> SceneRectShapeRefusal(
    const SceneAxisSpan& x, const SceneAxisSpan& y) {
  if (x.low < x.high && y.low < y.high) {
    return std::nullopt;
  }
  return x.low > x.high || y.low > y.high ? SceneFrameRefusal::kInvertedRect
                                          : SceneFrameRefusal::kEmptyRect;
}

// Whether a span lies inside its surface: 0 <= low and high <= surface.
constexpr bool SceneSpanInside(const SceneAxisSpan& span) {
  return span.low >= 0 && span.high <= std::int64_t{span.surface};
}

// A source host position of a blit as the exact rational numerator /
// denominator, denominator > 0.
struct SceneBlitPosition {
  std::int64_t numerator = 0;
  std::int64_t denominator = 1;
};

// SceneBlitSourcePosition()
//
// The source host position that MapSceneFrameBlit() sends host edge `edge`
// of its destination to on `axis`, exactly: with the source at sp / sq
// (host / guest) from sl to sr and the destination at dp / dq from dl to
// dr,
//   sp * (sl * dp * dw + (edge * dq - dp * dl) * sw) / (sq * dp * dw)
// for sw = sr - sl and dw = dr - dl. Needs valid mappings, spans with
// 0 <= low < high <= kMaxSceneSurfaceDimension and |edge| <= 2^28: then no
// product exceeds 2^58 in magnitude.
constexpr SceneBlitPosition SceneBlitSourcePosition(
    const SceneMappingAxis& axis, std::int64_t edge) {
  const std::int64_t sp = axis.source.host;
  const std::int64_t sq = axis.source.guest;
  const std::int64_t sl = axis.source.low;
  const std::int64_t sw = axis.source.high - sl;
  const std::int64_t dp = axis.dest.host;
  const std::int64_t dq = axis.dest.guest;
  const std::int64_t dl = axis.dest.low;
  const std::int64_t dw = axis.dest.high - dl;
  return {sp * (sl * dp * dw + (edge * dq - dp * dl) * sw), sq * dp * dw};
}

// The source host edge a blit sends a destination host edge to, when its
// exact position is an integer; nothing otherwise.
constexpr std::optional<std::int64_t> WholeSceneBlitSourceEdge(
    const SceneBlitPosition& position) {
  if (position.numerator % position.denominator != 0) return std::nullopt;
  return position.numerator / position.denominator;
}

}  // namespace scene_resolution::internal

#endif  // SCENE_MAPPING_SCENE_FRAME_INTERNAL_H_

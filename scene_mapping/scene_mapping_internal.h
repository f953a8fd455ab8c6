// SPDX-License-Identifier: MIT

// The optional-free forms of the edge and rect mappings, on which the public
// functions are built, the size check of one surface dimension and the
// frame's surface check (the snapped viewport edges are in
// scene_viewport_snap.h). Internal to the library: not installed, and
// nothing outside scene_mapping/ uses it but the catalogue's fault builds,
// which put their own MapSceneEdgeWide() in place of the library's.
// scene_mapping_core.cc says why these forms exist.

#ifndef SCENE_MAPPING_SCENE_MAPPING_INTERNAL_H_
#define SCENE_MAPPING_SCENE_MAPPING_INTERNAL_H_

#include <cstdint>
#include <limits>
#include <optional>

#include "scene_mapping/scene_frame.h"
#include "scene_mapping/scene_frame_internal.h"
#include "scene_mapping/scene_mapping.h"

namespace scene_resolution::internal {

// Whether a surface width or height lies in 1 to kMaxSceneSurfaceDimension.
constexpr bool SceneDimensionInRange(std::uint32_t dimension) {
  return dimension >= 1 && dimension <= kMaxSceneSurfaceDimension;
}

// ValidSceneSurfaceMapping()'s rule, inline; scene_frame.cc says which
// callers use it in place of the call.
constexpr bool SceneMappingInRange(const SceneSurfaceMapping& mapping) {
  return SceneDimensionInRange(mapping.guest_width) &&
         SceneDimensionInRange(mapping.guest_height) &&
         SceneDimensionInRange(mapping.host_width) &&
         SceneDimensionInRange(mapping.host_height);
}

// SceneSurfaceOfFrame()
//
// Whether `surface` is the one MapSceneFrameSurface() gives for its guest
// size in `frame`, which must be valid: every size in 1 to
// kMaxSceneSurfaceDimension, and each host dimension the PixelCenter image
// ceil(t - 1/2) of t = guest * frame_host / frame_guest, that is
// (2 host - 1) frame_guest < 2 guest frame_host <= (2 host + 1)
// frame_guest, decided without a division. Every factor is at most 2^15,
// so no product exceeds 2^30.
constexpr bool SceneHostDimensionOfFrame(std::uint32_t guest,
                                         std::uint32_t host,
                                         std::uint32_t frame_guest,
                                         std::uint32_t frame_host) {
  const std::int64_t twice_exact =
      2 * std::int64_t{guest} * std::int64_t{frame_host};
  const std::int64_t g = frame_guest;
  return (2 * std::int64_t{host} - 1) * g < twice_exact &&
         twice_exact <= (2 * std::int64_t{host} + 1) * g;
}

constexpr bool SceneSurfaceOfFrame(const SceneSurfaceMapping& frame,
                                   const SceneFrameSurface& surface) {
  return SceneDimensionInRange(surface.guest_width) &&
         SceneDimensionInRange(surface.guest_height) &&
         SceneDimensionInRange(surface.host_width) &&
         SceneDimensionInRange(surface.host_height) &&
         SceneHostDimensionOfFrame(surface.guest_width, surface.host_width,
                                   frame.guest_width, frame.host_width) &&
         SceneHostDimensionOfFrame(surface.guest_height, surface.host_height,
                                   frame.guest_height, frame.host_height);
}

// What MapSceneEdgeWide() returns for a refused edge: below every value a
// 32-bit result can take, so one range check covers both refusals.
inline constexpr std::int64_t kSceneEdgeRefused =
    std::numeric_limits<std::int64_t>::min();

// MapSceneEdgeWide()
//
// Returns the value MapScenePixelEdge() would return, as a signed 64-bit
// integer, or a value outside the signed 32-bit range (kSceneEdgeRefused,
// or the unrepresentable rounded result itself) where it would return
// nothing. Defined in scene_mapping_core.cc.
std::int64_t MapSceneEdgeWide(std::int32_t value, std::uint32_t from_size,
                              std::uint32_t to_size,
                              SceneEdgeRounding rounding);

// Whether a MapSceneEdgeWide() result is a mapped edge.
constexpr bool SceneEdgeMapped(std::int64_t wide) {
  return wide >= std::numeric_limits<std::int32_t>::min() &&
         wide <= std::numeric_limits<std::int32_t>::max();
}

// MapSceneRectEdges()
//
// Maps each edge of `rect` on its own with MapSceneEdgeWide(), horizontal
// edges from guest_width to host_width and vertical ones from guest_height
// to host_height, and stores the host rect in `host` when every edge is
// mapped and the host rect is non-empty; returns whether it did, and leaves
// `host` alone when it did not. Checks neither the mapping nor the guest
// rect: that is MapScenePixelRect()'s part. Always inlined.
[[gnu::always_inline]] inline bool MapSceneRectEdges(
    const SceneSurfaceMapping& mapping, const ScenePixelRect& rect,
    SceneEdgeRounding rounding, ScenePixelRect& host) {
  const std::int64_t left = MapSceneEdgeWide(rect.left, mapping.guest_width,
                                             mapping.host_width, rounding);
  const std::int64_t right = MapSceneEdgeWide(rect.right, mapping.guest_width,
                                              mapping.host_width, rounding);
  const std::int64_t top = MapSceneEdgeWide(rect.top, mapping.guest_height,
                                            mapping.host_height, rounding);
  const std::int64_t bottom = MapSceneEdgeWide(
      rect.bottom, mapping.guest_height, mapping.host_height, rounding);
  if (!SceneEdgeMapped(left) || !SceneEdgeMapped(right) ||
      !SceneEdgeMapped(top) || !SceneEdgeMapped(bottom)) {
    return false;
  }
  // Edge mapping never decreases, so a rect can collapse on the host but
  // never turn inside out.
  if (left >= right || top >= bottom) {
    return false;
  }
  host = {.left = static_cast<std::int32_t>(left),
          .top = static_cast<std::int32_t>(top),
          .right = static_cast<std::int32_t>(right),
          .bottom = static_cast<std::int32_t>(bottom)};
  return true;
}

// The copy of `rect` from a surface mapped at `source_mapping` onto its
// footprint at (dest_x, dest_y) in one mapped at `dest_mapping`, on `axis`:
// the rect's span, bounded by the source surface's guest size, and the
// footprint's, of the rect's extent, bounded by the destination's.
[[gnu::always_inline]] constexpr SceneMappingAxis SceneCopyAxis(
    SceneAxisName axis, const SceneSurfaceMapping& source_mapping,
    const SceneFrameSurface& source, const SceneSurfaceMapping& dest_mapping,
    const SceneFrameSurface& dest, const ScenePixelRect& rect,
    std::int32_t dest_x, std::int32_t dest_y) {
  const SceneAxisSpan from = SceneRectSpan(axis, source_mapping, &source, rect);
  SceneAxisSpan to = SceneRectSpan(axis, dest_mapping, &dest, rect);
  to.low = axis == SceneAxisName::kX ? dest_x : dest_y;
  // In 64 bits no sum can wrap.
  to.high = to.low + (from.high - from.low);
  return {.source = from, .dest = to};
}

// PlanSceneCopyEdges()
//
// Plans the one-to-one copy of the source spans onto the destination spans
// of `x` and `y`, every edge by `rounding`. Returns the plan when the
// source rect is non-empty, both rects lie inside their surfaces, neither
// collapses on the host and both are of one host size; else refuses with
// the first cause of kInvertedRect, kEmptyRect, kOutsideSurface,
// kCollapses and kFootprintsDiffer that applies. Checks neither mapping nor
// the surface sizes, which must lie in 1 to kMaxSceneSurfaceDimension.
// Where a mapping maps its surface's guest size onto the host size and
// never decreases, the plan lies inside both host surfaces. Always inlined.
[[gnu::always_inline]] inline std::optional<ScenePixelCopyPlan>
PlanSceneCopyEdges(const SceneMappingAxis& x, const SceneMappingAxis& y,
                   SceneEdgeRounding rounding, SceneFrameRefusal* why) {
  if (const auto shape = SceneRectShapeRefusal(x.source, y.source)) {
    return SceneFrameRefuse(why, *shape);
  }
  // The destination spans are of the source's extent, so they are not
  // empty either.
  if (!SceneSpanInside(x.source) || !SceneSpanInside(y.source) ||
      !SceneSpanInside(x.dest) || !SceneSpanInside(y.dest)) {
    return SceneFrameRefuse(why, SceneFrameRefusal::kOutsideSurface);
  }
  // Every edge now lies in 0 to 2^14. What remains to refuse is a rect
  // that collapses on the host (it is not widened) and two footprints of
  // different sizes: each edge is rounded on its own, so one guest size at
  // two positions can come out one host pixel apart, and such a copy would
  // need stretching.
  const auto edge = [rounding](const SceneAxisSpan& span, std::int64_t e) {
    return MapSceneEdgeWide(static_cast<std::int32_t>(e), span.guest, span.host,
                            rounding);
  };
  const std::int64_t left = edge(x.source, x.source.low);
  const std::int64_t right = edge(x.source, x.source.high);
  const std::int64_t top = edge(y.source, y.source.low);
  const std::int64_t bottom = edge(y.source, y.source.high);
  const std::int64_t dest_left = edge(x.dest, x.dest.low);
  const std::int64_t dest_right = edge(x.dest, x.dest.high);
  const std::int64_t dest_top = edge(y.dest, y.dest.low);
  const std::int64_t dest_bottom = edge(y.dest, y.dest.high);
  // Inside their surfaces every edge maps into 32 bits, and mapping never
  // decreases: an edge left unmapped or a rect of no host area is a
  // collapse.
  if (!SceneEdgeMapped(left) || !SceneEdgeMapped(right) ||
      !SceneEdgeMapped(top) || !SceneEdgeMapped(bottom) ||
      !SceneEdgeMapped(dest_left) || !SceneEdgeMapped(dest_right) ||
      !SceneEdgeMapped(dest_top) || !SceneEdgeMapped(dest_bottom) ||
      left >= right || top >= bottom || dest_left >= dest_right ||
      dest_top >= dest_bottom) {
    return SceneFrameRefuse(why, SceneFrameRefusal::kCollapses);
  }
  if (right - left != dest_right - dest_left ||
      bottom - top != dest_bottom - dest_top) {
    return SceneFrameRefuse(why, SceneFrameRefusal::kFootprintsDiffer);
  }
  return ScenePixelCopyPlan{
      .source = {.left = static_cast<std::int32_t>(left),
                 .top = static_cast<std::int32_t>(top),
                 .right = static_cast<std::int32_t>(right),
                 .bottom = static_cast<std::int32_t>(bottom)},
      .dest_x = static_cast<std::int32_t>(dest_left),
      .dest_y = static_cast<std::int32_t>(dest_top)};
}

}  // namespace scene_resolution::internal

#endif  // SCENE_MAPPING_SCENE_MAPPING_INTERNAL_H_

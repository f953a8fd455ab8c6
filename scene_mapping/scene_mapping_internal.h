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
#include "scene_mapping/scene_mapping.h"

namespace scene_resolution::internal {

// Whether a surface width or height lies in 1 to kMaxSceneSurfaceDimension.
constexpr bool SceneDimensionInRange(std::uint32_t dimension) {
  return dimension >= 1 && dimension <= kMaxSceneSurfaceDimension;
}

// ValidSceneSurfaceMapping()'s rule, inline for the callers timed against
// one that calls it: the frame's copy plan lost a tenth to that call in
// BM_PlanSceneFrameCopy.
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

// Stores `cause` in `*why` when `why` is not null; returns nothing, the
// frame functions' refusal.
inline std::nullopt_t SceneFrameRefuse(SceneFrameRefusal* why,
                                       SceneFrameRefusal cause) {
  if (why != nullptr) {
    *why = cause;
  }
  return std::nullopt;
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
// rect: that is MapScenePixelRect()'s part. Always inlined, as the copy
// plan built on it is; scene_copy_plan.cc says why (BM_PlanScenePixelCopy).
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

// PlanSceneCopyEdges()
//
// Plans the one-to-one copy of `rect`, guest pixels of a source surface of
// source_guest_width x source_guest_height mapped through `source_mapping`,
// onto its footprint at (dest_x, dest_y) in a destination surface of
// dest_guest_width x dest_guest_height mapped through `dest_mapping`, every
// edge by `rounding`. Stores the plan in `plan` and returns true when the
// rect is non-empty, the rect and the footprint lie inside their guest
// surfaces, neither collapses on the host and both are of one host size;
// returns false and leaves `plan` alone otherwise, storing in `*why`, when
// `why` is not null, the first cause of kInvertedRect, kEmptyRect,
// kOutsideSurface (the rect, then the footprint), kCollapses (the rect,
// then the footprint) and kFootprintsDiffer that applies. Checks neither mapping
// nor the surface sizes, which must lie in 1 to kMaxSceneSurfaceDimension.
// Where a mapping maps its surface's guest size onto the host size and
// never decreases, the plan lies inside both host surfaces. Always inlined;
// scene_copy_plan.cc says why (BM_PlanScenePixelCopy, and
// BM_PlanSceneFrameCopy for the frame's plan).
[[gnu::always_inline]] inline bool PlanSceneCopyEdges(
    const SceneSurfaceMapping& source_mapping, std::uint32_t source_guest_width,
    std::uint32_t source_guest_height, const SceneSurfaceMapping& dest_mapping,
    std::uint32_t dest_guest_width, std::uint32_t dest_guest_height,
    SceneEdgeRounding rounding, const ScenePixelRect& rect, std::int32_t dest_x,
    std::int32_t dest_y, ScenePixelCopyPlan& plan, SceneFrameRefusal* why) {
  const auto refuse = [why](SceneFrameRefusal cause) {
    if (why != nullptr) {
      *why = cause;
    }
    return false;
  };
  if (rect.left >= rect.right || rect.top >= rect.bottom) {
    return refuse(rect.left > rect.right || rect.top > rect.bottom
                      ? SceneFrameRefusal::kInvertedRect
                      : SceneFrameRefusal::kEmptyRect);
  }
  // Surface dimensions are at most 2^14, which fit 32 bits signed.
  if (rect.left < 0 || rect.top < 0 ||
      rect.right > static_cast<std::int32_t>(source_guest_width) ||
      rect.bottom > static_cast<std::int32_t>(source_guest_height) ||
      dest_x < 0 || dest_y < 0) {
    return refuse(SceneFrameRefusal::kOutsideSurface);
  }
  // In 64 bits no sum can wrap; the width and height lie in 1 to 2^14.
  const std::int64_t dest_right =
      std::int64_t{dest_x} + (rect.right - rect.left);
  const std::int64_t dest_bottom =
      std::int64_t{dest_y} + (rect.bottom - rect.top);
  if (dest_right > std::int64_t{dest_guest_width} ||
      dest_bottom > std::int64_t{dest_guest_height}) {
    return refuse(SceneFrameRefusal::kOutsideSurface);
  }
  // What remains to refuse is a rect that collapses on the host (it is not
  // widened) and two footprints of different sizes: each edge is rounded on
  // its own, so one guest size at two positions can come out one host pixel
  // apart, and such a copy would need stretching.
  const ScenePixelRect dest_rect{
      .left = dest_x,
      .top = dest_y,
      .right = static_cast<std::int32_t>(dest_right),
      .bottom = static_cast<std::int32_t>(dest_bottom)};
  ScenePixelRect source;
  ScenePixelRect dest;
  // Inside their surfaces, every edge maps into 32 bits: a false from
  // MapSceneRectEdges() is a collapse.
  if (!MapSceneRectEdges(source_mapping, rect, rounding, source) ||
      !MapSceneRectEdges(dest_mapping, dest_rect, rounding, dest)) {
    return refuse(SceneFrameRefusal::kCollapses);
  }
  if (source.right - source.left != dest.right - dest.left ||
      source.bottom - source.top != dest.bottom - dest.top) {
    return refuse(SceneFrameRefusal::kFootprintsDiffer);
  }
  plan = {.source = source, .dest_x = dest.left, .dest_y = dest.top};
  return true;
}

}  // namespace scene_resolution::internal

#endif  // SCENE_MAPPING_SCENE_MAPPING_INTERNAL_H_

// SPDX-License-Identifier: MIT

// The frame's surfaces, scissors and copies, and the texts of its refusals.
// Viewports are in scene_frame_viewport.cc, blits in scene_frame_blit.cc.
//
// A frame is checked in two ways, for speed: MapSceneFrameSurface() and
// PlanSceneFrameCopy() test its sizes inline (SceneMappingInRange()), since
// a call to ValidSceneSurfaceMapping() made BM_MapSceneFrameSurface and
// BM_PlanSceneFrameCopy a tenth slower; the scissor, the viewport and the
// blit call ValidSceneSurfaceMapping(). Both apply one rule.

#include "scene_mapping/scene_frame.h"

#include <cstdint>
#include <optional>
#include <string_view>

#include "scene_mapping/scene_frame_internal.h"
#include "scene_mapping/scene_mapping.h"
#include "scene_mapping/scene_mapping_internal.h"

namespace scene_resolution {
namespace {

constexpr SceneEdgeRounding kRounding = SceneEdgeRounding::PixelCenter;

std::int64_t Clamp(std::int64_t value, std::int64_t high) {
  return value < 0 ? 0 : (value > high ? high : value);
}

}  // namespace

std::string_view SceneFrameRefusalText(SceneFrameRefusal why) {
  switch (why) {
    case SceneFrameRefusal::kInvalidFrame:
      return "the frame is not a valid guest and host size pair: give each "
             "of its sizes from 1 to 16384";
    case SceneFrameRefusal::kGuestSizeOutOfRange:
      return "a guest size is outside 1 to 16384: give the surface's real "
             "guest size";
    case SceneFrameRefusal::kHostSizeOutOfRange:
      return "at the frame's ratio the surface gets no host pixel or more "
             "than 16384 on an axis: draw it in a frame of another ratio";
    case SceneFrameRefusal::kForeignSurface:
      return "the surface is not one of this frame: make it with "
             "MapSceneFrameSurface() from the same frame";
    case SceneFrameRefusal::kInvertedRect:
      return "the rect is inverted (left > right or top > bottom): swap the "
             "crossed edges";
    case SceneFrameRefusal::kEmptyRect:
      return "the rect is empty: skip the operation";
    case SceneFrameRefusal::kOutsideSurface:
      return "the rect reaches outside its surface: clip it to the surface "
             "first";
    case SceneFrameRefusal::kCollapses:
      return "no host pixel centre lies inside it: skip the operation, or "
             "widen it to cover one";
    case SceneFrameRefusal::kFootprintsDiffer:
      return "the host footprints differ in size: blit instead";
    case SceneFrameRefusal::kViewportNotFinite:
      return "a viewport field is NaN or infinite: give finite values";
    case SceneFrameRefusal::kViewportEmpty:
      return "the viewport's width is not above 0 or its height is 0: skip "
             "the draw";
    case SceneFrameRefusal::kViewportOutOfRange:
      return "a depth bound leaves 0 to 1 or a host edge leaves the range "
             "floats hold exactly: clamp the viewport first";
    case SceneFrameRefusal::kNotWholePixels:
      return "a source edge falls between host pixels: draw instead, "
             "sampling at MapSceneFrameBlit()'s edges";
    case SceneFrameRefusal::kNotInApi:
      return "the graphics API cannot express this: flip in the projection "
             "or give depth bounds inside 0 to 1";
  }
  return "unknown refusal";
}

std::optional<SceneFrameSurface> MapSceneFrameSurface(
    const SceneSurfaceMapping& frame, std::uint32_t guest_width,
    std::uint32_t guest_height, SceneFrameRefusal* why) {
  if (!internal::SceneMappingInRange(frame)) {
    return internal::SceneFrameRefuse(why, SceneFrameRefusal::kInvalidFrame);
  }
  if (!internal::SceneDimensionInRange(guest_width) ||
      !internal::SceneDimensionInRange(guest_height)) {
    return internal::SceneFrameRefuse(why,
                                      SceneFrameRefusal::kGuestSizeOutOfRange);
  }
  // Both guest dimensions fit 32 bits signed; results lie in 0 to 2^28.
  const std::int64_t host_width = internal::MapSceneEdgeWide(
      static_cast<std::int32_t>(guest_width), frame.guest_width,
      frame.host_width, kRounding);
  const std::int64_t host_height = internal::MapSceneEdgeWide(
      static_cast<std::int32_t>(guest_height), frame.guest_height,
      frame.host_height, kRounding);
  if (host_width < 1 || host_width > kMaxSceneSurfaceDimension ||
      host_height < 1 || host_height > kMaxSceneSurfaceDimension) {
    return internal::SceneFrameRefuse(why,
                                      SceneFrameRefusal::kHostSizeOutOfRange);
  }
  return SceneFrameSurface{
      .guest_width = guest_width,
      .guest_height = guest_height,
      .host_width = static_cast<std::uint32_t>(host_width),
      .host_height = static_cast<std::uint32_t>(host_height)};
}

std::optional<ScenePixelRect> MapSceneFrameScissor(
    const SceneSurfaceMapping& frame, const SceneFrameSurface& surface,
    const ScenePixelRect& guest_rect, SceneFrameRefusal* why) {
  if (!ValidSceneSurfaceMapping(frame)) {
    return internal::SceneFrameRefuse(why, SceneFrameRefusal::kInvalidFrame);
  }
  if (!internal::SceneSurfaceOfFrame(frame, surface)) {
    return internal::SceneFrameRefuse(why, SceneFrameRefusal::kForeignSurface);
  }
  if (guest_rect.left > guest_rect.right ||
      guest_rect.top > guest_rect.bottom) {
    return internal::SceneFrameRefuse(why, SceneFrameRefusal::kInvertedRect);
  }
  // Exact 64-bit images (at most 2^31 * 2^14 in magnitude), then clamped:
  // the mapping never decreases, so the clamped rect is never inverted.
  const std::int64_t width = surface.host_width;
  const std::int64_t height = surface.host_height;
  const std::int64_t left =
      Clamp(internal::MapSceneEdgeWide(guest_rect.left, frame.guest_width,
                                       frame.host_width, kRounding),
            width);
  const std::int64_t right =
      Clamp(internal::MapSceneEdgeWide(guest_rect.right, frame.guest_width,
                                       frame.host_width, kRounding),
            width);
  const std::int64_t top =
      Clamp(internal::MapSceneEdgeWide(guest_rect.top, frame.guest_height,
                                       frame.host_height, kRounding),
            height);
  const std::int64_t bottom =
      Clamp(internal::MapSceneEdgeWide(guest_rect.bottom, frame.guest_height,
                                       frame.host_height, kRounding),
            height);
  return ScenePixelRect{.left = static_cast<std::int32_t>(left),
                        .top = static_cast<std::int32_t>(top),
                        .right = static_cast<std::int32_t>(right),
                        .bottom = static_cast<std::int32_t>(bottom)};
}

// The bound on what a shifted copy shows, per axis. Let r = p / q be the
// frame's ratio in lowest terms. The PixelCenter image of guest edge e is
// E(e) = ceil(e r - 1/2) = e r - 1/2 + f(e) with 0 <= f(e) < 1, and since
// 2q (e r - 1/2) = 2ep - q is an integer, f(e) = m / 2q for an integer m
// of q's parity in [0, 2q): f lies in [0, (q - 1) / q] for an even q and
// in [1 / 2q, (2q - 1) / 2q] for an odd one, so two values of f differ by
// at most (q - 1) / q.
//
// Host pixel h shows the guest pixel o(h) = floor((h + 1/2) / r) whose
// span holds its centre. A plan moves source host pixel h - s to h, with
// s = E(l + d) - E(l) = d r + f(l + d) - f(l) for the rect's edge l and
// the guest shift d. So h shows o(h - s) = floor(u + t) - d, where
// u = (h + 1/2) / r and t = (f(l) - f(l + d)) / r, and the guest copy puts
// o(h) - d = floor(u) - d there. They differ by floor(u + t) - floor(u),
// an integer from floor(t) to ceil(t), so by at most ceil(|t|), and
// |t| <= ((q - 1) / q) / (p / q) = (q - 1) / p.
//
// For a whole number of periods, d = n q: d r = n p is an integer, so
// f(l + d) = f(l), t = 0 and the two are the same guest pixel everywhere.
// The unit tests find copies at the bound.
std::optional<ScenePixelCopyPlan> PlanSceneFrameCopy(
    const SceneSurfaceMapping& frame, const SceneFrameSurface& source,
    const SceneFrameSurface& dest, const ScenePixelRect& source_rect,
    std::int32_t dest_x, std::int32_t dest_y, SceneFrameRefusal* why) {
  if (!internal::SceneMappingInRange(frame)) {
    return internal::SceneFrameRefuse(why, SceneFrameRefusal::kInvalidFrame);
  }
  // A copy within one surface checks it once.
  if (!internal::SceneSurfaceOfFrame(frame, source) ||
      (!(dest == source) && !internal::SceneSurfaceOfFrame(frame, dest))) {
    return internal::SceneFrameRefuse(why, SceneFrameRefusal::kForeignSurface);
  }
  // Every edge is checked to lie in 0 to its surface's guest size, and
  // PixelCenter at the frame's ratio maps that size to the surface's host
  // size and never decreases, so every mapped edge lies inside its host
  // surface. Both rects map at the frame's ratio, through the frame as the
  // mapping.
  using internal::SceneAxisName;
  return internal::PlanSceneCopyEdges(
      internal::SceneCopyAxis(SceneAxisName::kX, frame, source, frame, dest,
                              source_rect, dest_x, dest_y),
      internal::SceneCopyAxis(SceneAxisName::kY, frame, source, frame, dest,
                              source_rect, dest_x, dest_y),
      kRounding, why);
}

}  // namespace scene_resolution

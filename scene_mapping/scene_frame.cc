// SPDX-License-Identifier: MIT

#include "scene_mapping/scene_frame.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

#include "scene_mapping/scene_mapping.h"
#include "scene_mapping/scene_mapping_internal.h"

namespace scene_resolution {
namespace {

constexpr SceneEdgeRounding kRounding = SceneEdgeRounding::PixelCenter;

// Whether `host` is the PixelCenter image ceil(t - 1/2) of t = guest *
// frame_host / frame_guest, that is (2 host - 1) frame_guest < 2 guest
// frame_host <= (2 host + 1) frame_guest; decided without a division. Every
// factor is at most 2^15, so no product exceeds 2^30.
bool HostDimensionOfFrame(std::uint32_t guest, std::uint32_t host,
                          std::uint32_t frame_guest, std::uint32_t frame_host) {
  const std::int64_t twice_exact =
      2 * std::int64_t{guest} * std::int64_t{frame_host};
  const std::int64_t g = frame_guest;
  return (2 * std::int64_t{host} - 1) * g < twice_exact &&
         twice_exact <= (2 * std::int64_t{host} + 1) * g;
}

// Whether `surface` is the one MapSceneFrameSurface() gives for its guest
// size in a valid frame.
bool SurfaceOfFrame(const SceneSurfaceMapping& frame,
                    const SceneFrameSurface& surface) {
  return internal::SceneDimensionInRange(surface.guest_width) &&
         internal::SceneDimensionInRange(surface.guest_height) &&
         internal::SceneDimensionInRange(surface.host_width) &&
         internal::SceneDimensionInRange(surface.host_height) &&
         HostDimensionOfFrame(surface.guest_width, surface.host_width,
                              frame.guest_width, frame.host_width) &&
         HostDimensionOfFrame(surface.guest_height, surface.host_height,
                              frame.guest_height, frame.host_height);
}

std::int64_t Clamp(std::int64_t value, std::int64_t high) {
  return value < 0 ? 0 : (value > high ? high : value);
}

bool IsFinite(float value) {
  constexpr std::uint32_t kExponentMask = 0x7f800000u;
  return (std::bit_cast<std::uint32_t>(value) & kExponentMask) != kExponentMask;
}

// An integer that converts to float and back unchanged.
bool ExactFloat(std::int64_t value) {
  return static_cast<std::int64_t>(static_cast<float>(value)) == value;
}

// The flipped viewport (height < 0): the checks of the upright twin
// {x, y + height, width, -height} made by hand, since y + height need not
// be a float. The x axis is the snapped one of the upright viewport.
//
// Never inlined: inside MapSceneFrameViewport() its registers and stack
// made the upright call, a plain forward, two thirds slower.
[[gnu::noinline]] std::optional<SceneViewport> MapFlippedViewport(
    const SceneSurfaceMapping& frame, const SceneViewport& viewport) {
  if (!ValidSceneSurfaceMapping(frame) || !IsFinite(viewport.x) ||
      !IsFinite(viewport.y) || !IsFinite(viewport.width) ||
      !IsFinite(viewport.height) || !IsFinite(viewport.min_depth) ||
      !IsFinite(viewport.max_depth) || !(viewport.width > 0.0f)) {
    return std::nullopt;
  }
  const bool in_order = viewport.min_depth <= viewport.max_depth;
  const float near = in_order ? viewport.min_depth : viewport.max_depth;
  const float far = in_order ? viewport.max_depth : viewport.min_depth;
  if (!(near >= 0.0f) || !(far <= 1.0f)) {
    return std::nullopt;
  }
  const std::int64_t left = internal::SnapSceneViewportEdge(
      viewport.x, 0.0f, frame.host_width, frame.guest_width);
  const std::int64_t right = internal::SnapSceneViewportEdge(
      viewport.x, viewport.width, frame.host_width, frame.guest_width);
  // The twin's top is the image of y + height, its bottom that of y.
  const std::int64_t top = internal::SnapSceneViewportEdge(
      viewport.y, viewport.height, frame.host_height, frame.guest_height);
  const std::int64_t bottom = internal::SnapSceneViewportEdge(
      viewport.y, 0.0f, frame.host_height, frame.guest_height);
  if (!internal::SceneEdgeMapped(left) || !internal::SceneEdgeMapped(right) ||
      !internal::SceneEdgeMapped(top) || !internal::SceneEdgeMapped(bottom)) {
    return std::nullopt;
  }
  if (left >= right || top >= bottom) {
    return std::nullopt;
  }
  if (!ExactFloat(left) || !ExactFloat(top) || !ExactFloat(bottom) ||
      !ExactFloat(right - left) || !ExactFloat(bottom - top)) {
    return std::nullopt;
  }
  return SceneViewport{.x = static_cast<float>(left),
                       .y = static_cast<float>(bottom),
                       .width = static_cast<float>(right - left),
                       .height = -static_cast<float>(bottom - top),
                       .min_depth = viewport.min_depth,
                       .max_depth = viewport.max_depth};
}

// The float nearest to numerator / denominator, ties to even, for
// |numerator| < 2^62 and 1 <= denominator < 2^43. Every such quotient other
// than 0 lies between 2^-43 and 2^62, inside the normal float range, so the
// result is q * 2^exponent with an integer q <= 2^24, exact as a float.
float NearestFloat(std::int64_t numerator, std::int64_t denominator) {
  if (numerator == 0) {
    return 0.0f;
  }
  const bool negative = numerator < 0;
  const auto d = static_cast<std::uint64_t>(denominator);
  const auto n = static_cast<std::uint64_t>(negative ? -numerator : numerator);
  // Invariant: |quotient| = (q + r / d) * 2^exponent with r < d.
  std::uint64_t q = n / d;
  std::uint64_t r = n % d;
  int exponent = 0;
  // Long division, 20 bits at a time: r << 20 < 2^63.
  constexpr int kStep = 20;
  while (q < (std::uint64_t{1} << 25)) {
    r <<= kStep;
    q = (q << kStep) | (r / d);
    r %= d;
    exponent -= kStep;
  }
  // Keep 25 bits, a 24-bit significand and the rounding bit; what falls off
  // joins the remainder in `sticky`.
  const int excess = static_cast<int>(std::bit_width(q)) - 25;
  bool sticky = r != 0 || (q & ((std::uint64_t{1} << excess) - 1)) != 0;
  q >>= excess;
  exponent += excess;
  const bool round_bit = (q & 1) != 0;
  q >>= 1;
  exponent += 1;
  if (round_bit && (sticky || (q & 1) != 0)) {
    ++q;
  }
  const float magnitude = std::ldexp(static_cast<float>(q), exponent);
  return negative ? -magnitude : magnitude;
}

// One axis of a blit: the destination's host edges, and the exact source
// host position of each, as numerator / denominator.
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

// Bounds: sl, sw, dl, dw, sp, sq, dp, dq are at most 2^14, and E is the
// PixelCenter image of dl or dl + dw, so |E dq - e dp| <= dq / 2 for that
// guest edge e and |E dq - dp dl| <= dp dw + dq / 2 <= 2^28 + 2^13. The
// numerator stays below 2^14 (2^42 + 2^42 + 2^27) < 2^58 in magnitude, the
// denominator at most 2^42.
bool MapBlitAxis(std::uint32_t sp, std::uint32_t sq, std::int32_t sl,
                 std::int32_t sr, std::uint32_t dp, std::uint32_t dq,
                 std::int32_t dl, std::int32_t dr, BlitAxis& axis) {
  axis.dest_low = internal::MapSceneEdgeWide(dl, dq, dp, kRounding);
  axis.dest_high = internal::MapSceneEdgeWide(dr, dq, dp, kRounding);
  if (axis.dest_low >= axis.dest_high) {
    return false;
  }
  const std::int64_t sw = std::int64_t{sr} - sl;
  const std::int64_t dw = std::int64_t{dr} - dl;
  const std::int64_t base = std::int64_t{sl} * dp * dw;
  const std::int64_t denominator = std::int64_t{sq} * dp * dw;
  const auto position = [&](std::int64_t edge) {
    const std::int64_t offset = edge * dq - std::int64_t{dp} * dl;
    return NearestFloat(sp * (base + offset * sw), denominator);
  };
  axis.source_low = position(axis.dest_low);
  axis.source_high = position(axis.dest_high);
  return true;
}

}  // namespace

std::string_view SceneFrameRefusalText(SceneFrameRefusal why) {
  switch (why) {
    case SceneFrameRefusal::kInvalidFrame:
      return "the frame is not a valid guest and host size pair: give each "
             "size from 1 to 16384";
    case SceneFrameRefusal::kGuestSizeOutOfRange:
      return "a guest size is outside 1 to 16384: give the surface's real "
             "guest size";
    case SceneFrameRefusal::kHostSizeOutOfRange:
      return "the surface's host size at the frame's ratio is 0 or above "
             "16384: draw the surface at another ratio";
    case SceneFrameRefusal::kForeignSurface:
      return "the surface is not one of this frame: make it with "
             "MapSceneFrameSurface() from the same frame";
    case SceneFrameRefusal::kInvertedRect:
      return "the rect is inverted (left > right or top > bottom): swap its "
             "edges";
    case SceneFrameRefusal::kEmptyRect:
      return "the rect is empty: skip the operation";
    case SceneFrameRefusal::kOutsideSurface:
      return "the rect reaches outside its surface: clip it to the surface "
             "first";
    case SceneFrameRefusal::kCollapses:
      return "the rect covers no host pixel centre: skip the operation or "
             "widen the rect";
    case SceneFrameRefusal::kFootprintsDiffer:
      return "the host footprints differ in size: blit instead";
    case SceneFrameRefusal::kViewportNotFinite:
      return "a viewport field is NaN or infinite: give finite values";
    case SceneFrameRefusal::kViewportEmpty:
      return "the viewport has no width or height: skip the draw";
    case SceneFrameRefusal::kViewportOutOfRange:
      return "the viewport reaches outside the range the host allows, or its "
             "depth range leaves 0 to 1: clamp it first";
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
    std::uint32_t guest_height, SceneFrameRefusal* /*why*/) {
  if (!ValidSceneSurfaceMapping(frame) ||
      !internal::SceneDimensionInRange(guest_width) ||
      !internal::SceneDimensionInRange(guest_height)) {
    return std::nullopt;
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
    return std::nullopt;
  }
  return SceneFrameSurface{
      .guest_width = guest_width,
      .guest_height = guest_height,
      .host_width = static_cast<std::uint32_t>(host_width),
      .host_height = static_cast<std::uint32_t>(host_height)};
}

std::optional<ScenePixelRect> MapSceneFrameScissor(
    const SceneSurfaceMapping& frame, const SceneFrameSurface& surface,
    const ScenePixelRect& guest_rect, SceneFrameRefusal* /*why*/) {
  if (!ValidSceneSurfaceMapping(frame) || !SurfaceOfFrame(frame, surface)) {
    return std::nullopt;
  }
  if (guest_rect.left > guest_rect.right ||
      guest_rect.top > guest_rect.bottom) {
    return std::nullopt;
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

std::optional<SceneViewport> MapSceneFrameViewport(
    const SceneSurfaceMapping& frame, SceneViewport viewport,
    SceneFrameRefusal* /*why*/) {
  if (viewport.height < 0.0f) {
    return MapFlippedViewport(frame, viewport);
  }
  if (!(viewport.min_depth > viewport.max_depth)) {
    return MapScenePixelViewportSnapped(frame, viewport);
  }
  const float near = viewport.min_depth;
  viewport.min_depth = viewport.max_depth;
  viewport.max_depth = near;
  std::optional<SceneViewport> host =
      MapScenePixelViewportSnapped(frame, viewport);
  if (host) {
    host->max_depth = host->min_depth;
    host->min_depth = near;
  }
  return host;
}

std::optional<ScenePixelCopyPlan> PlanSceneFrameCopy(
    const SceneSurfaceMapping& frame, const SceneFrameSurface& source,
    const SceneFrameSurface& dest, const ScenePixelRect& source_rect,
    std::int32_t dest_x, std::int32_t dest_y, SceneFrameRefusal* /*why*/) {
  // A copy within one surface checks it once.
  if (!internal::SceneMappingInRange(frame) || !SurfaceOfFrame(frame, source) ||
      (!(dest == source) && !SurfaceOfFrame(frame, dest))) {
    return std::nullopt;
  }
  // Every edge is checked to lie in 0 to its surface's guest size, and
  // PixelCenter at the frame's ratio maps that size to the surface's host
  // size and never decreases, so every mapped edge lies inside its host
  // surface. Both rects map at the frame's ratio, through the frame as the
  // mapping.
  ScenePixelCopyPlan plan;
  if (!internal::PlanSceneCopyEdges(
          frame, source.guest_width, source.guest_height, frame,
          dest.guest_width, dest.guest_height, kRounding, source_rect, dest_x,
          dest_y, plan)) {
    return std::nullopt;
  }
  return plan;
}

std::optional<SceneFrameBlit> MapSceneFrameBlit(
    const SceneSurfaceMapping& source_frame, const ScenePixelRect& source_rect,
    const SceneSurfaceMapping& dest_frame, const ScenePixelRect& dest_rect,
    SceneFrameRefusal* /*why*/) {
  if (!ValidSceneSurfaceMapping(source_frame) ||
      !ValidSceneSurfaceMapping(dest_frame)) {
    return std::nullopt;
  }
  const ScenePixelRect* const rects[] = {&source_rect, &dest_rect};
  for (const ScenePixelRect* rect : rects) {
    if (!InBlitRange(rect->left) || !InBlitRange(rect->top) ||
        !InBlitRange(rect->right) || !InBlitRange(rect->bottom) ||
        rect->left >= rect->right || rect->top >= rect->bottom) {
      return std::nullopt;
    }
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
    return std::nullopt;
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

}  // namespace scene_resolution

namespace scene_resolution {

std::optional<SceneFrameBlit> MapSceneFrameBlit(
    const SceneSurfaceMapping& source_frame,
    const SceneFrameSurface& source_surface, const ScenePixelRect& source_rect,
    const SceneSurfaceMapping& dest_frame, const SceneFrameSurface& dest_surface,
    const ScenePixelRect& dest_rect, SceneFrameRefusal* why) {
  const auto inside = [](const SceneFrameSurface& surface,
                         const ScenePixelRect& rect) {
    return rect.left >= 0 && rect.top >= 0 &&
           std::int64_t{rect.right} <= std::int64_t{surface.guest_width} &&
           std::int64_t{rect.bottom} <= std::int64_t{surface.guest_height};
  };
  if (!SurfaceOfFrame(source_frame, source_surface) ||
      !SurfaceOfFrame(dest_frame, dest_surface) ||
      !inside(source_surface, source_rect) || !inside(dest_surface, dest_rect)) {
    return std::nullopt;
  }
  return MapSceneFrameBlit(source_frame, source_rect, dest_frame, dest_rect,
                           why);
}

}  // namespace scene_resolution

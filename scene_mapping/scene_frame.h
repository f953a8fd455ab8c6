// SPDX-License-Identifier: MIT

// One frame, one host grid: the renderer's layer over the pixel mappings.
//
// A frame draws into many surfaces at once: a colour target, a depth buffer
// the guest padded to its tile size, half-size targets for bloom. Mapped one
// by one, each with its own SceneSurfaceMapping, they disagree at a
// fractional scale: no integer host height gives 1280 x 736 the ratio 2/3,
// so a guest row edge lands on one host row in the colour target and on the
// next in the depth buffer. Here every surface of a frame maps its edges at
// the frame's ratio instead, so every guest edge lands on one host edge in
// every surface of the frame.
//
// The frame is any valid SceneSurfaceMapping read as two exact ratios,
// host_width / guest_width and host_height / guest_height; its guest size
// need not be the size of any surface. Every edge is rounded by
// SceneEdgeRounding::PixelCenter, the rasterizer's rule: a host pixel
// belongs to the guest rect that owns its centre. The constant buffer is one
// per frame too: MakeSceneResolutionConstants(frame).
//
// Do not mix these functions with PlanScenePixelCopy() or MapScenePixelRect()
// under per-surface mappings within one frame: those round other edges.
//
// Every function is pure: it reads only its arguments, keeps no state,
// allocates nothing, prints nothing and throws nothing. Every refusal is an
// empty optional; a function given a non-null `why` also stores there the
// first cause, in the order its comment lists them, that applies to the
// request, and leaves `*why` untouched when it succeeds. The order is the
// same in every function: the frames, the surfaces (source, then
// destination), each rect's shape (inverted, then empty), its bounds, a
// collapse on the host, footprints of different sizes. All integer
// arithmetic is exact.

#ifndef SCENE_MAPPING_SCENE_FRAME_H_
#define SCENE_MAPPING_SCENE_FRAME_H_

#include <cstdint>
#include <optional>
#include <string_view>

#include "scene_mapping/scene_mapping.h"

namespace scene_resolution {

// Why a frame function, or an API adapter over one, refused a request.
enum class SceneFrameRefusal {
  kInvalidFrame,
  kGuestSizeOutOfRange,
  kHostSizeOutOfRange,
  kForeignSurface,
  kInvertedRect,
  kEmptyRect,
  kOutsideSurface,
  kCollapses,
  kFootprintsDiffer,
  kViewportNotFinite,
  kViewportEmpty,
  kViewportOutOfRange,
  kNotWholePixels,
  kNotInApi,
};

// SceneFrameRefusalText()
//
// One sentence, lower case and without a final full stop, that says what
// went wrong and what to do instead, for a renderer's log:
// "the host footprints differ in size: blit instead". Static storage; an
// enumerator outside the list above gets "unknown refusal".
std::string_view SceneFrameRefusalText(SceneFrameRefusal why);

// One surface of a frame: its guest size and the host size the frame gives
// it. A type of its own, so that it cannot be passed as a mapping; make it
// with MapSceneFrameSurface(). Two surfaces are equal when all four fields
// are.
struct SceneFrameSurface {
  std::uint32_t guest_width = 0;
  std::uint32_t guest_height = 0;
  std::uint32_t host_width = 0;
  std::uint32_t host_height = 0;

  friend bool operator==(const SceneFrameSurface&,
                         const SceneFrameSurface&) = default;
};

// MapSceneFrameSurface()
//
// Returns the surface of guest_width x guest_height in `frame`: each host
// dimension is the guest one at the frame's ratio rounded by PixelCenter,
// the number of host pixel centres inside the guest surface, so the whole
// guest rect maps to exactly the whole host surface. At {1280, 720, 853,
// 480}: 1280 x 720 gets 853 x 480, 1280 x 736 gets 853 x 491, 640 x 360
// gets 426 x 240.
//
// Refuses, in this order:
//   - kInvalidFrame: the frame is not a valid mapping;
//   - kGuestSizeOutOfRange: a guest dimension outside 1 to
//     kMaxSceneSurfaceDimension;
//   - kHostSizeOutOfRange: a host dimension of 0 (1 x 1 at 1/2) or above
//     kMaxSceneSurfaceDimension.
std::optional<SceneFrameSurface> MapSceneFrameSurface(
    const SceneSurfaceMapping& frame, std::uint32_t guest_width,
    std::uint32_t guest_height, SceneFrameRefusal* why = nullptr);

// MapSceneFrameScissor()
//
// Returns the host scissor of `guest_rect` on `surface`: each edge at the
// frame's ratio by PixelCenter (as MapScenePixelEdge() with the frame's
// sizes), then clamped to {0, 0, surface.host_width, surface.host_height}.
// The result always satisfies
//   0 <= left <= right <= surface.host_width
//   0 <= top <= bottom <= surface.host_height
// and it is empty (draw nothing) exactly when no host pixel centre of the
// surface lies inside the guest rect: for an empty guest rect, one that
// collapses between two host edges ({1, 1, 2, 2} at {1280, 720, 853, 480}
// gives {1, 1, 1, 1}), and one outside the surface. An empty rect is not
// refused.
//
// Refuses, in this order:
//   - kInvalidFrame: the frame is not a valid mapping;
//   - kForeignSurface: a surface other than the one
//     MapSceneFrameSurface(frame, surface.guest_width, surface.guest_height)
//     gives (a surface of another frame, or of sizes out of range);
//   - kInvertedRect: left > right or top > bottom.
std::optional<ScenePixelRect> MapSceneFrameScissor(
    const SceneSurfaceMapping& frame, const SceneFrameSurface& surface,
    const ScenePixelRect& guest_rect, SceneFrameRefusal* why = nullptr);

// MapSceneFrameViewport()
//
// MapScenePixelViewportSnapped(frame, viewport), and also the two forms
// Vulkan accepts that it refuses:
//   - a negative height (a Y flip): the host y is the snapped image of y,
//     the host height the snapped image of the exact y + height minus the
//     host y, so the image covers the host rows the upright twin
//     {x, y + height, width, -height} covers, upside down;
//   - a reversed depth range (min_depth > max_depth, reversed Z).
// The depth range is copied bit for bit in every case.
//
// Refuses what MapScenePixelViewportSnapped() refuses for the upright twin
// with its depth range in order (the twin's y + height taken exactly, not
// rounded to a float), and for a negative height also a host y that is not
// exactly a float; in this order:
//   - kInvalidFrame: the frame is not a valid mapping;
//   - kViewportNotFinite: a field is NaN or infinite;
//   - kViewportEmpty: a width not above 0, or a height of 0 or -0;
//   - kViewportOutOfRange: a depth bound outside [0, 1]; then a host edge
//     outside the signed 32-bit range, or a host x, y, width or height (and
//     for a negative height the upright twin's top) that is not exactly
//     that integer as a float;
//   - kCollapses: the width or height snaps to zero.
std::optional<SceneViewport> MapSceneFrameViewport(
    const SceneSurfaceMapping& frame, SceneViewport viewport,
    SceneFrameRefusal* why = nullptr);

// PlanSceneFrameCopy()
//
// The rules of PlanScenePixelCopy() for two surfaces of `frame`: the rect
// and its footprint at (dest_x, dest_y) must lie inside their surfaces'
// guest sizes, every edge maps by PixelCenter at the frame's ratio, the
// mapped rects must not collapse and must be of one host size. A returned
// plan always satisfies
//   0 <= source.left < source.right <= source.host_width
//   0 <= source.top < source.bottom <= source.host_height
//   0 <= dest_x, dest_x + (source.right - source.left) <= dest.host_width
//   0 <= dest_y, dest_y + (source.bottom - source.top) <= dest.host_height
// and copies the host pixels whose centres lie inside the guest rect onto
// those whose centres lie inside the guest footprint, one to one: host
// pixel (x, y) of the footprint receives source host pixel
// (x - dest_x + source.left, y - dest_y + source.top) of the plan.
//
// What that pixel shows, per axis: let the frame's ratio be p / q (host /
// guest, in lowest terms) and the guest shift d (the guest dest_x minus
// source_rect.left, or the same of y and top). When d is a whole number of
// the frame's periods on that axis (a multiple of q: at {1280, 720, 853,
// 480}, 1280 columns at 853/1280 and 3 rows at 2/3), every footprint pixel
// shows the guest pixel the guest copy puts there. Otherwise no rect copy
// can promise that, and the guest pixel a footprint pixel shows lies at
// most
//   ceil((q - 1) / p)
// guest pixels on that axis from the one the guest copy puts there: 2 at
// 853/1280, 1079/1280 and 607/720, 1 at 2/3 and at 1/2, and 1 at every
// ratio above 1. Copies reach the bound. scene_frame.cc proves it.
//
// Refuses (never an adjusted plan), in this order:
//   - kInvalidFrame: the frame is not a valid mapping;
//   - kForeignSurface: the source, then the destination, is not a surface
//     of the frame (as MapSceneFrameScissor() decides it);
//   - kInvertedRect, then kEmptyRect: the rect's shape;
//   - kOutsideSurface: the rect, then the footprint, not inside its
//     surface's guest size;
//   - kCollapses: the rect, then the footprint, covers no host pixel centre;
//   - kFootprintsDiffer: the two host footprints differ in size.
std::optional<ScenePixelCopyPlan> PlanSceneFrameCopy(
    const SceneSurfaceMapping& frame, const SceneFrameSurface& source,
    const SceneFrameSurface& dest, const ScenePixelRect& source_rect,
    std::int32_t dest_x, std::int32_t dest_y, SceneFrameRefusal* why = nullptr);

// A blit in host terms: the destination's host rect, and for each of its
// edges the host position in the source that the guest blit sends it to.
// Two blits are equal when every field is (floats compared as floats).
struct SceneFrameBlit {
  ScenePixelRect dest;
  float source_left = 0.0f;
  float source_top = 0.0f;
  float source_right = 0.0f;
  float source_bottom = 0.0f;

  friend bool operator==(const SceneFrameBlit&,
                         const SceneFrameBlit&) = default;
};

// MapSceneFrameBlit()
//
// Maps the guest blit that stretches `source_rect` (guest pixels of a
// surface of `source_frame`) onto `dest_rect` (guest pixels of a surface of
// `dest_frame`; the frames may differ, as under dynamic resolution). `dest`
// is dest_rect by PixelCenter at the destination frame's ratio, not
// clamped. Per axis, with the source frame at sp / sq (host / guest), the
// destination frame at dp / dq, the source rect at sl with extent sw and
// the destination rect at dl with extent dw, host edge E of `dest` lies at
//   sp * (sl * dp * dw + (E * dq - dp * dl) * sw) / (sq * dp * dw)
// source host pixels; each source_* is that exact value rounded once to
// the nearest float (ties to even). Sampling the source at the positions
// interpolated linearly between them samples where the guest blit samples.
// At {1280, 720, 853, 480}, {0, 0, 1280, 720} onto {0, 0, 640, 360} gives
// dest {0, 0, 426, 240} reading source columns 0 to 852 and rows 0 to 480.
//
// Refuses, in this order:
//   - kInvalidFrame: the source, then the destination, frame is not a
//     valid mapping;
//   - kInvertedRect, then kEmptyRect: the source rect's shape, then the
//     destination rect's;
//   - kOutsideSurface: a coordinate of either rect outside 0 to
//     kMaxSceneSurfaceDimension (no surface is named here; the overload
//     below holds each rect inside its surface);
//   - kCollapses: the destination rect covers no host pixel centre.
std::optional<SceneFrameBlit> MapSceneFrameBlit(
    const SceneSurfaceMapping& source_frame, const ScenePixelRect& source_rect,
    const SceneSurfaceMapping& dest_frame, const ScenePixelRect& dest_rect,
    SceneFrameRefusal* why = nullptr);

// MapSceneFrameBlit() with surfaces
//
// The blit above between a surface of `source_frame` and one of
// `dest_frame`, each rect inside its surface's guest size; then `dest` lies
// inside the destination surface's host size. The source positions may
// still reach past the source surface's host edges: each lies within half
// a destination host pixel, measured in source host pixels, of the exact
// host image of its source rect edge. Refuses, in this order:
//   - kInvalidFrame: the source, then the destination, frame is not a
//     valid mapping;
//   - kForeignSurface: the source, then the destination, surface is not one
//     of its frame (as MapSceneFrameScissor() decides it);
//   - kInvertedRect, then kEmptyRect: the source rect's shape, then the
//     destination rect's;
//   - kOutsideSurface: a coordinate of either rect outside 0 to
//     kMaxSceneSurfaceDimension, then either rect not inside its surface's
//     guest size;
//   - kCollapses: the destination rect covers no host pixel centre.
std::optional<SceneFrameBlit> MapSceneFrameBlit(
    const SceneSurfaceMapping& source_frame,
    const SceneFrameSurface& source_surface, const ScenePixelRect& source_rect,
    const SceneSurfaceMapping& dest_frame,
    const SceneFrameSurface& dest_surface, const ScenePixelRect& dest_rect,
    SceneFrameRefusal* why = nullptr);

// Clears and resolves: the two other operations that write a surface.

// MapSceneFrameClearRect()
//
// Returns the host rect that a clear of `guest_rect` on `surface` writes:
// MapSceneFrameScissor(frame, surface, guest_rect), so a clear writes
// exactly the host pixels that a draw under the same guest scissor covers,
// those whose centres lie inside the guest rect and the surface. One rule
// for both: a clear and the next draw agree on every column and row. The
// result is never empty and always satisfies
//   0 <= left < right <= surface.host_width
//   0 <= top < bottom <= surface.host_height
// At {1280, 720, 853, 480}, {1, 1, 4, 4} on 1280 x 720 gives {1, 1, 3, 3}.
//
// Refuses, in this order:
//   - what MapSceneFrameScissor() refuses: kInvalidFrame, kForeignSurface,
//     kInvertedRect;
//   - kCollapses: no host pixel centre of the surface lies inside the guest
//     rect, the scissor is empty (an empty guest rect, one between two host
//     edges such as {1, 1, 2, 2} at {1280, 720, 853, 480}, one outside the
//     surface): there is nothing to clear, so skip the clear. Vulkan and
//     D3D12 take no empty clear rect.
std::optional<ScenePixelRect> MapSceneFrameClearRect(
    const SceneSurfaceMapping& frame, const SceneFrameSurface& surface,
    const ScenePixelRect& guest_rect, SceneFrameRefusal* why = nullptr);

// PlanSceneFrameResolve()
//
// Plans the resolve of `source_rect` of a multisampled surface `source`
// onto its footprint at (dest_x, dest_y) of a single-sampled surface
// `dest`. A resolve is a one-to-one copy that averages each pixel's
// samples, so this is PlanSceneFrameCopy(frame, source, dest, source_rect,
// dest_x, dest_y): the same plan, bounds and refusals, in the same order;
// nothing differs. The sample counts, formats and layouts of the two images
// are the renderer's to match, as the graphics API asks.
std::optional<ScenePixelCopyPlan> PlanSceneFrameResolve(
    const SceneSurfaceMapping& frame, const SceneFrameSurface& source,
    const SceneFrameSurface& dest, const ScenePixelRect& source_rect,
    std::int32_t dest_x, std::int32_t dest_y, SceneFrameRefusal* why = nullptr);

}  // namespace scene_resolution

#endif  // SCENE_MAPPING_SCENE_FRAME_H_

// SPDX-License-Identifier: MIT

// The frame layer in D3D12's own structs: a viewport, a scissor, a
// CopyTextureRegion() box, a clear rect and a ResolveSubresourceRegion()
// rect of a frame, each refused where D3D12 cannot take it. Header-only; link SceneResolution::scene_frame_d3d12, which carries
// the include paths of <d3d12.h> (on Linux the DirectX-Headers package,
// whose <wsl/winadapter.h> comes first).
//
// Each function returns what its frame function in scene_frame.h returns,
// converted field by field without rounding, or an empty optional. It
// refuses what the frame function refuses, storing the frame function's
// cause in `*why`; after that its own refusals, in the order listed. Like
// the frame functions it is pure, and leaves `*why` untouched on success.

#ifndef SCENE_MAPPING_SCENE_FRAME_D3D12_H_
#define SCENE_MAPPING_SCENE_FRAME_D3D12_H_

#include <cstdint>
#include <optional>

#if !defined(_WIN32)
#include <wsl/winadapter.h>
#endif
#include <d3d12.h>

#include "scene_mapping/scene_frame.h"
#include "scene_mapping/scene_frame_internal.h"
#include "scene_mapping/scene_mapping.h"

namespace scene_resolution {

// MapSceneFrameD3D12Viewport()
//
// MapSceneFrameViewport(frame, viewport) as a D3D12_VIEWPORT: TopLeftX,
// TopLeftY, Width and Height the snapped host viewport, MinDepth and
// MaxDepth the depth range bit for bit. A depth bound outside [0, 1]
// (D3D12_MIN_DEPTH to D3D12_MAX_DEPTH) is refused by the frame function
// (kViewportOutOfRange). A reversed range, MinDepth > MaxDepth (reversed
// Z), is accepted: <d3d12.h> bounds each value by D3D12_MIN_DEPTH and
// D3D12_MAX_DEPTH and puts no order between the two.
//
// Refuses, with kNotInApi, what D3D12 cannot draw:
//   - a negative height: D3D12 has no Y flip in the viewport; flip in the
//     projection instead and pass the upright viewport {x, y + height,
//     width, -height};
//   - a host viewport reaching outside D3D12_VIEWPORT_BOUNDS_MIN to
//     D3D12_VIEWPORT_BOUNDS_MAX (-32768 to 32767): TopLeftX or TopLeftY
//     below the minimum, or TopLeftX + Width or TopLeftY + Height above the
//     maximum (the sums exact).
inline std::optional<D3D12_VIEWPORT> MapSceneFrameD3D12Viewport(
    const SceneSurfaceMapping& frame, const SceneViewport& viewport,
    SceneFrameRefusal* why = nullptr) {
  const std::optional<SceneViewport> host =
      MapSceneFrameViewport(frame, viewport, why);
  if (!host.has_value()) return std::nullopt;
  // Exact: the snapped fields are integers below 2^31 in magnitude, so
  // their sums in double are too.
  const double min_bound = D3D12_VIEWPORT_BOUNDS_MIN;
  const double max_bound = D3D12_VIEWPORT_BOUNDS_MAX;
  const bool inside = double{host->x} >= min_bound &&
                      double{host->y} >= min_bound &&
                      double{host->x} + double{host->width} <= max_bound &&
                      double{host->y} + double{host->height} <= max_bound;
  if (viewport.height < 0.0f || !inside) {
    return internal::SceneFrameRefuse(why, SceneFrameRefusal::kNotInApi);
  }
  return D3D12_VIEWPORT{host->x,      host->y,         host->width,
                        host->height, host->min_depth, host->max_depth};
}

// MapSceneFrameD3D12Scissor()
//
// MapSceneFrameScissor(frame, surface, guest_rect) as a D3D12_RECT, for
// RSSetScissorRects(): the same four edges, inside the surface's host size.
// An empty scissor (nothing to draw) keeps the clamped edges the frame
// function gives, with left == right or top == bottom. Adds no refusal.
inline std::optional<D3D12_RECT> MapSceneFrameD3D12Scissor(
    const SceneSurfaceMapping& frame, const SceneFrameSurface& surface,
    const ScenePixelRect& guest_rect, SceneFrameRefusal* why = nullptr) {
  const std::optional<ScenePixelRect> host =
      MapSceneFrameScissor(frame, surface, guest_rect, why);
  if (!host.has_value()) return std::nullopt;
  D3D12_RECT rect;
  rect.left = host->left;
  rect.top = host->top;
  rect.right = host->right;
  rect.bottom = host->bottom;
  return rect;
}

// A copy for ID3D12GraphicsCommandList::CopyTextureRegion(): DstX and DstY
// in the destination's host pixels, and the source box, its front 0 and
// back 1 (one slice of a 2D texture). Two copies are equal when every field
// is.
struct SceneFrameD3D12Copy {
  UINT dest_x = 0;
  UINT dest_y = 0;
  D3D12_BOX source_box = {0, 0, 0, 0, 0, 1};

  friend bool operator==(const SceneFrameD3D12Copy& a,
                         const SceneFrameD3D12Copy& b) {
    return a.dest_x == b.dest_x && a.dest_y == b.dest_y &&
           a.source_box.left == b.source_box.left &&
           a.source_box.top == b.source_box.top &&
           a.source_box.front == b.source_box.front &&
           a.source_box.right == b.source_box.right &&
           a.source_box.bottom == b.source_box.bottom &&
           a.source_box.back == b.source_box.back;
  }
};

// PlanSceneFrameD3D12Copy()
//
// PlanSceneFrameCopy(frame, source, dest, source_rect, dest_x, dest_y) for
// CopyTextureRegion(dest, copy.dest_x, copy.dest_y, 0, source,
// &copy.source_box): the plan's source rect as the box, its destination
// position as DstX and DstY. The box is never empty and lies inside the
// source's host size, and the footprint inside the destination's, as the
// plan promises. Adds no refusal.
inline std::optional<SceneFrameD3D12Copy> PlanSceneFrameD3D12Copy(
    const SceneSurfaceMapping& frame, const SceneFrameSurface& source,
    const SceneFrameSurface& dest, const ScenePixelRect& source_rect,
    std::int32_t dest_x, std::int32_t dest_y,
    SceneFrameRefusal* why = nullptr) {
  const std::optional<ScenePixelCopyPlan> plan =
      PlanSceneFrameCopy(frame, source, dest, source_rect, dest_x, dest_y, why);
  if (!plan.has_value()) return std::nullopt;
  // Every value is in 0 to 16384 by the plan's promise.
  SceneFrameD3D12Copy copy;
  copy.dest_x = static_cast<UINT>(plan->dest_x);
  copy.dest_y = static_cast<UINT>(plan->dest_y);
  copy.source_box.left = static_cast<UINT>(plan->source.left);
  copy.source_box.top = static_cast<UINT>(plan->source.top);
  copy.source_box.front = 0;
  copy.source_box.right = static_cast<UINT>(plan->source.right);
  copy.source_box.bottom = static_cast<UINT>(plan->source.bottom);
  copy.source_box.back = 1;
  return copy;
}

// MapSceneFrameD3D12ClearRect()
//
// MapSceneFrameClearRect(frame, surface, guest_rect) as a D3D12_RECT for
// the rects of ClearRenderTargetView() and ClearDepthStencilView(): the
// same four edges, never empty, inside the surface's host size. It clears
// exactly the host pixels a draw under MapSceneFrameD3D12Scissor() of the
// same guest rect writes. Adds no refusal.
inline std::optional<D3D12_RECT> MapSceneFrameD3D12ClearRect(
    const SceneSurfaceMapping& frame, const SceneFrameSurface& surface,
    const ScenePixelRect& guest_rect, SceneFrameRefusal* why = nullptr) {
  const std::optional<ScenePixelRect> host =
      MapSceneFrameClearRect(frame, surface, guest_rect, why);
  if (!host.has_value()) return std::nullopt;
  D3D12_RECT rect;
  rect.left = host->left;
  rect.top = host->top;
  rect.right = host->right;
  rect.bottom = host->bottom;
  return rect;
}

// A resolve for ID3D12GraphicsCommandList1::ResolveSubresourceRegion():
// DstX and DstY in the destination's host pixels, and the source rect. Two
// resolves are equal when every field is.
struct SceneFrameD3D12Resolve {
  UINT dest_x = 0;
  UINT dest_y = 0;
  D3D12_RECT source_rect = {0, 0, 0, 0};

  friend bool operator==(const SceneFrameD3D12Resolve& a,
                         const SceneFrameD3D12Resolve& b) {
    return a.dest_x == b.dest_x && a.dest_y == b.dest_y &&
           a.source_rect.left == b.source_rect.left &&
           a.source_rect.top == b.source_rect.top &&
           a.source_rect.right == b.source_rect.right &&
           a.source_rect.bottom == b.source_rect.bottom;
  }
};

// PlanSceneFrameD3D12Resolve()
//
// PlanSceneFrameResolve(frame, source, dest, source_rect, dest_x, dest_y)
// for ResolveSubresourceRegion(dest, 0, resolve.dest_x, resolve.dest_y,
// source, 0, &resolve.source_rect, format, mode): the plan's source rect,
// never empty and inside the source's host size, and its destination
// position, whose footprint lies inside the destination's. Adds no refusal.
inline std::optional<SceneFrameD3D12Resolve> PlanSceneFrameD3D12Resolve(
    const SceneSurfaceMapping& frame, const SceneFrameSurface& source,
    const SceneFrameSurface& dest, const ScenePixelRect& source_rect,
    std::int32_t dest_x, std::int32_t dest_y,
    SceneFrameRefusal* why = nullptr) {
  const std::optional<ScenePixelCopyPlan> plan = PlanSceneFrameResolve(
      frame, source, dest, source_rect, dest_x, dest_y, why);
  if (!plan.has_value()) return std::nullopt;
  // Every value is in 0 to 16384 by the plan's promise.
  SceneFrameD3D12Resolve resolve;
  resolve.dest_x = static_cast<UINT>(plan->dest_x);
  resolve.dest_y = static_cast<UINT>(plan->dest_y);
  resolve.source_rect.left = plan->source.left;
  resolve.source_rect.top = plan->source.top;
  resolve.source_rect.right = plan->source.right;
  resolve.source_rect.bottom = plan->source.bottom;
  return resolve;
}

}  // namespace scene_resolution

#endif  // SCENE_MAPPING_SCENE_FRAME_D3D12_H_

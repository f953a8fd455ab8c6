// SPDX-License-Identifier: MIT

// Clears and resolves of one frame through the frame layer's D3D12
// adapters: the frame 1280 x 720 at 853 x 480, its colour target,
// multisampled, and the target the guest padded to 736 rows. RecordFrame()
// records what a renderer records on its command list; main() runs it on a
// recorder that prints each call, so that the example runs without a
// device, and compiles it against ID3D12GraphicsCommandList1 as well.

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "scene_mapping/scene_frame.h"
#include "scene_mapping/scene_frame_d3d12.h"
#include "scene_mapping/scene_mapping.h"

namespace frame_clear_resolve_d3d12_example {

using namespace scene_resolution;

// Records the frame's clears and resolve on `list`, an
// ID3D12GraphicsCommandList1 or anything with its ClearRenderTargetView()
// and ResolveSubresourceRegion().
template <typename CommandList>
bool RecordFrame(CommandList* list, D3D12_CPU_DESCRIPTOR_HANDLE padded_rtv,
                 ID3D12Resource* multisampled, ID3D12Resource* padded_texture) {
  const SceneSurfaceMapping frame{1280, 720, 853, 480};
  const std::optional<SceneFrameSurface> colour =
      MapSceneFrameSurface(frame, 1280, 720);  // 853 x 480
  const std::optional<SceneFrameSurface> padded =
      MapSceneFrameSurface(frame, 1280, 736);  // 853 x 491
  if (!colour || !padded) return false;

  // docs:begin d3d12-clear
  // The guest clears its padding rows and a rect between two host rows.
  // Each rect that covers a host pixel centre is cleared where the same
  // guest scissor lets a draw write; the other is skipped (kCollapses).
  const ScenePixelRect guest_rects[] = {
      {.left = 0, .top = 720, .right = 1280, .bottom = 736},
      {.left = 0, .top = 1, .right = 1280, .bottom = 2}};
  std::vector<D3D12_RECT> rects;
  for (const ScenePixelRect& guest : guest_rects) {
    SceneFrameRefusal why{};
    const std::optional<D3D12_RECT> rect =
        MapSceneFrameD3D12ClearRect(frame, *padded, guest, &why);
    if (rect) {
      rects.push_back(*rect);
    } else {
      std::printf("clear skipped: %s\n",
                  std::string(SceneFrameRefusalText(why)).c_str());
    }
  }
  const float black[4] = {0, 0, 0, 0};
  if (!rects.empty()) {
    list->ClearRenderTargetView(padded_rtv, black,
                                static_cast<UINT>(rects.size()), rects.data());
  }
  // docs:end d3d12-clear

  // docs:begin d3d12-resolve
  // The multisampled colour target's columns 30 to 330, rows 600 to 690,
  // resolved into the padded target 6 columns right and 6 rows down.
  SceneFrameRefusal why{};
  const std::optional<SceneFrameD3D12Resolve> resolve =
      PlanSceneFrameD3D12Resolve(
          frame, *colour, *padded,
          {.left = 30, .top = 600, .right = 330, .bottom = 690}, 36, 606, &why);
  if (!resolve) {
    std::printf("resolve refused: %s\n",
                std::string(SceneFrameRefusalText(why)).c_str());
    return false;
  }
  D3D12_RECT source_rect = resolve->source_rect;
  list->ResolveSubresourceRegion(
      padded_texture, 0, resolve->dest_x, resolve->dest_y, multisampled, 0,
      &source_rect, DXGI_FORMAT_R16G16B16A16_FLOAT, D3D12_RESOLVE_MODE_AVERAGE);
  // docs:end d3d12-resolve
  return true;
}

// What main() records on: prints each call.
struct PrintingList {
  void ClearRenderTargetView(D3D12_CPU_DESCRIPTOR_HANDLE, const FLOAT*,
                             UINT count, const D3D12_RECT* r) {
    for (UINT i = 0; i < count; ++i) {
      std::printf("ClearRenderTargetView: {%ld, %ld, %ld, %ld}\n",
                  static_cast<long>(r[i].left), static_cast<long>(r[i].top),
                  static_cast<long>(r[i].right),
                  static_cast<long>(r[i].bottom));
    }
  }
  void ResolveSubresourceRegion(ID3D12Resource*, UINT, UINT x, UINT y,
                                ID3D12Resource*, UINT, D3D12_RECT* r,
                                DXGI_FORMAT, D3D12_RESOLVE_MODE) {
    std::printf(
        "ResolveSubresourceRegion: to (%u, %u) from {%ld, %ld, %ld, %ld}\n", x,
        y, static_cast<long>(r->left), static_cast<long>(r->top),
        static_cast<long>(r->right), static_cast<long>(r->bottom));
  }
};

// The same frame against the real interface: what a renderer compiles.
template bool RecordFrame<ID3D12GraphicsCommandList1>(
    ID3D12GraphicsCommandList1*, D3D12_CPU_DESCRIPTOR_HANDLE, ID3D12Resource*,
    ID3D12Resource*);

}  // namespace frame_clear_resolve_d3d12_example

int main() {
  frame_clear_resolve_d3d12_example::PrintingList list;
  return frame_clear_resolve_d3d12_example::RecordFrame(&list, {}, nullptr,
                                                        nullptr)
             ? 0
             : 1;
}

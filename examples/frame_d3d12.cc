// SPDX-License-Identifier: MIT

// One frame of a D3D12 renderer through the frame layer's D3D12 adapters:
// the frame 1280 x 720 drawn at 853 x 480, its colour target and the depth
// buffer the guest padded to 736 rows. RecordFrame() records what a
// renderer records on its command list; main() runs it on a recorder that
// prints each call, so that the example runs without a device, and
// compiles it against ID3D12GraphicsCommandList as well.

#include <cstdio>
#include <optional>
#include <string>

#include "scene_mapping/scene_frame.h"
#include "scene_mapping/scene_frame_d3d12.h"
#include "scene_mapping/scene_mapping.h"

namespace frame_d3d12_example {

using namespace scene_resolution;

namespace {

void Log(const char* what, SceneFrameRefusal why) {
  std::printf("%s refused: %s\n", what,
              std::string(SceneFrameRefusalText(why)).c_str());
}

}  // namespace

// Records one frame on `list`, an ID3D12GraphicsCommandList or anything
// with its RSSetViewports(), RSSetScissorRects() and CopyTextureRegion().
template <typename CommandList>
bool RecordFrame(CommandList* list, ID3D12Resource* colour_texture,
                 ID3D12Resource* depth_texture) {
  // docs:begin d3d12-surfaces
  const SceneSurfaceMapping frame{1280, 720, 853, 480};
  const std::optional<SceneFrameSurface> colour =
      MapSceneFrameSurface(frame, 1280, 720);  // 853 x 480
  const std::optional<SceneFrameSurface> depth =
      MapSceneFrameSurface(frame, 1280, 736);  // 853 x 491
  if (!colour || !depth) return false;
  // docs:end d3d12-surfaces

  // docs:begin d3d12-draw
  SceneFrameRefusal why{};
  // The guest's draw of its left half, upright, with reversed Z.
  const SceneViewport guest_viewport{0, 0, 640, 720, 1, 0};
  const ScenePixelRect guest_scissor{
      .left = 0, .top = 0, .right = 640, .bottom = 720};
  const std::optional<D3D12_VIEWPORT> viewport =
      MapSceneFrameD3D12Viewport(frame, guest_viewport, &why);
  const std::optional<D3D12_RECT> scissor =
      MapSceneFrameD3D12Scissor(frame, *colour, guest_scissor, &why);
  if (!viewport || !scissor) {
    Log("the draw", why);
    return false;
  }
  list->RSSetViewports(1, &*viewport);
  list->RSSetScissorRects(1, &*scissor);
  // docs:end d3d12-draw

  // docs:begin d3d12-flip
  // A Y-flipped viewport is Vulkan's way; D3D12 has none, so the adapter
  // refuses it. Flip in the projection and map the upright viewport.
  const SceneViewport flipped{0, 720, 1280, -720, 0, 1};
  if (!MapSceneFrameD3D12Viewport(frame, flipped, &why)) {
    Log("the flipped viewport", why);
  }
  // docs:end d3d12-flip

  // docs:begin d3d12-copy
  // The guest copies the depth buffer's padding rows, 720 to 736, into the
  // colour target 18 rows up.
  const ScenePixelRect padding{
      .left = 0, .top = 720, .right = 1280, .bottom = 736};
  const std::optional<SceneFrameD3D12Copy> copy =
      PlanSceneFrameD3D12Copy(frame, *depth, *colour, padding, 0, 702, &why);
  if (!copy) {
    Log("the copy", why);
    return false;
  }
  D3D12_TEXTURE_COPY_LOCATION source{};
  source.pResource = depth_texture;
  source.Type = D3D12_TEXTURE_COPY_TYPE_SUBRESOURCE_INDEX;
  D3D12_TEXTURE_COPY_LOCATION dest{};
  dest.pResource = colour_texture;
  dest.Type = D3D12_TEXTURE_COPY_TYPE_SUBRESOURCE_INDEX;
  list->CopyTextureRegion(&dest, copy->dest_x, copy->dest_y, 0, &source,
                          &copy->source_box);
  // docs:end d3d12-copy
  return true;
}

// What main() records on: prints each call.
struct PrintingList {
  void RSSetViewports(UINT count, const D3D12_VIEWPORT* v) {
    for (UINT i = 0; i < count; ++i) {
      std::printf(
          "RSSetViewports: {%g, %g, %g, %g, %g, %g}\n",
          static_cast<double>(v[i].TopLeftX),
          static_cast<double>(v[i].TopLeftY), static_cast<double>(v[i].Width),
          static_cast<double>(v[i].Height), static_cast<double>(v[i].MinDepth),
          static_cast<double>(v[i].MaxDepth));
    }
  }
  void RSSetScissorRects(UINT count, const D3D12_RECT* r) {
    for (UINT i = 0; i < count; ++i) {
      std::printf("RSSetScissorRects: {%ld, %ld, %ld, %ld}\n",
                  static_cast<long>(r[i].left), static_cast<long>(r[i].top),
                  static_cast<long>(r[i].right),
                  static_cast<long>(r[i].bottom));
    }
  }
  void CopyTextureRegion(const D3D12_TEXTURE_COPY_LOCATION*, UINT x, UINT y,
                         UINT z, const D3D12_TEXTURE_COPY_LOCATION*,
                         const D3D12_BOX* box) {
    std::printf(
        "CopyTextureRegion: to (%u, %u, %u) from {%u, %u, %u, %u, %u, %u}\n", x,
        y, z, box->left, box->top, box->front, box->right, box->bottom,
        box->back);
  }
};

// The same frame against the real interface: what a renderer compiles.
template bool RecordFrame<ID3D12GraphicsCommandList>(ID3D12GraphicsCommandList*,
                                                     ID3D12Resource*,
                                                     ID3D12Resource*);

}  // namespace frame_d3d12_example

int main() {
  frame_d3d12_example::PrintingList list;
  return frame_d3d12_example::RecordFrame(&list, nullptr, nullptr) ? 0 : 1;
}

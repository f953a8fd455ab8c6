// SPDX-License-Identifier: MIT

// The D3D12 adapters on a real D3D12 runtime: Wine's d3d12.dll over
// Vulkan on lavapipe. The frame 1280 x 720 at 853 x 480 draws guest strips
// on two of its surfaces, the 1280 x 736 depth-sized target the guest
// padded and the 1280 x 720 colour target, each strip through
// MapSceneFrameD3D12Viewport() and clipped by MapSceneFrameD3D12Scissor().
// A pixel shader compiled at run time by D3DCompile() (ps_5_0) writes the
// strip's id, blended by addition: a column strip (1, column) into the
// first half of the pixel, a row strip (1, row) into the second. Copies
// planned by PlanSceneFrameD3D12Copy() run as CopyTextureRegion(). The
// padded surface is drawn twice more, clipped by the strips' viewports
// alone and by their scissors alone. Read back, every host pixel must have
// been drawn once by a column and once by a row strip, those of its
// pixel-centre owner at the frame's ratio, or hold the owners of the guest
// pixel a copy moves there. Last, row strips of the padded surface at
// depths (row % 8) / 8 through reversed depth ranges, MinDepth 1 and
// MaxDepth 0, must leave depth 1 - (owner row % 8) / 8 in each host pixel.
// Then clears and resolves: guest rects cleared by ClearRenderTargetView()
// with the rects of MapSceneFrameD3D12ClearRect() over the strips, each host
// pixel cleared exactly when its owner lies in a rect; and the strips of a
// 4x multisampled colour target resolved into the padded one as
// PlanSceneFrameD3D12Resolve() plans, by ResolveSubresourceRegion() and, as
// the same plan in two steps, by ResolveSubresource() and
// CopyTextureRegion().
//
// Prints one line per target and exits with 0 when every pixel is right,
// 1 when one is not or a D3D12 call fails (saying which).

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <d3d12.h>
#include <windows.h>

#include "scene_mapping/scene_frame.h"
#include "scene_mapping/scene_frame_d3d12.h"
#include "scene_mapping/scene_mapping.h"
#include "testing/scene_frame_kit.h"
#include "tests/d3d12/d3d12_wine_support.h"

namespace scene_resolution {
namespace {

constexpr DXGI_FORMAT kFormat = DXGI_FORMAT_R32G32B32A32_FLOAT;
constexpr DXGI_FORMAT kDepthFormat = DXGI_FORMAT_D32_FLOAT;

// One triangle over the whole viewport, (-1, -1), (3, -1) and (-1, 3), at
// the strip's depth, and the strip's id, both from root constants. Wine's HLSL compiler has no ternary
// operator: a comparison converted to float gives the corners.
constexpr char kShaders[] = R"(
cbuffer Strip : register(b0)
{
    float4 g_Owner;
    float g_Depth;
};

float4 VSMain(uint id : SV_VertexID) : SV_Position
{
    float2 corner = float2(id == 1, id == 2);
    return float4(corner * 4.0 - 1.0, g_Depth, 1.0);
}

float4 PSMain(float4 position : SV_Position) : SV_Target0
{
    return g_Owner;
}
)";

using d3d12_wine::Com;
using d3d12_wine::Succeeded;

ScenePixelRect Rect(std::uint32_t left, std::uint32_t top, std::uint32_t right,
                    std::uint32_t bottom) {
  return {.left = static_cast<std::int32_t>(left),
          .top = static_cast<std::int32_t>(top),
          .right = static_cast<std::int32_t>(right),
          .bottom = static_cast<std::int32_t>(bottom)};
}

// The root constants of a strip: its owner colour, then its depth.
constexpr UINT kStripConstants = 5;

struct Strip {
  D3D12_VIEWPORT viewport;
  D3D12_RECT scissor;
  float constants[kStripConstants];
};

// What clips a strip: its viewport and scissor, or one of them alone with
// the other the whole surface, so that each must give the strip its owners
// by itself.
enum class Clip { kBoth, kViewport, kScissor };

// The strips of `surface`, one per guest column, then one per guest row. A
// strip with an empty scissor is left out; `agree` turns false when a
// scissor is empty but its viewport not refused, or the reverse.
std::vector<Strip> MakeStrips(const SceneSurfaceMapping& frame,
                              const SceneFrameSurface& surface, Clip clip,
                              bool* agree) {
  std::vector<Strip> strips;
  const D3D12_VIEWPORT whole_viewport{0.0f,
                                      0.0f,
                                      static_cast<float>(surface.host_width),
                                      static_cast<float>(surface.host_height),
                                      0.0f,
                                      1.0f};
  D3D12_RECT whole_scissor;
  whole_scissor.left = 0;
  whole_scissor.top = 0;
  whole_scissor.right = static_cast<LONG>(surface.host_width);
  whole_scissor.bottom = static_cast<LONG>(surface.host_height);
  const std::uint32_t width = surface.guest_width;
  const std::uint32_t height = surface.guest_height;
  auto add = [&](const ScenePixelRect& rect, bool row, std::uint32_t id) {
    const SceneViewport guest{static_cast<float>(rect.left),
                              static_cast<float>(rect.top),
                              static_cast<float>(rect.right - rect.left),
                              static_cast<float>(rect.bottom - rect.top),
                              0.0f,
                              1.0f};
    const std::optional<D3D12_VIEWPORT> viewport =
        MapSceneFrameD3D12Viewport(frame, guest);
    const std::optional<D3D12_RECT> scissor =
        MapSceneFrameD3D12Scissor(frame, surface, rect);
    if (!scissor.has_value()) {
      *agree = false;
      return;
    }
    const bool empty =
        scissor->left >= scissor->right || scissor->top >= scissor->bottom;
    if (empty == viewport.has_value()) *agree = false;
    if (empty || !viewport.has_value()) return;
    const float strip = static_cast<float>(id);
    Strip s{clip == Clip::kScissor ? whole_viewport : *viewport,
            clip == Clip::kViewport ? whole_scissor : *scissor,
            {0, 0, 0, 0, 0}};
    s.constants[row ? 2 : 0] = 1.0f;
    s.constants[row ? 3 : 1] = strip;
    strips.push_back(s);
  };
  for (std::uint32_t c = 0; c < width; ++c) {
    add(Rect(c, 0, c + 1, height), false, c);
  }
  for (std::uint32_t r = 0; r < height; ++r) {
    add(Rect(0, r, width, r + 1), true, r);
  }
  return strips;
}

// Row strips of `surface` at depth (row % 8) / 8 through viewports whose
// depth range is reversed, MinDepth 1 and MaxDepth 0 (reversed Z): each
// host pixel must get depth 1 - (owner row % 8) / 8. Nothing when a
// viewport is refused and its scissor is not empty.
std::optional<std::vector<Strip>> MakeReversedDepthStrips(
    const SceneSurfaceMapping& frame, const SceneFrameSurface& surface) {
  std::vector<Strip> strips;
  for (std::uint32_t r = 0; r < surface.guest_height; ++r) {
    const SceneViewport guest{0.0f,
                              static_cast<float>(r),
                              static_cast<float>(surface.guest_width),
                              1.0f,
                              1.0f,
                              0.0f};
    const std::optional<D3D12_RECT> scissor = MapSceneFrameD3D12Scissor(
        frame, surface, Rect(0, r, surface.guest_width, r + 1));
    if (!scissor.has_value()) return std::nullopt;
    if (scissor->top >= scissor->bottom) continue;
    const std::optional<D3D12_VIEWPORT> viewport =
        MapSceneFrameD3D12Viewport(frame, guest);
    if (!viewport.has_value()) return std::nullopt;
    strips.push_back(
        {*viewport,
         *scissor,
         {0, 0, 1, static_cast<float>(r), static_cast<float>(r % 8) / 8.0f}});
  }
  return strips;
}

// Counts the host pixels of the reversed-depth pass whose depth or row
// owner is not their owner row's.
std::uint64_t WrongDepths(const std::vector<float>& owners,
                          const std::vector<float>& depths,
                          const SceneSurfaceMapping& frame,
                          const SceneFrameSurface& surface,
                          std::string* first) {
  std::uint64_t wrong = 0;
  for (std::uint32_t y = 0; y < surface.host_height; ++y) {
    const std::int64_t row = test::GuestPixelOwningHostPixel(
        y, frame.host_height, frame.guest_height);
    const float want = 1.0f - static_cast<float>(row % 8) / 8.0f;
    for (std::uint32_t x = 0; x < surface.host_width; ++x) {
      const std::size_t texel = std::size_t{y} * surface.host_width + x;
      const float* owner = &owners[texel * 4];
      if (depths[texel] == want && owner[0] == 0.0f && owner[2] == 1.0f &&
          owner[3] == static_cast<float>(row)) {
        continue;
      }
      ++wrong;
      if (first->empty()) {
        *first = "pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                 "): depth " + std::to_string(depths[texel]) + ", want " +
                 std::to_string(want) + "; row strips " +
                 std::to_string(owner[2]) + " naming " +
                 std::to_string(owner[3]) + ", owner " + std::to_string(row);
      }
    }
  }
  return wrong;
}

// A guest copy: `rect` of the source surface onto (dest_x, dest_y).
struct GuestCopy {
  ScenePixelRect rect;
  std::int32_t dest_x;
  std::int32_t dest_y;
};

// Counts the host pixels of `texels` (host_width x host_height, RGBA
// floats) that do not hold their owners, or those of the guest pixel one of
// `moves` copies there; `moved` counts the pixels inside a footprint.
std::uint64_t WrongPixels(const std::vector<float>& texels,
                          const SceneSurfaceMapping& frame,
                          const SceneFrameSurface& surface,
                          const std::vector<GuestCopy>& moves,
                          std::uint64_t* moved, std::string* first) {
  std::uint64_t wrong = 0;
  for (std::uint32_t y = 0; y < surface.host_height; ++y) {
    for (std::uint32_t x = 0; x < surface.host_width; ++x) {
      std::int64_t column = test::GuestPixelOwningHostPixel(x, frame.host_width,
                                                            frame.guest_width);
      std::int64_t row = test::GuestPixelOwningHostPixel(y, frame.host_height,
                                                         frame.guest_height);
      for (const GuestCopy& move : moves) {
        const std::int64_t dx = column - move.dest_x;
        const std::int64_t dy = row - move.dest_y;
        if (dx >= 0 && dx < move.rect.right - move.rect.left && dy >= 0 &&
            dy < move.rect.bottom - move.rect.top) {
          column = move.rect.left + dx;
          row = move.rect.top + dy;
          ++*moved;
          break;
        }
      }
      const float* texel =
          &texels[(std::size_t{y} * surface.host_width + x) * 4];
      const bool right =
          texel[0] == 1.0f && texel[1] == static_cast<float>(column) &&
          texel[2] == 1.0f && texel[3] == static_cast<float>(row);
      if (right) continue;
      ++wrong;
      if (first->empty()) {
        *first = "pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                 "): column strips " + std::to_string(texel[0]) + " naming " +
                 std::to_string(texel[1]) + ", row strips " +
                 std::to_string(texel[2]) + " naming " +
                 std::to_string(texel[3]) + "; owners " +
                 std::to_string(column) + ", " + std::to_string(row);
      }
    }
  }
  return wrong;
}

class D3D12Frame {
 public:
  bool Init();
  // A target of `samples` samples per pixel, with render target view
  // `index`.
  bool CreateTarget(const SceneFrameSurface& surface, UINT index,
                    Com<ID3D12Resource>* target, UINT samples = 1);
  bool CreateDepth(const SceneFrameSurface& surface,
                   Com<ID3D12Resource>* depth);
  // Draws `strips` into the cleared target `index`, and with the depth
  // buffer (cleared to 0, written always) when `with_depth`; into a target
  // of 4 samples when `multisampled`.
  void Draw(UINT index, const std::vector<Strip>& strips, bool with_depth,
            bool multisampled = false);
  // ClearRenderTargetView() of target `index` to `value` in `rects`.
  void ClearRects(UINT index, const float (&value)[4],
                  const std::vector<D3D12_RECT>& rects);
  // ResolveSubresourceRegion() of `resolve` from the multisampled `source`
  // in RESOLVE_SOURCE into `dest` in RESOLVE_DEST; false when the list has
  // no ID3D12GraphicsCommandList1.
  bool ResolveRegion(ID3D12Resource* source, ID3D12Resource* dest,
                     const SceneFrameD3D12Resolve& resolve);
  // ResolveSubresource() of the whole of `source` into `dest`.
  void ResolveWhole(ID3D12Resource* source, ID3D12Resource* dest);
  void Barrier(ID3D12Resource* resource, D3D12_RESOURCE_STATES before,
               D3D12_RESOURCE_STATES after);
  void Copy(ID3D12Resource* source, ID3D12Resource* dest,
            const SceneFrameD3D12Copy& copy);
  // Reads back `floats` floats per texel of `target`, in COPY_SOURCE.
  bool Read(ID3D12Resource* target, const SceneFrameSurface& surface,
            UINT floats, std::vector<float>* texels);
  bool Submit() { return d3d12_.Submit(); }
  ID3D12GraphicsCommandList* list() { return d3d12_.list(); }

 private:
  d3d12_wine::Device d3d12_;
  Com<ID3D12RootSignature> root_;
  Com<ID3D12PipelineState> pipeline_;
  Com<ID3D12PipelineState> depth_pipeline_;
  Com<ID3D12PipelineState> multisample_pipeline_;
  Com<ID3D12DescriptorHeap> dsv_heap_;
};

bool D3D12Frame::Init() {
  if (!d3d12_.Init()) return false;

  D3D12_ROOT_PARAMETER parameter{};
  parameter.ParameterType = D3D12_ROOT_PARAMETER_TYPE_32BIT_CONSTANTS;
  parameter.Constants.ShaderRegister = 0;
  parameter.Constants.RegisterSpace = 0;
  parameter.Constants.Num32BitValues = kStripConstants;
  parameter.ShaderVisibility = D3D12_SHADER_VISIBILITY_ALL;
  D3D12_ROOT_SIGNATURE_DESC root{};
  root.NumParameters = 1;
  root.pParameters = &parameter;
  if (!d3d12_.CreateRootSignature(root, &root_)) return false;

  Com<ID3DBlob> vertex;
  Com<ID3DBlob> pixel;
  if (!d3d12_wine::Compile(kShaders, "strip.hlsl", "VSMain", "vs_5_0",
                           &vertex) ||
      !d3d12_wine::Compile(kShaders, "strip.hlsl", "PSMain", "ps_5_0",
                           &pixel)) {
    return false;
  }
  D3D12_GRAPHICS_PIPELINE_STATE_DESC pso =
      d3d12_wine::TrianglePipelineDesc(root_.get(), vertex.get(), pixel.get());
  D3D12_RENDER_TARGET_BLEND_DESC& blend = pso.BlendState.RenderTarget[0];
  blend.BlendEnable = TRUE;
  blend.SrcBlend = D3D12_BLEND_ONE;
  blend.DestBlend = D3D12_BLEND_ONE;
  blend.BlendOp = D3D12_BLEND_OP_ADD;
  blend.SrcBlendAlpha = D3D12_BLEND_ONE;
  blend.DestBlendAlpha = D3D12_BLEND_ONE;
  blend.BlendOpAlpha = D3D12_BLEND_OP_ADD;
  blend.LogicOp = D3D12_LOGIC_OP_NOOP;
  blend.RenderTargetWriteMask = D3D12_COLOR_WRITE_ENABLE_ALL;
  pso.NumRenderTargets = 1;
  pso.RTVFormats[0] = kFormat;
  if (!Succeeded(d3d12_.device()->CreateGraphicsPipelineState(
                     &pso, __uuidof(ID3D12PipelineState), pipeline_.put_void()),
                 "CreateGraphicsPipelineState")) {
    return false;
  }
  pso.SampleDesc.Count = 4;
  if (!Succeeded(d3d12_.device()->CreateGraphicsPipelineState(
                     &pso, __uuidof(ID3D12PipelineState),
                     multisample_pipeline_.put_void()),
                 "CreateGraphicsPipelineState (4 samples)")) {
    return false;
  }
  pso.SampleDesc.Count = 1;
  pso.DSVFormat = kDepthFormat;
  pso.DepthStencilState.DepthEnable = TRUE;
  pso.DepthStencilState.DepthWriteMask = D3D12_DEPTH_WRITE_MASK_ALL;
  pso.DepthStencilState.DepthFunc = D3D12_COMPARISON_FUNC_ALWAYS;
  if (!Succeeded(
          d3d12_.device()->CreateGraphicsPipelineState(
              &pso, __uuidof(ID3D12PipelineState), depth_pipeline_.put_void()),
          "CreateGraphicsPipelineState (depth)")) {
    return false;
  }

  D3D12_DESCRIPTOR_HEAP_DESC dsv_heap{};
  dsv_heap.Type = D3D12_DESCRIPTOR_HEAP_TYPE_DSV;
  dsv_heap.NumDescriptors = 1;
  return d3d12_.CreateRtvHeap(12) &&
         Succeeded(d3d12_.device()->CreateDescriptorHeap(
                       &dsv_heap, __uuidof(ID3D12DescriptorHeap),
                       dsv_heap_.put_void()),
                   "CreateDescriptorHeap (depth)") &&
         d3d12_.CreateList(pipeline_.get());
}

// A texture of the host size of `surface`, for a render target or a depth
// buffer.
D3D12_RESOURCE_DESC SurfaceTexture(const SceneFrameSurface& surface,
                                   DXGI_FORMAT format,
                                   D3D12_RESOURCE_FLAGS flags,
                                   UINT samples = 1) {
  return d3d12_wine::TextureDesc(surface.host_width, surface.host_height,
                                 format, flags, samples);
}

bool D3D12Frame::CreateTarget(const SceneFrameSurface& surface, UINT index,
                              Com<ID3D12Resource>* target, UINT samples) {
  return d3d12_.CreateTarget(
      SurfaceTexture(surface, kFormat, D3D12_RESOURCE_FLAG_ALLOW_RENDER_TARGET,
                     samples),
      index, target);
}

bool D3D12Frame::CreateDepth(const SceneFrameSurface& surface,
                             Com<ID3D12Resource>* depth) {
  D3D12_HEAP_PROPERTIES heap{};
  heap.Type = D3D12_HEAP_TYPE_DEFAULT;
  const D3D12_RESOURCE_DESC desc = SurfaceTexture(
      surface, kDepthFormat, D3D12_RESOURCE_FLAG_ALLOW_DEPTH_STENCIL);
  D3D12_CLEAR_VALUE clear{};
  clear.Format = kDepthFormat;
  if (!Succeeded(d3d12_.device()->CreateCommittedResource(
                     &heap, D3D12_HEAP_FLAG_NONE, &desc,
                     D3D12_RESOURCE_STATE_DEPTH_WRITE, &clear,
                     __uuidof(ID3D12Resource), depth->put_void()),
                 "CreateCommittedResource (depth)")) {
    return false;
  }
  d3d12_.device()->CreateDepthStencilView(
      depth->get(), nullptr, dsv_heap_->GetCPUDescriptorHandleForHeapStart());
  return true;
}

void D3D12Frame::Draw(UINT index, const std::vector<Strip>& strips,
                      bool with_depth, bool multisampled) {
  ID3D12GraphicsCommandList* list = d3d12_.list();
  const D3D12_CPU_DESCRIPTOR_HANDLE rtv = d3d12_.Rtv(index);
  const D3D12_CPU_DESCRIPTOR_HANDLE dsv =
      dsv_heap_->GetCPUDescriptorHandleForHeapStart();
  const float zero[4] = {0, 0, 0, 0};
  list->ClearRenderTargetView(rtv, zero, 0, nullptr);
  if (with_depth) {
    list->ClearDepthStencilView(dsv, D3D12_CLEAR_FLAG_DEPTH, 0.0f, 0, 0,
                                nullptr);
  }
  list->OMSetRenderTargets(1, &rtv, FALSE, with_depth ? &dsv : nullptr);
  list->SetGraphicsRootSignature(root_.get());
  list->SetPipelineState(with_depth     ? depth_pipeline_.get()
                         : multisampled ? multisample_pipeline_.get()
                                        : pipeline_.get());
  list->IASetPrimitiveTopology(D3D_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
  for (const Strip& strip : strips) {
    list->RSSetViewports(1, &strip.viewport);
    list->RSSetScissorRects(1, &strip.scissor);
    list->SetGraphicsRoot32BitConstants(0, kStripConstants, strip.constants, 0);
    list->DrawInstanced(3, 1, 0, 0);
  }
}

void D3D12Frame::ClearRects(UINT index, const float (&value)[4],
                            const std::vector<D3D12_RECT>& rects) {
  d3d12_.list()->ClearRenderTargetView(
      d3d12_.Rtv(index), value, static_cast<UINT>(rects.size()), rects.data());
}

bool D3D12Frame::ResolveRegion(ID3D12Resource* source, ID3D12Resource* dest,
                               const SceneFrameD3D12Resolve& resolve) {
  Com<ID3D12GraphicsCommandList1> list1;
  if (!Succeeded(d3d12_.list()->QueryInterface(
                     __uuidof(ID3D12GraphicsCommandList1), list1.put_void()),
                 "QueryInterface (ID3D12GraphicsCommandList1)")) {
    return false;
  }
  D3D12_RECT source_rect = resolve.source_rect;
  list1->ResolveSubresourceRegion(dest, 0, resolve.dest_x, resolve.dest_y,
                                  source, 0, &source_rect, kFormat,
                                  D3D12_RESOLVE_MODE_AVERAGE);
  return true;
}

void D3D12Frame::ResolveWhole(ID3D12Resource* source, ID3D12Resource* dest) {
  d3d12_.list()->ResolveSubresource(dest, 0, source, 0, kFormat);
}

void D3D12Frame::Barrier(ID3D12Resource* resource, D3D12_RESOURCE_STATES before,
                         D3D12_RESOURCE_STATES after) {
  d3d12_.Barrier(resource, before, after);
}

void D3D12Frame::Copy(ID3D12Resource* source, ID3D12Resource* dest,
                      const SceneFrameD3D12Copy& copy) {
  D3D12_TEXTURE_COPY_LOCATION from{};
  from.pResource = source;
  from.Type = D3D12_TEXTURE_COPY_TYPE_SUBRESOURCE_INDEX;
  from.SubresourceIndex = 0;
  D3D12_TEXTURE_COPY_LOCATION to{};
  to.pResource = dest;
  to.Type = D3D12_TEXTURE_COPY_TYPE_SUBRESOURCE_INDEX;
  to.SubresourceIndex = 0;
  d3d12_.list()->CopyTextureRegion(&to, copy.dest_x, copy.dest_y, 0, &from,
                                   &copy.source_box);
}

bool D3D12Frame::Read(ID3D12Resource* target, const SceneFrameSurface& surface,
                      UINT floats, std::vector<float>* texels) {
  const std::size_t row_floats = std::size_t{surface.host_width} * floats;
  texels->assign(row_floats * surface.host_height, 0);
  return d3d12_.ReadRows(target, surface.host_height,
                         row_floats * sizeof(float), texels->data());
}

// The clears and resolves of the frame, after its strips and copies; 0
// when every pixel is right, 1 otherwise. A ResolveSubresourceRegion() that
// leaves the destination untouched is reported as what the runtime did
// (the plan is then checked by the two-step resolve alone); any other
// wrong pixel fails.
int RunClearsAndResolves(D3D12Frame& d3d12, const SceneSurfaceMapping& frame,
                         const SceneFrameSurface& padded,
                         const SceneFrameSurface& colour) {
  constexpr UINT kPaddedCleared = 5;
  constexpr UINT kColourCleared = 6;
  constexpr UINT kMultisampled = 7;
  constexpr UINT kRegionResolved = 8;
  constexpr UINT kTwoStepResolved = 9;
  constexpr UINT kWholeResolved = 10;
  const float kCleared[4] = {-7.0f, -7.0f, -7.0f, -7.0f};
  // Guest rects with odd edges, one-pixel spans and the padding rows, some
  // reaching outside; the ones that collapse on the host are refused.
  const struct {
    const char* name;
    UINT index;
    const SceneFrameSurface* surface;
    std::vector<ScenePixelRect> rects;
  } clears[] = {
      {"colour",
       kColourCleared,
       &colour,
       {{1, 1, 4, 4},
        {3, 5, 1277, 17},
        {211, 300, 517, 317},
        {640, 357, 643, 363},
        {1279, 0, 1280, 720},
        {320, 500, 640, 620},
        {2, 1, 3, 2}}},
      {"padded",
       kPaddedCleared,
       &padded,
       {{0, 720, 640, 736},
        {700, 721, 1279, 735},
        {1, 600, 3, 736},
        {-3, 100, 9, 739},
        {3, 640, 4, 641}}},
  };
  Com<ID3D12Resource> cleared[2];
  Com<ID3D12Resource> multisampled;
  Com<ID3D12Resource> region_resolved;
  Com<ID3D12Resource> two_step_resolved;
  Com<ID3D12Resource> whole_resolved;
  for (std::size_t c = 0; c < 2; ++c) {
    if (!d3d12.CreateTarget(*clears[c].surface, clears[c].index, &cleared[c])) {
      return 1;
    }
  }
  if (!d3d12.CreateTarget(colour, kMultisampled, &multisampled, 4) ||
      !d3d12.CreateTarget(padded, kRegionResolved, &region_resolved) ||
      !d3d12.CreateTarget(padded, kTwoStepResolved, &two_step_resolved) ||
      !d3d12.CreateTarget(colour, kWholeResolved, &whole_resolved)) {
    return 1;
  }
  bool agree = true;
  const std::vector<Strip> padded_strips =
      MakeStrips(frame, padded, Clip::kBoth, &agree);
  const std::vector<Strip> colour_strips =
      MakeStrips(frame, colour, Clip::kBoth, &agree);
  if (!agree) return 1;

  std::vector<ScenePixelRect> accepted[2];
  // Kept until the list has run.
  std::vector<D3D12_RECT> host_rects[2];
  int refused = 0;
  for (std::size_t c = 0; c < 2; ++c) {
    const auto& clear = clears[c];
    std::vector<D3D12_RECT>& rects = host_rects[c];
    for (const ScenePixelRect& rect : clear.rects) {
      SceneFrameRefusal why = SceneFrameRefusal::kNotInApi;
      const std::optional<D3D12_RECT> host =
          MapSceneFrameD3D12ClearRect(frame, *clear.surface, rect, &why);
      if (!host.has_value()) {
        if (why != SceneFrameRefusal::kCollapses) {
          std::fprintf(stderr, "clear refused: %s\n",
                       std::string(SceneFrameRefusalText(why)).c_str());
          return 1;
        }
        ++refused;
        continue;
      }
      rects.push_back(*host);
      accepted[c].push_back(rect);
    }
    d3d12.Draw(clear.index,
               clear.surface == &padded ? padded_strips : colour_strips, false);
    d3d12.ClearRects(clear.index, kCleared, rects);
  }

  const GuestCopy moves[] = {
      {Rect(30, 600, 330, 690), 36, 606},
      {Rect(500, 10, 1200, 400), 500, 331},
  };
  std::vector<SceneFrameD3D12Resolve> plans;
  for (const GuestCopy& move : moves) {
    SceneFrameRefusal why = SceneFrameRefusal::kNotInApi;
    const std::optional<SceneFrameD3D12Resolve> plan =
        PlanSceneFrameD3D12Resolve(frame, colour, padded, move.rect,
                                   move.dest_x, move.dest_y, &why);
    if (!plan.has_value()) {
      std::fprintf(stderr, "resolve refused: %s\n",
                   std::string(SceneFrameRefusalText(why)).c_str());
      return 1;
    }
    plans.push_back(*plan);
  }
  d3d12.Draw(kMultisampled, colour_strips, false, true);
  d3d12.Draw(kRegionResolved, padded_strips, false);
  d3d12.Draw(kTwoStepResolved, padded_strips, false);
  const D3D12_RESOURCE_STATES rt = D3D12_RESOURCE_STATE_RENDER_TARGET;
  const D3D12_RESOURCE_STATES src = D3D12_RESOURCE_STATE_COPY_SOURCE;
  const D3D12_RESOURCE_STATES dst = D3D12_RESOURCE_STATE_COPY_DEST;
  const D3D12_RESOURCE_STATES resolve_src = D3D12_RESOURCE_STATE_RESOLVE_SOURCE;
  const D3D12_RESOURCE_STATES resolve_dst = D3D12_RESOURCE_STATE_RESOLVE_DEST;
  d3d12.Barrier(multisampled.get(), rt, resolve_src);
  d3d12.Barrier(region_resolved.get(), rt, resolve_dst);
  for (const SceneFrameD3D12Resolve& plan : plans) {
    if (!d3d12.ResolveRegion(multisampled.get(), region_resolved.get(), plan)) {
      return 1;
    }
  }
  // The same plan in two steps: the whole target resolved, then the plan's
  // rect copied to its position.
  d3d12.Barrier(whole_resolved.get(), rt, resolve_dst);
  d3d12.ResolveWhole(multisampled.get(), whole_resolved.get());
  d3d12.Barrier(whole_resolved.get(), resolve_dst, src);
  d3d12.Barrier(two_step_resolved.get(), rt, dst);
  for (const SceneFrameD3D12Resolve& plan : plans) {
    SceneFrameD3D12Copy copy;
    copy.dest_x = plan.dest_x;
    copy.dest_y = plan.dest_y;
    copy.source_box = {static_cast<UINT>(plan.source_rect.left),
                       static_cast<UINT>(plan.source_rect.top),
                       0,
                       static_cast<UINT>(plan.source_rect.right),
                       static_cast<UINT>(plan.source_rect.bottom),
                       1};
    d3d12.Copy(whole_resolved.get(), two_step_resolved.get(), copy);
  }
  d3d12.Barrier(two_step_resolved.get(), dst, src);
  d3d12.Barrier(region_resolved.get(), resolve_dst, src);
  d3d12.Barrier(cleared[0].get(), rt, src);
  d3d12.Barrier(cleared[1].get(), rt, src);
  if (!d3d12.Submit()) return 1;

  int status = 0;
  for (std::size_t c = 0; c < 2; ++c) {
    const SceneFrameSurface& surface = *clears[c].surface;
    std::vector<float> texels;
    if (!d3d12.Read(cleared[c].get(), surface, 4, &texels)) return 1;
    std::uint64_t cleared_pixels = 0;
    std::uint64_t wrong = 0;
    std::string first;
    for (std::uint32_t y = 0; y < surface.host_height; ++y) {
      for (std::uint32_t x = 0; x < surface.host_width; ++x) {
        const std::int64_t column = test::GuestPixelOwningHostPixel(
            x, frame.host_width, frame.guest_width);
        const std::int64_t row = test::GuestPixelOwningHostPixel(
            y, frame.host_height, frame.guest_height);
        bool owned = false;
        for (const ScenePixelRect& rect : accepted[c]) {
          owned = owned || (column >= rect.left && column < rect.right &&
                            row >= rect.top && row < rect.bottom);
        }
        const float* texel =
            &texels[(std::size_t{y} * surface.host_width + x) * 4];
        const bool is_cleared =
            texel[0] == kCleared[0] && texel[1] == kCleared[1] &&
            texel[2] == kCleared[2] && texel[3] == kCleared[3];
        const bool holds_owners =
            texel[0] == 1.0f && texel[1] == static_cast<float>(column) &&
            texel[2] == 1.0f && texel[3] == static_cast<float>(row);
        cleared_pixels += is_cleared ? 1u : 0u;
        if (owned ? is_cleared : holds_owners) continue;
        ++wrong;
        if (first.empty()) {
          first = "pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                  "): " + std::to_string(texel[0]) + ", " +
                  std::to_string(texel[1]) + ", " + std::to_string(texel[2]) +
                  ", " + std::to_string(texel[3]) + "; owners " +
                  std::to_string(column) + ", " + std::to_string(row) +
                  (owned ? ", in a rect" : ", in no rect");
        }
      }
    }
    std::printf(
        "%s target, ClearRenderTargetView with %zu mapped rects: %llu of %llu "
        "host pixels cleared, %llu not cleared exactly when their owner lies "
        "in a rect%s%s\n",
        clears[c].name, accepted[c].size(),
        static_cast<unsigned long long>(cleared_pixels),
        static_cast<unsigned long long>(std::uint64_t{surface.host_width} *
                                        surface.host_height),
        static_cast<unsigned long long>(wrong), first.empty() ? "" : ", first ",
        first.c_str());
    if (wrong != 0 || cleared_pixels == 0) status = 1;
  }
  std::printf("%d clear rects refused as collapsing\n", refused);
  if (refused != 2) status = 1;

  const std::vector<GuestCopy> planned(std::begin(moves), std::end(moves));
  const std::uint64_t pixels =
      std::uint64_t{padded.host_width} * padded.host_height;
  std::vector<float> texels;
  if (!d3d12.Read(two_step_resolved.get(), padded, 4, &texels)) return 1;
  std::uint64_t moved = 0;
  std::string first;
  std::uint64_t wrong =
      WrongPixels(texels, frame, padded, planned, &moved, &first);
  std::printf(
      "padded target, 2 resolves of the 4x colour target by "
      "ResolveSubresource and CopyTextureRegion as planned: %llu host pixels "
      "resolved, %llu of %llu not holding their owners%s%s\n",
      static_cast<unsigned long long>(moved),
      static_cast<unsigned long long>(wrong),
      static_cast<unsigned long long>(pixels), first.empty() ? "" : ", first ",
      first.c_str());
  if (wrong != 0 || moved == 0) status = 1;

  if (!d3d12.Read(region_resolved.get(), padded, 4, &texels)) return 1;
  moved = 0;
  first.clear();
  wrong = WrongPixels(texels, frame, padded, planned, &moved, &first);
  std::uint64_t unmoved = 0;
  std::string unused;
  const std::uint64_t untouched =
      WrongPixels(texels, frame, padded, {}, &unmoved, &unused);
  if (wrong == 0) {
    std::printf(
        "padded target, 2 resolves by ResolveSubresourceRegion as planned: "
        "%llu host pixels resolved, 0 of %llu not holding their owners\n",
        static_cast<unsigned long long>(moved),
        static_cast<unsigned long long>(pixels));
  } else if (untouched == 0) {
    std::printf(
        "padded target, 2 resolves by ResolveSubresourceRegion as planned: "
        "the runtime left all %llu host pixels as the strips drew them; it "
        "does not implement ResolveSubresourceRegion\n",
        static_cast<unsigned long long>(pixels));
  } else {
    std::printf(
        "padded target, 2 resolves by ResolveSubresourceRegion as planned: "
        "%llu of %llu host pixels not holding their owners, first %s\n",
        static_cast<unsigned long long>(wrong),
        static_cast<unsigned long long>(pixels), first.c_str());
    status = 1;
  }
  return status;
}

int Run() {
  const SceneSurfaceMapping frame{1280, 720, 853, 480};
  const std::optional<SceneFrameSurface> padded =
      MapSceneFrameSurface(frame, 1280, 736);
  const std::optional<SceneFrameSurface> colour =
      MapSceneFrameSurface(frame, 1280, 720);
  if (!padded.has_value() || !colour.has_value()) {
    std::fprintf(stderr, "the frame refused its surfaces\n");
    return 1;
  }

  // Whole periods of the frame (3 guest pixels at 2/3) on both axes: the
  // padded rows 720 to 736 into the colour target 18 rows up, and a rect of
  // the colour target 6 columns right and 6 rows down the padded one.
  struct Request {
    bool to_colour;
    GuestCopy guest;
  };
  const Request requests[] = {
      {true, {Rect(700, 720, 1000, 736), 700, 702}},
      {false, {Rect(30, 600, 330, 690), 36, 606}},
  };

  D3D12Frame d3d12;
  if (!d3d12.Init()) return 1;
  Com<ID3D12Resource> padded_target;
  Com<ID3D12Resource> colour_target;
  Com<ID3D12Resource> viewport_target;
  Com<ID3D12Resource> scissor_target;
  Com<ID3D12Resource> depth_owner_target;
  Com<ID3D12Resource> depth_target;
  if (!d3d12.CreateTarget(*padded, 0, &padded_target) ||
      !d3d12.CreateTarget(*colour, 1, &colour_target) ||
      !d3d12.CreateTarget(*padded, 2, &viewport_target) ||
      !d3d12.CreateTarget(*padded, 3, &scissor_target) ||
      !d3d12.CreateTarget(*padded, 4, &depth_owner_target) ||
      !d3d12.CreateDepth(*padded, &depth_target)) {
    return 1;
  }
  bool agree = true;
  const std::vector<Strip> padded_strips =
      MakeStrips(frame, *padded, Clip::kBoth, &agree);
  const std::vector<Strip> colour_strips =
      MakeStrips(frame, *colour, Clip::kBoth, &agree);
  const std::vector<Strip> viewport_strips =
      MakeStrips(frame, *padded, Clip::kViewport, &agree);
  const std::vector<Strip> scissor_strips =
      MakeStrips(frame, *padded, Clip::kScissor, &agree);
  const std::optional<std::vector<Strip>> depth_strips =
      MakeReversedDepthStrips(frame, *padded);
  if (!agree || !depth_strips.has_value()) {
    std::fprintf(stderr,
                 "a scissor was empty and its viewport not refused, or the "
                 "reverse\n");
    return 1;
  }
  d3d12.Draw(0, padded_strips, false);
  d3d12.Draw(1, colour_strips, false);
  d3d12.Draw(2, viewport_strips, false);
  d3d12.Draw(3, scissor_strips, false);
  d3d12.Draw(4, *depth_strips, true);

  // Into the padded and the colour target; none into the other two.
  std::vector<GuestCopy> moves[4];
  const D3D12_RESOURCE_STATES rt = D3D12_RESOURCE_STATE_RENDER_TARGET;
  const D3D12_RESOURCE_STATES src = D3D12_RESOURCE_STATE_COPY_SOURCE;
  const D3D12_RESOURCE_STATES dst = D3D12_RESOURCE_STATE_COPY_DEST;
  for (const Request& request : requests) {
    SceneFrameRefusal why = SceneFrameRefusal::kNotInApi;
    const std::optional<SceneFrameD3D12Copy> copy = PlanSceneFrameD3D12Copy(
        frame, request.to_colour ? *padded : *colour,
        request.to_colour ? *colour : *padded, request.guest.rect,
        request.guest.dest_x, request.guest.dest_y, &why);
    if (!copy.has_value()) {
      std::fprintf(stderr, "copy refused: %s\n",
                   std::string(SceneFrameRefusalText(why)).c_str());
      return 1;
    }
    ID3D12Resource* from =
        request.to_colour ? padded_target.get() : colour_target.get();
    ID3D12Resource* to =
        request.to_colour ? colour_target.get() : padded_target.get();
    d3d12.Barrier(from, rt, src);
    d3d12.Barrier(to, rt, dst);
    d3d12.Copy(from, to, *copy);
    d3d12.Barrier(from, src, rt);
    d3d12.Barrier(to, dst, rt);
    moves[request.to_colour ? 1 : 0].push_back(request.guest);
  }
  d3d12.Barrier(padded_target.get(), rt, src);
  d3d12.Barrier(colour_target.get(), rt, src);
  d3d12.Barrier(viewport_target.get(), rt, src);
  d3d12.Barrier(scissor_target.get(), rt, src);
  d3d12.Barrier(depth_owner_target.get(), rt, src);
  d3d12.Barrier(depth_target.get(), D3D12_RESOURCE_STATE_DEPTH_WRITE, src);
  if (!d3d12.Submit()) return 1;

  int status = 0;
  const struct {
    const char* name;
    const SceneFrameSurface* surface;
    ID3D12Resource* target;
    std::size_t strips;
  } targets[] = {
      {"padded", &*padded, padded_target.get(), padded_strips.size()},
      {"colour", &*colour, colour_target.get(), colour_strips.size()},
      {"padded (viewports alone)", &*padded, viewport_target.get(),
       viewport_strips.size()},
      {"padded (scissors alone)", &*padded, scissor_target.get(),
       scissor_strips.size()},
  };
  for (std::size_t t = 0; t < 4; ++t) {
    std::vector<float> texels;
    if (!d3d12.Read(targets[t].target, *targets[t].surface, 4, &texels)) {
      return 1;
    }
    std::uint64_t moved = 0;
    std::string first;
    const std::uint64_t wrong = WrongPixels(texels, frame, *targets[t].surface,
                                            moves[t], &moved, &first);
    std::printf(
        "%s target %ux%u of %ux%u: %zu strips, %llu host pixels copied, %llu "
        "of %llu not holding their owners%s%s\n",
        targets[t].name, targets[t].surface->host_width,
        targets[t].surface->host_height, targets[t].surface->guest_width,
        targets[t].surface->guest_height, targets[t].strips,
        static_cast<unsigned long long>(moved),
        static_cast<unsigned long long>(wrong),
        static_cast<unsigned long long>(
            std::uint64_t{targets[t].surface->host_width} *
            targets[t].surface->host_height),
        first.empty() ? "" : ", first ", first.c_str());
    if (wrong != 0 || (moved == 0) != moves[t].empty()) status = 1;
  }

  std::vector<float> owners;
  std::vector<float> depths;
  if (!d3d12.Read(depth_owner_target.get(), *padded, 4, &owners) ||
      !d3d12.Read(depth_target.get(), *padded, 1, &depths)) {
    return 1;
  }
  std::string first;
  const std::uint64_t wrong =
      WrongDepths(owners, depths, frame, *padded, &first);
  std::printf(
      "padded target, reversed depth range {1, 0}: %zu row strips, %llu of "
      "%llu host pixels without their owner row's depth%s%s\n",
      depth_strips->size(), static_cast<unsigned long long>(wrong),
      static_cast<unsigned long long>(std::uint64_t{padded->host_width} *
                                      padded->host_height),
      first.empty() ? "" : ", first ", first.c_str());
  if (wrong != 0) status = 1;
  if (RunClearsAndResolves(d3d12, frame, *padded, *colour) != 0) status = 1;
  return status;
}

}  // namespace
}  // namespace scene_resolution

int main() { return scene_resolution::Run(); }

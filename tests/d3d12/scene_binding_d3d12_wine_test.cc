// SPDX-License-Identifier: MIT

// SrSceneResolution bound as examples/binding_d3d12.h binds it, on a real
// D3D12 runtime: Wine's d3d12.dll over Vulkan on lavapipe. Two frames of
// two mappings each get a record from MakeSceneResolutionConstants() with
// all sixteen grids set, in slots 0 and 1 of one upload buffer at the
// example's stride, each bound by the example's root constant-buffer view
// at its slot's address. A pixel shader that
// declares the patch's own preamble (kSceneResolutionPreamble), compiled by
// D3DCompile() at ps_5_0, writes into a 17 x 1 float target the pixel scale
// and into a uint target the reserved pair (pixel 0) and grid k (pixel
// 1 + k). Read back, every value must be the record's, bit for bit.
//
// This Wine's compiler drops a register space at ps_5_0 (with "Unsupported
// register reservation syntax", and the buffer lands at b0 in space 0) and
// has no ps_5_1, so the test compiles the preamble's register(b6, space4) as
// register(b6), and its root parameters take RegisterSpace 0; it says so in
// its output. A renderer's SM 5.1 compiler keeps space 4, which the
// example's parameters name. The example's descriptor-table alternative
// is not drawn: this Wine's d3d12 refused the shader-visible CBV heap's
// handle in SetGraphicsRootDescriptorTable() ("Invalid heap for base
// descriptor") and left the table unbound, as tried here.
//
// Prints one line per frame and exits with 0 when every value is right, 1
// when one is not or a D3D12 call fails (saying which).

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <d3d12.h>
#include <windows.h>

#include "examples/binding_d3d12.h"
#include "scene_mapping/scene_mapping.h"
#include "scene_mapping/scene_resolution_constants.h"
#include "shader_patch/scene_resolution_contract.h"
#include "tests/d3d12/d3d12_wine_support.h"

namespace scene_resolution {
namespace {

namespace ex = binding_d3d12_example;

constexpr DXGI_FORMAT kScaleFormat = DXGI_FORMAT_R32G32B32A32_FLOAT;
constexpr DXGI_FORMAT kGridFormat = DXGI_FORMAT_R32G32B32A32_UINT;
constexpr UINT kWidth = 1 + kSceneTextureGridCount;
constexpr std::uint32_t kFrames = 2;

// One triangle over the whole viewport.
constexpr char kVertexShader[] = R"(
float4 VSMain(uint id : SV_VertexID) : SV_Position
{
    float2 corner = float2(id == 1, id == 2);
    return float4(corner * 4.0 - 1.0, 0.0, 1.0);
}
)";

// The preamble with its register clause as this compiler honours it, or
// nothing when the preamble has no register(b6, space4).
std::optional<std::string> PreambleAtSpaceZero() {
  const std::string reg = std::to_string(kSceneResolutionRegister);
  const std::string with_space = "register(b" + reg + ", space" +
                                 std::to_string(kSceneResolutionRegisterSpace) +
                                 ")";
  std::string text(kSceneResolutionPreamble);
  const std::size_t at = text.find(with_space);
  if (at == std::string::npos) return std::nullopt;
  return text.replace(at, with_space.size(), "register(b" + reg + ")");
}

// The pixel shader: the preamble, then pixel 0 writes the scale and the
// reserved pair, pixel 1 + k the scale and grid k. Each grid is read by a
// constant index and assigned inside an if, since this compiler refuses a
// dynamic index into the array and drops a return inside an if.
std::string PixelShader(const std::string& preamble) {
  std::string text = preamble +
                     "struct Output\n"
                     "{\n"
                     "    float4 scale : SV_Target0;\n"
                     "    uint4 grid : SV_Target1;\n"
                     "};\n"
                     "Output PSMain(float4 position : SV_Position)\n"
                     "{\n"
                     "    Output o;\n"
                     "    uint x = uint(position.x);\n"
                     "    o.scale = float4(g_SrScenePixelScale, 0.0, 0.0);\n"
                     "    o.grid = uint4(g_SrSceneReserved, 0, 0);\n";
  for (std::uint32_t k = 0; k < kSceneTextureGridCount; ++k) {
    text += "    if (x == " + std::to_string(1 + k) +
            ")\n        o.grid = g_SrSceneTextureGrids[" + std::to_string(k) +
            "];\n";
  }
  return text + "    return o;\n}\n";
}

using d3d12_wine::BufferDesc;
using d3d12_wine::Com;
using d3d12_wine::Compile;
using d3d12_wine::Succeeded;

class BindingTest {
 public:
  bool Init();
  // The ring of `records`, one per slot at the example's stride.
  bool CreateRing(const std::vector<SceneResolutionConstants>& records);
  // Targets 2 * frame (scale) and 2 * frame + 1 (grids).
  bool CreateTargets(std::uint32_t frame);
  // Draws frame `frame` with its record bound by the root CBV.
  void Draw(std::uint32_t frame);
  bool Submit();
  bool Read(std::uint32_t target, std::vector<std::uint32_t>* texels);

 private:
  // The example's root CBV alone, in space 0 for this compiler, and the
  // pipeline state.
  bool CreatePipeline();

  d3d12_wine::Device d3d12_;
  Com<ID3D12RootSignature> root_;
  Com<ID3D12PipelineState> pipeline_;
  Com<ID3D12Resource> ring_;
  Com<ID3D12Resource> targets_[2 * kFrames];
  Com<ID3DBlob> vertex_;
  Com<ID3DBlob> pixel_;
};

bool BindingTest::Init() {
  const std::optional<std::string> preamble = PreambleAtSpaceZero();
  if (!preamble) {
    std::fprintf(stderr,
                 "kSceneResolutionPreamble has no register(b%u, "
                 "space%u)\n",
                 static_cast<unsigned>(kSceneResolutionRegister),
                 static_cast<unsigned>(kSceneResolutionRegisterSpace));
    return false;
  }
  return Compile(kVertexShader, "binding.hlsl", "VSMain", "vs_5_0", &vertex_) &&
         Compile(PixelShader(*preamble), "binding.hlsl", "PSMain", "ps_5_0",
                 &pixel_) &&
         d3d12_.Init() && d3d12_.CreateRtvHeap(2 * kFrames) &&
         CreatePipeline() && d3d12_.CreateList(nullptr);
}

bool BindingTest::CreatePipeline() {
  D3D12_ROOT_PARAMETER parameter =
      ex::SceneResolutionRootCbv(D3D12_SHADER_VISIBILITY_PIXEL);
  parameter.Descriptor.RegisterSpace = 0;
  D3D12_ROOT_SIGNATURE_DESC desc{};
  desc.NumParameters = 1;
  desc.pParameters = &parameter;
  if (!d3d12_.CreateRootSignature(desc, &root_)) return false;
  D3D12_GRAPHICS_PIPELINE_STATE_DESC pso = d3d12_wine::TrianglePipelineDesc(
      root_.get(), vertex_.get(), pixel_.get());
  for (UINT t = 0; t < 2; ++t) {
    pso.BlendState.RenderTarget[t].LogicOp = D3D12_LOGIC_OP_NOOP;
    pso.BlendState.RenderTarget[t].RenderTargetWriteMask =
        D3D12_COLOR_WRITE_ENABLE_ALL;
  }
  pso.NumRenderTargets = 2;
  pso.RTVFormats[0] = kScaleFormat;
  pso.RTVFormats[1] = kGridFormat;
  return Succeeded(
      d3d12_.device()->CreateGraphicsPipelineState(
          &pso, __uuidof(ID3D12PipelineState), pipeline_.put_void()),
      "CreateGraphicsPipelineState");
}

bool BindingTest::CreateRing(
    const std::vector<SceneResolutionConstants>& records) {
  const auto frames = static_cast<std::uint32_t>(records.size());
  D3D12_HEAP_PROPERTIES heap{};
  heap.Type = D3D12_HEAP_TYPE_UPLOAD;
  const D3D12_RESOURCE_DESC desc =
      BufferDesc(ex::SceneConstantsStride() * frames);
  if (!Succeeded(d3d12_.device()->CreateCommittedResource(
                     &heap, D3D12_HEAP_FLAG_NONE, &desc,
                     D3D12_RESOURCE_STATE_GENERIC_READ, nullptr,
                     __uuidof(ID3D12Resource), ring_.put_void()),
                 "CreateCommittedResource (ring)")) {
    return false;
  }
  void* mapped = nullptr;
  if (!Succeeded(ring_->Map(0, nullptr, &mapped), "Map (ring)")) return false;
  // Bytes between the records that a wrong offset would read.
  std::memset(mapped, 0xA5, static_cast<std::size_t>(desc.Width));
  for (std::uint32_t k = 0; k < frames; ++k) {
    ex::UploadSceneConstants(mapped, k, frames, records[k]);
  }
  ring_->Unmap(0, nullptr);
  return true;
}

bool BindingTest::CreateTargets(std::uint32_t frame) {
  for (UINT t = 0; t < 2; ++t) {
    const UINT index = 2 * frame + t;
    if (!d3d12_.CreateTarget(d3d12_wine::TextureDesc(
                                 kWidth, 1, t == 0 ? kScaleFormat : kGridFormat,
                                 D3D12_RESOURCE_FLAG_ALLOW_RENDER_TARGET),
                             index, &targets_[index])) {
      return false;
    }
  }
  return true;
}

void BindingTest::Draw(std::uint32_t frame) {
  ID3D12GraphicsCommandList* list = d3d12_.list();
  const D3D12_CPU_DESCRIPTOR_HANDLE rtvs[2] = {d3d12_.Rtv(2 * frame),
                                               d3d12_.Rtv(2 * frame + 1)};
  const float zero[4] = {0, 0, 0, 0};
  list->ClearRenderTargetView(rtvs[0], zero, 0, nullptr);
  list->ClearRenderTargetView(rtvs[1], zero, 0, nullptr);
  list->OMSetRenderTargets(2, rtvs, FALSE, nullptr);
  list->SetGraphicsRootSignature(root_.get());
  list->SetPipelineState(pipeline_.get());
  ex::BindSceneConstants(list, 0, ring_->GetGPUVirtualAddress(), frame,
                         kFrames);
  const D3D12_VIEWPORT viewport{0, 0, static_cast<float>(kWidth), 1, 0, 1};
  const D3D12_RECT scissor{0, 0, static_cast<LONG>(kWidth), 1};
  list->RSSetViewports(1, &viewport);
  list->RSSetScissorRects(1, &scissor);
  list->IASetPrimitiveTopology(D3D_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
  list->DrawInstanced(3, 1, 0, 0);
  for (UINT t = 0; t < 2; ++t) {
    d3d12_.Barrier(targets_[2 * frame + t].get(),
                   D3D12_RESOURCE_STATE_RENDER_TARGET,
                   D3D12_RESOURCE_STATE_COPY_SOURCE);
  }
}

bool BindingTest::Submit() { return d3d12_.Submit(); }

// Reads target `target` (in COPY_SOURCE) back as 32-bit words, four per
// texel.
bool BindingTest::Read(std::uint32_t target,
                       std::vector<std::uint32_t>* texels) {
  texels->assign(std::size_t{kWidth} * 4, 0);
  return d3d12_.ReadRows(targets_[target].get(), 1,
                         texels->size() * sizeof(std::uint32_t),
                         texels->data());
}

std::uint32_t Bits(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof(bits));
  return bits;
}

// Counts the record's values that frame `frame`'s two targets do not hold:
// the scale in every pixel, the reserved pair with z and w zero in pixel 0,
// grid k in pixel 1 + k; `checked` counts the record's values.
std::uint32_t WrongValues(const SceneResolutionConstants& record,
                          const std::vector<std::uint32_t>& scale,
                          const std::vector<std::uint32_t>& grids,
                          std::uint32_t* checked, std::string* first) {
  std::uint32_t wrong = 0;
  const auto check = [&](const std::string& what, std::uint32_t got,
                         std::uint32_t want) {
    if (got == want) return;
    if (wrong++ == 0) {
      char values[64];
      std::snprintf(values, sizeof(values), ": got 0x%08x, want 0x%08x",
                    static_cast<unsigned>(got), static_cast<unsigned>(want));
      *first = what + values;
    }
  };
  // A scale component counts once, wrong when any pixel's differs.
  for (std::uint32_t c = 0; c < 2; ++c) {
    std::uint32_t x = 0;
    while (x + 1 < kWidth && scale[4 * x + c] == Bits(record.pixel_scale[c])) {
      ++x;
    }
    check("pixel scale " + std::string(c == 0 ? "x" : "y") + " at pixel " +
              std::to_string(x),
          scale[4 * x + c], Bits(record.pixel_scale[c]));
  }
  check("reserved x", grids[0], record.reserved[0]);
  check("reserved y", grids[1], record.reserved[1]);
  check("pixel 0 z", grids[2], 0);
  check("pixel 0 w", grids[3], 0);
  *checked = 4;  // the scale and the reserved pair
  for (std::uint32_t k = 0; k < kSceneTextureGridCount; ++k) {
    for (std::uint32_t c = 0; c < 4; ++c) {
      check("grid " + std::to_string(k) + " component " + std::to_string(c),
            grids[4 * (1 + k) + c], record.texture_grids[k][c]);
    }
    *checked += 4;
  }
  return wrong;
}

int Run() {
  std::printf(
      "SrSceneResolution compiled at register(b%u) and bound at "
      "RegisterSpace 0, not space %u: this Wine's D3DCompile drops a "
      "register space at ps_5_0 and has no ps_5_1; the bytes and packing "
      "of the record are what is tested\n",
      static_cast<unsigned>(kSceneResolutionRegister),
      static_cast<unsigned>(kSceneResolutionRegisterSpace));
  const SceneSurfaceMapping mappings[kFrames] = {{1280, 720, 853, 480},
                                                 {1920, 1080, 1279, 719}};
  std::vector<SceneResolutionConstants> records;
  for (std::uint32_t k = 0; k < kFrames; ++k) {
    std::optional<SceneResolutionConstants> record =
        MakeSceneResolutionConstants(mappings[k]);
    for (std::uint32_t g = 0; record && g < kSceneTextureGridCount; ++g) {
      record = SetSceneTextureGrid(*record, g, 100 + 37 * g + 1000 * k,
                                   50 + 11 * g + 2000 * k);
    }
    if (!record) {
      std::fprintf(stderr, "no record for frame %u\n", k);
      return 1;
    }
    records.push_back(*record);
  }
  BindingTest test;
  if (!test.Init() || !test.CreateRing(records)) return 1;
  for (std::uint32_t k = 0; k < kFrames; ++k) {
    if (!test.CreateTargets(k)) return 1;
    test.Draw(k);
  }
  if (!test.Submit()) return 1;
  int status = 0;
  for (std::uint32_t k = 0; k < kFrames; ++k) {
    std::vector<std::uint32_t> scale;
    std::vector<std::uint32_t> grids;
    if (!test.Read(2 * k, &scale) || !test.Read(2 * k + 1, &grids)) return 1;
    std::uint32_t checked = 0;
    std::string first;
    const std::uint32_t wrong =
        WrongValues(records[k], scale, grids, &checked, &first);
    std::printf(
        "frame %u, %ux%u on %ux%u, record at ring + %llu: %u of "
        "%u values not the record's%s%s\n",
        k, mappings[k].guest_width, mappings[k].guest_height,
        mappings[k].host_width, mappings[k].host_height,
        static_cast<unsigned long long>(ex::SceneConstantsOffset(k, kFrames)),
        wrong, checked, first.empty() ? "" : ", first ", first.c_str());
    if (wrong != 0) status = 1;
  }
  return status;
}

}  // namespace
}  // namespace scene_resolution

int main() { return scene_resolution::Run(); }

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
#include <d3dcompiler.h>
#include <windows.h>

#include "examples/binding_d3d12.h"
#include "scene_mapping/scene_mapping.h"
#include "scene_mapping/scene_resolution_constants.h"
#include "shader_patch/scene_resolution_contract.h"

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

// Holds a COM pointer and releases it.
template <typename T>
class Com {
 public:
  Com() = default;
  Com(const Com&) = delete;
  Com& operator=(const Com&) = delete;
  ~Com() {
    if (p_ != nullptr) p_->Release();
  }
  T* operator->() const { return p_; }
  T* get() const { return p_; }
  T** put() { return &p_; }
  void** put_void() { return reinterpret_cast<void**>(&p_); }

 private:
  T* p_ = nullptr;
};

bool Succeeded(HRESULT hr, const char* what) {
  if (SUCCEEDED(hr)) return true;
  std::fprintf(stderr, "%s failed: HRESULT 0x%08lx\n", what,
               static_cast<unsigned long>(hr));
  return false;
}

bool Compile(const std::string& source, const char* entry, const char* profile,
             Com<ID3DBlob>* code) {
  Com<ID3DBlob> errors;
  const HRESULT hr =
      D3DCompile(source.data(), source.size(), "binding.hlsl", nullptr, nullptr,
                 entry, profile, 0, 0, code->put(), errors.put());
  if (FAILED(hr)) {
    std::fprintf(stderr, "D3DCompile(%s, %s) failed: HRESULT 0x%08lx %s\n",
                 entry, profile, static_cast<unsigned long>(hr),
                 errors.get() != nullptr
                     ? static_cast<const char*>(errors->GetBufferPointer())
                     : "");
    return false;
  }
  return true;
}

D3D12_RESOURCE_DESC BufferDesc(UINT64 size) {
  D3D12_RESOURCE_DESC desc{};
  desc.Dimension = D3D12_RESOURCE_DIMENSION_BUFFER;
  desc.Width = size;
  desc.Height = 1;
  desc.DepthOrArraySize = 1;
  desc.MipLevels = 1;
  desc.SampleDesc.Count = 1;
  desc.Layout = D3D12_TEXTURE_LAYOUT_ROW_MAJOR;
  return desc;
}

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

  Com<ID3D12Device> device_;
  Com<ID3D12CommandQueue> queue_;
  Com<ID3D12CommandAllocator> allocator_;
  Com<ID3D12GraphicsCommandList> list_;
  Com<ID3D12DescriptorHeap> rtv_heap_;
  Com<ID3D12RootSignature> root_;
  Com<ID3D12PipelineState> pipeline_;
  Com<ID3D12Resource> ring_;
  Com<ID3D12Resource> targets_[2 * kFrames];
  Com<ID3D12Fence> fence_;
  Com<ID3DBlob> vertex_;
  Com<ID3DBlob> pixel_;
  UINT64 fence_value_ = 0;
  UINT rtv_size_ = 0;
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
  if (!Compile(kVertexShader, "VSMain", "vs_5_0", &vertex_) ||
      !Compile(PixelShader(*preamble), "PSMain", "ps_5_0", &pixel_)) {
    return false;
  }
  D3D12_COMMAND_QUEUE_DESC queue{};
  queue.Type = D3D12_COMMAND_LIST_TYPE_DIRECT;
  D3D12_DESCRIPTOR_HEAP_DESC rtv_heap{};
  rtv_heap.Type = D3D12_DESCRIPTOR_HEAP_TYPE_RTV;
  rtv_heap.NumDescriptors = 2 * kFrames;
  if (!Succeeded(D3D12CreateDevice(nullptr, D3D_FEATURE_LEVEL_11_0,
                                   __uuidof(ID3D12Device), device_.put_void()),
                 "D3D12CreateDevice") ||
      !Succeeded(device_->CreateCommandQueue(
                     &queue, __uuidof(ID3D12CommandQueue), queue_.put_void()),
                 "CreateCommandQueue") ||
      !Succeeded(device_->CreateCommandAllocator(
                     D3D12_COMMAND_LIST_TYPE_DIRECT,
                     __uuidof(ID3D12CommandAllocator), allocator_.put_void()),
                 "CreateCommandAllocator") ||
      !Succeeded(device_->CreateFence(0, D3D12_FENCE_FLAG_NONE,
                                      __uuidof(ID3D12Fence), fence_.put_void()),
                 "CreateFence") ||
      !Succeeded(
          device_->CreateDescriptorHeap(
              &rtv_heap, __uuidof(ID3D12DescriptorHeap), rtv_heap_.put_void()),
          "CreateDescriptorHeap (RTV)")) {
    return false;
  }
  rtv_size_ =
      device_->GetDescriptorHandleIncrementSize(D3D12_DESCRIPTOR_HEAP_TYPE_RTV);
  return CreatePipeline() &&
         Succeeded(
             device_->CreateCommandList(
                 0, D3D12_COMMAND_LIST_TYPE_DIRECT, allocator_.get(), nullptr,
                 __uuidof(ID3D12GraphicsCommandList), list_.put_void()),
             "CreateCommandList");
}

bool BindingTest::CreatePipeline() {
  D3D12_ROOT_PARAMETER parameter =
      ex::SceneResolutionRootCbv(D3D12_SHADER_VISIBILITY_PIXEL);
  parameter.Descriptor.RegisterSpace = 0;
  D3D12_ROOT_SIGNATURE_DESC desc{};
  desc.NumParameters = 1;
  desc.pParameters = &parameter;
  Com<ID3DBlob> serialized;
  Com<ID3DBlob> errors;
  if (!Succeeded(
          D3D12SerializeRootSignature(&desc, D3D_ROOT_SIGNATURE_VERSION_1,
                                      serialized.put(), errors.put()),
          "D3D12SerializeRootSignature") ||
      !Succeeded(device_->CreateRootSignature(0, serialized->GetBufferPointer(),
                                              serialized->GetBufferSize(),
                                              __uuidof(ID3D12RootSignature),
                                              root_.put_void()),
                 "CreateRootSignature")) {
    return false;
  }
  D3D12_GRAPHICS_PIPELINE_STATE_DESC pso{};
  pso.pRootSignature = root_.get();
  pso.VS = {vertex_->GetBufferPointer(), vertex_->GetBufferSize()};
  pso.PS = {pixel_->GetBufferPointer(), pixel_->GetBufferSize()};
  for (UINT t = 0; t < 2; ++t) {
    pso.BlendState.RenderTarget[t].LogicOp = D3D12_LOGIC_OP_NOOP;
    pso.BlendState.RenderTarget[t].RenderTargetWriteMask =
        D3D12_COLOR_WRITE_ENABLE_ALL;
  }
  pso.SampleMask = UINT_MAX;
  pso.RasterizerState.FillMode = D3D12_FILL_MODE_SOLID;
  pso.RasterizerState.CullMode = D3D12_CULL_MODE_NONE;
  pso.RasterizerState.DepthClipEnable = TRUE;
  pso.PrimitiveTopologyType = D3D12_PRIMITIVE_TOPOLOGY_TYPE_TRIANGLE;
  pso.NumRenderTargets = 2;
  pso.RTVFormats[0] = kScaleFormat;
  pso.RTVFormats[1] = kGridFormat;
  pso.SampleDesc.Count = 1;
  return Succeeded(
      device_->CreateGraphicsPipelineState(&pso, __uuidof(ID3D12PipelineState),
                                           pipeline_.put_void()),
      "CreateGraphicsPipelineState");
}

bool BindingTest::CreateRing(
    const std::vector<SceneResolutionConstants>& records) {
  const auto frames = static_cast<std::uint32_t>(records.size());
  D3D12_HEAP_PROPERTIES heap{};
  heap.Type = D3D12_HEAP_TYPE_UPLOAD;
  const D3D12_RESOURCE_DESC desc =
      BufferDesc(ex::SceneConstantsStride() * frames);
  if (!Succeeded(device_->CreateCommittedResource(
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
    const DXGI_FORMAT format = t == 0 ? kScaleFormat : kGridFormat;
    D3D12_HEAP_PROPERTIES heap{};
    heap.Type = D3D12_HEAP_TYPE_DEFAULT;
    D3D12_RESOURCE_DESC desc{};
    desc.Dimension = D3D12_RESOURCE_DIMENSION_TEXTURE2D;
    desc.Width = kWidth;
    desc.Height = 1;
    desc.DepthOrArraySize = 1;
    desc.MipLevels = 1;
    desc.Format = format;
    desc.SampleDesc.Count = 1;
    desc.Flags = D3D12_RESOURCE_FLAG_ALLOW_RENDER_TARGET;
    D3D12_CLEAR_VALUE clear{};
    clear.Format = format;
    if (!Succeeded(device_->CreateCommittedResource(
                       &heap, D3D12_HEAP_FLAG_NONE, &desc,
                       D3D12_RESOURCE_STATE_RENDER_TARGET, &clear,
                       __uuidof(ID3D12Resource), targets_[index].put_void()),
                   "CreateCommittedResource (target)")) {
      return false;
    }
    D3D12_CPU_DESCRIPTOR_HANDLE rtv =
        rtv_heap_->GetCPUDescriptorHandleForHeapStart();
    rtv.ptr += SIZE_T{index} * rtv_size_;
    device_->CreateRenderTargetView(targets_[index].get(), nullptr, rtv);
  }
  return true;
}

void BindingTest::Draw(std::uint32_t frame) {
  D3D12_CPU_DESCRIPTOR_HANDLE rtvs[2] = {
      rtv_heap_->GetCPUDescriptorHandleForHeapStart(),
      rtv_heap_->GetCPUDescriptorHandleForHeapStart()};
  rtvs[0].ptr += SIZE_T{2 * frame} * rtv_size_;
  rtvs[1].ptr += SIZE_T{2 * frame + 1} * rtv_size_;
  const float zero[4] = {0, 0, 0, 0};
  list_->ClearRenderTargetView(rtvs[0], zero, 0, nullptr);
  list_->ClearRenderTargetView(rtvs[1], zero, 0, nullptr);
  list_->OMSetRenderTargets(2, rtvs, FALSE, nullptr);
  list_->SetGraphicsRootSignature(root_.get());
  list_->SetPipelineState(pipeline_.get());
  ex::BindSceneConstants(list_.get(), 0, ring_->GetGPUVirtualAddress(), frame,
                         kFrames);
  const D3D12_VIEWPORT viewport{0, 0, static_cast<float>(kWidth), 1, 0, 1};
  const D3D12_RECT scissor{0, 0, static_cast<LONG>(kWidth), 1};
  list_->RSSetViewports(1, &viewport);
  list_->RSSetScissorRects(1, &scissor);
  list_->IASetPrimitiveTopology(D3D_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
  list_->DrawInstanced(3, 1, 0, 0);
  for (UINT t = 0; t < 2; ++t) {
    D3D12_RESOURCE_BARRIER barrier{};
    barrier.Type = D3D12_RESOURCE_BARRIER_TYPE_TRANSITION;
    barrier.Transition.pResource = targets_[2 * frame + t].get();
    barrier.Transition.Subresource = D3D12_RESOURCE_BARRIER_ALL_SUBRESOURCES;
    barrier.Transition.StateBefore = D3D12_RESOURCE_STATE_RENDER_TARGET;
    barrier.Transition.StateAfter = D3D12_RESOURCE_STATE_COPY_SOURCE;
    list_->ResourceBarrier(1, &barrier);
  }
}

bool BindingTest::Submit() {
  if (!Succeeded(list_->Close(), "Close")) return false;
  ID3D12CommandList* lists[] = {list_.get()};
  queue_->ExecuteCommandLists(1, lists);
  ++fence_value_;
  if (!Succeeded(queue_->Signal(fence_.get(), fence_value_), "Signal")) {
    return false;
  }
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (event == nullptr) {
    std::fprintf(stderr, "CreateEvent failed\n");
    return false;
  }
  const bool done = Succeeded(fence_->SetEventOnCompletion(fence_value_, event),
                              "SetEventOnCompletion") &&
                    WaitForSingleObject(event, 60000) == WAIT_OBJECT_0;
  CloseHandle(event);
  if (!done) {
    std::fprintf(stderr, "the frame did not complete\n");
    return false;
  }
  return Succeeded(allocator_->Reset(), "Reset (allocator)") &&
         Succeeded(list_->Reset(allocator_.get(), nullptr), "Reset (list)");
}

// Reads target `target` (in COPY_SOURCE) back as 32-bit words, four per
// texel.
bool BindingTest::Read(std::uint32_t target,
                       std::vector<std::uint32_t>* texels) {
  const D3D12_RESOURCE_DESC desc = targets_[target]->GetDesc();
  D3D12_PLACED_SUBRESOURCE_FOOTPRINT footprint{};
  UINT64 size = 0;
  device_->GetCopyableFootprints(&desc, 0, 1, 0, &footprint, nullptr, nullptr,
                                 &size);
  D3D12_HEAP_PROPERTIES heap{};
  heap.Type = D3D12_HEAP_TYPE_READBACK;
  const D3D12_RESOURCE_DESC buffer = BufferDesc(size);
  Com<ID3D12Resource> readback;
  if (!Succeeded(device_->CreateCommittedResource(
                     &heap, D3D12_HEAP_FLAG_NONE, &buffer,
                     D3D12_RESOURCE_STATE_COPY_DEST, nullptr,
                     __uuidof(ID3D12Resource), readback.put_void()),
                 "CreateCommittedResource (readback)")) {
    return false;
  }
  D3D12_TEXTURE_COPY_LOCATION from{};
  from.pResource = targets_[target].get();
  from.Type = D3D12_TEXTURE_COPY_TYPE_SUBRESOURCE_INDEX;
  D3D12_TEXTURE_COPY_LOCATION to{};
  to.pResource = readback.get();
  to.Type = D3D12_TEXTURE_COPY_TYPE_PLACED_FOOTPRINT;
  to.PlacedFootprint = footprint;
  list_->CopyTextureRegion(&to, 0, 0, 0, &from, nullptr);
  if (!Submit()) return false;
  void* mapped = nullptr;
  if (!Succeeded(readback->Map(0, nullptr, &mapped), "Map (readback)")) {
    return false;
  }
  texels->assign(std::size_t{kWidth} * 4, 0);
  std::memcpy(texels->data(),
              static_cast<const unsigned char*>(mapped) + footprint.Offset,
              texels->size() * sizeof(std::uint32_t));
  readback->Unmap(0, nullptr);
  return true;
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

// SPDX-License-Identifier: MIT

#include "tests/d3d12/d3d12_wine_support.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace scene_resolution::d3d12_wine {

// Drives one D3D12 device through a linear test: set up, record, submit, wait, read back. Device's
// creation calls fill its members in dependency order, drawing and Barrier() record into the
// single open list, and ReadRows() adds a copy and goes through Submit(). The list and its one
// allocator are reused, so Submit() waits on the fence before resetting them. Succeeded() turns
// each HRESULT into a bool, which lets calls be chained with && and stop at the first failure.
bool Succeeded(HRESULT hr, const char* what) {
  if (SUCCEEDED(hr)) return true;
  std::fprintf(stderr, "%s failed: HRESULT 0x%08lx\n", what,
               static_cast<unsigned long>(hr));
  return false;
}

// `code` should be empty on entry, because put() exposes the pointer without releasing what it
// already holds.
bool Compile(std::string_view source, const char* file, const char* entry,
             const char* profile, Com<ID3DBlob>* code) {
  Com<ID3DBlob> errors;
  const HRESULT hr =
      D3DCompile(source.data(), source.size(), file, nullptr, nullptr, entry,
                 profile, 0, 0, code->put(), errors.put());
  if (FAILED(hr)) {
    // The message blob can be null on failure, and printing a null string with %s is undefined.
    std::fprintf(stderr, "D3DCompile(%s, %s) failed: HRESULT 0x%08lx %s\n",
                 entry, profile, static_cast<unsigned long>(hr),
                 errors.get() != nullptr
                     ? static_cast<const char*>(errors->GetBufferPointer())
                     : "");
    return false;
  }
  return true;
}

// D3D12 demands these fixed values for a buffer: height, depth, mip levels and sample count of 1,
// and row-major layout. The zeroed format is DXGI_FORMAT_UNKNOWN, which buffers also require.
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

D3D12_RESOURCE_DESC TextureDesc(UINT64 width, UINT height, DXGI_FORMAT format,
                                D3D12_RESOURCE_FLAGS flags, UINT samples) {
  // The single array slice and single mip level carry over from the buffer description; the fields
  // that differ are overwritten below.
  D3D12_RESOURCE_DESC desc = BufferDesc(width);
  desc.Dimension = D3D12_RESOURCE_DIMENSION_TEXTURE2D;
  desc.Height = height;
  desc.Format = format;
  desc.SampleDesc.Count = samples;
  desc.Layout = D3D12_TEXTURE_LAYOUT_UNKNOWN;
  desc.Flags = flags;
  return desc;
}

D3D12_GRAPHICS_PIPELINE_STATE_DESC TrianglePipelineDesc(
    ID3D12RootSignature* root, ID3DBlob* vertex, ID3DBlob* pixel) {
  D3D12_GRAPHICS_PIPELINE_STATE_DESC pso{};
  pso.pRootSignature = root;
  // Only pointers into the blobs are stored, so both blobs must stay alive until the pipeline
  // state has been created.
  pso.VS = {vertex->GetBufferPointer(), vertex->GetBufferSize()};
  pso.PS = {pixel->GetBufferPointer(), pixel->GetBufferSize()};
  // A zeroed mask would discard every sample and nothing would be drawn.
  pso.SampleMask = UINT_MAX;
  pso.RasterizerState.FillMode = D3D12_FILL_MODE_SOLID;
  pso.RasterizerState.CullMode = D3D12_CULL_MODE_NONE;
  pso.RasterizerState.DepthClipEnable = TRUE;
  pso.PrimitiveTopologyType = D3D12_PRIMITIVE_TOPOLOGY_TYPE_TRIANGLE;
  pso.SampleDesc.Count = 1;
  return pso;
}

bool Device::Init() {
  D3D12_COMMAND_QUEUE_DESC queue{};
  queue.Type = D3D12_COMMAND_LIST_TYPE_DIRECT;
  // Each call runs only if the one before succeeded, so `device_` isn't dereferenced after a
  // failed creation. The fence starts at 0, matching `fence_value_`.
  return Succeeded(
             D3D12CreateDevice(nullptr, D3D_FEATURE_LEVEL_11_0,
                               __uuidof(ID3D12Device), device_.put_void()),
             "D3D12CreateDevice") &&
         Succeeded(device_->CreateCommandQueue(
                       &queue, __uuidof(ID3D12CommandQueue), queue_.put_void()),
                   "CreateCommandQueue") &&
         Succeeded(device_->CreateCommandAllocator(
                       D3D12_COMMAND_LIST_TYPE_DIRECT,
                       __uuidof(ID3D12CommandAllocator), allocator_.put_void()),
                   "CreateCommandAllocator") &&
         Succeeded(
             device_->CreateFence(0, D3D12_FENCE_FLAG_NONE,
                                  __uuidof(ID3D12Fence), fence_.put_void()),
             "CreateFence");
}

bool Device::CreateRtvHeap(UINT count) {
  D3D12_DESCRIPTOR_HEAP_DESC heap{};
  heap.Type = D3D12_DESCRIPTOR_HEAP_TYPE_RTV;
  heap.NumDescriptors = count;
  if (!Succeeded(
          device_->CreateDescriptorHeap(&heap, __uuidof(ID3D12DescriptorHeap),
                                        rtv_heap_.put_void()),
          "CreateDescriptorHeap (RTV)")) {
    return false;
  }
  // The distance between descriptors depends on the device, so it is queried once here for Rtv()
  // to step by.
  rtv_size_ =
      device_->GetDescriptorHandleIncrementSize(D3D12_DESCRIPTOR_HEAP_TYPE_RTV);
  return true;
}

bool Device::CreateList(ID3D12PipelineState* initial) {
  // Kept as a plain pointer without a reference, because Submit() passes it to each list reset.
  initial_ = initial;
  return Succeeded(
      device_->CreateCommandList(
          0, D3D12_COMMAND_LIST_TYPE_DIRECT, allocator_.get(), initial_,
          __uuidof(ID3D12GraphicsCommandList), list_.put_void()),
      "CreateCommandList");
}

bool Device::CreateRootSignature(const D3D12_ROOT_SIGNATURE_DESC& desc,
                                 Com<ID3D12RootSignature>* root) {
  Com<ID3DBlob> serialized;
  Com<ID3DBlob> errors;
  return Succeeded(
             D3D12SerializeRootSignature(&desc, D3D_ROOT_SIGNATURE_VERSION_1,
                                         serialized.put(), errors.put()),
             "D3D12SerializeRootSignature") &&
         Succeeded(
             device_->CreateRootSignature(
                 0, serialized->GetBufferPointer(), serialized->GetBufferSize(),
                 __uuidof(ID3D12RootSignature), root->put_void()),
             "CreateRootSignature");
}

// `desc` needs the flag that allows render targets, since both the clear value and the view depend
// on it. The null view description takes its format from the resource, and Rtv(index) requires the
// heap to exist already.
bool Device::CreateTarget(const D3D12_RESOURCE_DESC& desc, UINT index,
                          Com<ID3D12Resource>* target) {
  D3D12_HEAP_PROPERTIES heap{};
  heap.Type = D3D12_HEAP_TYPE_DEFAULT;
  D3D12_CLEAR_VALUE clear{};
  clear.Format = desc.Format;
  if (!Succeeded(device_->CreateCommittedResource(
                     &heap, D3D12_HEAP_FLAG_NONE, &desc,
                     D3D12_RESOURCE_STATE_RENDER_TARGET, &clear,
                     __uuidof(ID3D12Resource), target->put_void()),
                 "CreateCommittedResource (target)")) {
    return false;
  }
  device_->CreateRenderTargetView(target->get(), nullptr, Rtv(index));
  return true;
}

D3D12_CPU_DESCRIPTOR_HANDLE Device::Rtv(UINT index) const {
  D3D12_CPU_DESCRIPTOR_HANDLE rtv =
      rtv_heap_->GetCPUDescriptorHandleForHeapStart();
  // With an increment of 32, for example, view 2 lies 64 bytes past the heap start. The index
  // isn't checked against the heap's count.
  rtv.ptr += SIZE_T{index} * rtv_size_;
  return rtv;
}

// `before` must be the state the resource is really in at this point of the list; nothing here
// tracks it.
void Device::Barrier(ID3D12Resource* resource, D3D12_RESOURCE_STATES before,
                     D3D12_RESOURCE_STATES after) {
  D3D12_RESOURCE_BARRIER barrier{};
  barrier.Type = D3D12_RESOURCE_BARRIER_TYPE_TRANSITION;
  barrier.Transition.pResource = resource;
  barrier.Transition.Subresource = D3D12_RESOURCE_BARRIER_ALL_SUBRESOURCES;
  barrier.Transition.StateBefore = before;
  barrier.Transition.StateAfter = after;
  list_->ResourceBarrier(1, &barrier);
}

bool Device::Submit() {
  // Recording calls return nothing, so a mistake made while recording first shows up as a failure
  // of Close().
  if (!Succeeded(list_->Close(), "Close")) return false;
  ID3D12CommandList* lists[] = {list_.get()};
  queue_->ExecuteCommandLists(1, lists);
  // Each submission waits for a value not signalled before; reusing one would let the wait end at
  // once, with the GPU still working.
  ++fence_value_;
  if (!Succeeded(queue_->Signal(fence_.get(), fence_value_), "Signal")) {
    return false;
  }
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (event == nullptr) {
    std::fprintf(stderr, "CreateEvent failed\n");
    return false;
  }
  // If the fence has already reached the value, the event is set immediately, so a fast GPU cannot
  // slip past the wait.
  const bool done = Succeeded(fence_->SetEventOnCompletion(fence_value_, event),
                              "SetEventOnCompletion") &&
                    WaitForSingleObject(event, 60000) == WAIT_OBJECT_0;
  CloseHandle(event);
  // Returns before the resets, because an allocator must not be reset while the GPU may still be
  // using its commands. The list stays closed, so nothing more can be recorded after this.
  if (!done) {
    std::fprintf(stderr, "the frame did not complete\n");
    return false;
  }
  // The allocator goes first, then the list reopens on it. Apart from the initial pipeline, the
  // list's state is lost, so root signature, targets and viewports must be set again.
  return Succeeded(allocator_->Reset(), "Reset (allocator)") &&
         Succeeded(list_->Reset(allocator_.get(), initial_), "Reset (list)");
}

// Submits whatever else is already recorded in the list along with the copy, so the caller must
// set list state again before drawing more.
bool Device::ReadRows(ID3D12Resource* target, UINT rows, std::size_t row_bytes,
                      void* texels) {
  const D3D12_RESOURCE_DESC desc = target->GetDesc();
  D3D12_PLACED_SUBRESOURCE_FOOTPRINT footprint{};
  UINT footprint_rows = 0;
  UINT64 footprint_row_bytes = 0;
  UINT64 size = 0;
  // Row pitch is padded to a multiple of 256 bytes: 100 texels of 4 bytes fill 400 bytes but take
  // a pitch of 512. `size` covers that padding.
  device_->GetCopyableFootprints(&desc, 0, 1, 0, &footprint, &footprint_rows,
                                 &footprint_row_bytes, &size);
  if (rows > footprint_rows || row_bytes > footprint_row_bytes) {
    std::fprintf(stderr,
                 "%u rows of %llu bytes asked of a footprint of %u rows of "
                 "%llu bytes\n",
                 rows, static_cast<unsigned long long>(row_bytes),
                 footprint_rows,
                 static_cast<unsigned long long>(footprint_row_bytes));
    return false;
  }
  D3D12_HEAP_PROPERTIES heap{};
  heap.Type = D3D12_HEAP_TYPE_READBACK;
  const D3D12_RESOURCE_DESC buffer = BufferDesc(size);
  Com<ID3D12Resource> readback;
  // Resources in a readback heap must be created in COPY_DEST and stay there, so the buffer needs
  // no barrier.
  if (!Succeeded(device_->CreateCommittedResource(
                     &heap, D3D12_HEAP_FLAG_NONE, &buffer,
                     D3D12_RESOURCE_STATE_COPY_DEST, nullptr,
                     __uuidof(ID3D12Resource), readback.put_void()),
                 "CreateCommittedResource (readback)")) {
    return false;
  }
  D3D12_TEXTURE_COPY_LOCATION from{};
  from.pResource = target;
  from.Type = D3D12_TEXTURE_COPY_TYPE_SUBRESOURCE_INDEX;
  D3D12_TEXTURE_COPY_LOCATION to{};
  to.pResource = readback.get();
  to.Type = D3D12_TEXTURE_COPY_TYPE_PLACED_FOOTPRINT;
  to.PlacedFootprint = footprint;
  list_->CopyTextureRegion(&to, 0, 0, 0, &from, nullptr);
  // The copy has finished once this returns true, so the mapped memory holds the texels.
  if (!Submit()) return false;
  void* mapped = nullptr;
  if (!Succeeded(readback->Map(0, nullptr, &mapped), "Map (readback)")) {
    return false;
  }
  // Copying row by row drops the padding. With a pitch of 512, an offset of 0 and `row_bytes` of
  // 400, row 3 is read from byte 1536 and written at byte 1200.
  for (UINT y = 0; y < rows; ++y) {
    std::memcpy(static_cast<unsigned char*>(texels) + y * row_bytes,
                static_cast<const unsigned char*>(mapped) + footprint.Offset +
                    std::size_t{y} * footprint.Footprint.RowPitch,
                row_bytes);
  }
  readback->Unmap(0, nullptr);
  return true;
}

}  // namespace scene_resolution::d3d12_wine

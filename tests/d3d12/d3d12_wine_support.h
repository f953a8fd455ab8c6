// SPDX-License-Identifier: MIT

// What the D3D12 runtime tests on Wine share: a COM holder, HRESULT checks
// that say which call failed, D3DCompile() of HLSL text, resource
// descriptions, and one device with a direct queue, a command list, a fence
// and a render target view heap that records, submits, waits and reads back.
//
// Every failure is printed on stderr as "<call> failed: HRESULT 0x<hr>" (or
// names what went wrong) and returned as false; nothing throws.

#ifndef TESTS_D3D12_D3D12_WINE_SUPPORT_H_
#define TESTS_D3D12_D3D12_WINE_SUPPORT_H_

#include <cstddef>
#include <string_view>

#include <d3d12.h>
#include <d3dcompiler.h>
#include <windows.h>

namespace scene_resolution::d3d12_wine {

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

// True when `hr` succeeded; otherwise prints "<what> failed: HRESULT
// 0x<hr>" on stderr and returns false.
bool Succeeded(HRESULT hr, const char* what);

// Compiles `source` (named `file` in the compiler's messages) at `entry`
// and `profile`, without flags, into `code`. False when the compiler
// refuses, with "D3DCompile(<entry>, <profile>) failed: HRESULT 0x<hr>"
// and its messages on stderr.
bool Compile(std::string_view source, const char* file, const char* entry,
             const char* profile, Com<ID3DBlob>* code);

// A row-major buffer of `size` bytes.
D3D12_RESOURCE_DESC BufferDesc(UINT64 size);

// A `width` x `height` 2D texture of `format`, one mip level, `samples`
// samples per pixel, in the layout the driver chooses.
D3D12_RESOURCE_DESC TextureDesc(UINT64 width, UINT height, DXGI_FORMAT format,
                                D3D12_RESOURCE_FLAGS flags, UINT samples = 1);

// A pipeline of `vertex` and `pixel` under `root` that draws solid
// triangles, both faces, clipped by depth, every sample of one per pixel;
// no targets, blending or depth set.
D3D12_GRAPHICS_PIPELINE_STATE_DESC TrianglePipelineDesc(
    ID3D12RootSignature* root, ID3DBlob* vertex, ID3DBlob* pixel);

// One device of feature level 11_0 and what a test records on it. Init()
// first; the list exists once CreateList() has succeeded, and nothing else
// may be called before the call it needs has succeeded.
class Device {
 public:
  // The device, a direct queue, its allocator and a fence.
  bool Init();
  // A heap of `count` render target views, not shader-visible.
  bool CreateRtvHeap(UINT count);
  // The direct command list, open, with `initial` as its pipeline state at
  // creation and after each Submit(); `initial` may be null and must outlive
  // this object.
  bool CreateList(ID3D12PipelineState* initial);
  // Serialises `desc` at version 1.0 and creates the root signature.
  bool CreateRootSignature(const D3D12_ROOT_SIGNATURE_DESC& desc,
                           Com<ID3D12RootSignature>* root);
  // A committed texture of `desc` in a default heap, in RENDER_TARGET, its
  // clear value of `desc.Format` all zero, with render target view `index`
  // (below CreateRtvHeap()'s count).
  bool CreateTarget(const D3D12_RESOURCE_DESC& desc, UINT index,
                    Com<ID3D12Resource>* target);
  // Render target view `index` of the heap.
  D3D12_CPU_DESCRIPTOR_HANDLE Rtv(UINT index) const;
  // Records a transition of all of `resource`'s subresources.
  void Barrier(ID3D12Resource* resource, D3D12_RESOURCE_STATES before,
               D3D12_RESOURCE_STATES after);
  // Closes and runs the list, waits for it (a minute at most; false after
  // that, "the frame did not complete") and reopens it.
  bool Submit();
  // Copies subresource 0 of `target`, in COPY_SOURCE, into a readback
  // buffer, submits, and writes the first `row_bytes` bytes of each of its
  // `rows` rows to `texels`, tightly packed. False, copying nothing, when
  // `rows` or `row_bytes` exceeds the subresource's footprint.
  bool ReadRows(ID3D12Resource* target, UINT rows, std::size_t row_bytes,
                void* texels);

  ID3D12Device* device() const { return device_.get(); }
  ID3D12GraphicsCommandList* list() const { return list_.get(); }

 private:
  Com<ID3D12Device> device_;
  Com<ID3D12CommandQueue> queue_;
  Com<ID3D12CommandAllocator> allocator_;
  Com<ID3D12GraphicsCommandList> list_;
  Com<ID3D12DescriptorHeap> rtv_heap_;
  Com<ID3D12Fence> fence_;
  ID3D12PipelineState* initial_ = nullptr;
  UINT64 fence_value_ = 0;
  UINT rtv_size_ = 0;
};

}  // namespace scene_resolution::d3d12_wine

#endif  // TESTS_D3D12_D3D12_WINE_SUPPORT_H_

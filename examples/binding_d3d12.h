// SPDX-License-Identifier: MIT

// Binding SrSceneResolution in a D3D12 renderer: the root parameter of a
// root constant-buffer view at register b6, space 4, the descriptor-table
// alternative, and a ring of per-frame records at D3D12's constant-buffer
// alignment. examples/binding_d3d12.cc records with these functions on a
// command list that prints; the Wine test
// tests/d3d12/scene_binding_d3d12_wine_test.cc binds a record through them
// on Wine's D3D12.
//
// Build: link SceneResolution::scene_frame_d3d12 (and d3d12 for a device).

#ifndef EXAMPLES_BINDING_D3D12_H_
#define EXAMPLES_BINDING_D3D12_H_

#include <cstdint>
#include <cstring>
#include <optional>

#include "scene_mapping/scene_frame_d3d12.h"
#include "scene_mapping/scene_resolution_constants.h"

namespace binding_d3d12_example {

namespace sr = scene_resolution;

// docs:begin d3d12-binding-root-cbv
// SrSceneResolution as a root constant-buffer view: register b6 in space 4.
// `visibility` is D3D12_SHADER_VISIBILITY_PIXEL, or
// D3D12_SHADER_VISIBILITY_ALL when a patched vertex shader reads it too.
inline D3D12_ROOT_PARAMETER SceneResolutionRootCbv(
    D3D12_SHADER_VISIBILITY visibility) {
  D3D12_ROOT_PARAMETER parameter{};
  parameter.ParameterType = D3D12_ROOT_PARAMETER_TYPE_CBV;
  parameter.Descriptor.ShaderRegister = sr::kSceneResolutionRegister;
  parameter.Descriptor.RegisterSpace = sr::kSceneResolutionRegisterSpace;
  parameter.ShaderVisibility = visibility;
  return parameter;
}
// docs:end d3d12-binding-root-cbv

// docs:begin d3d12-binding-table
// The alternative, for a renderer that keeps its constant-buffer views in a
// CBV_SRV_UAV heap: a descriptor table of one CBV at b6 in space 4. The
// parameter points at `range`, which must live until the root signature is
// serialized.
inline D3D12_DESCRIPTOR_RANGE SceneResolutionCbvRange() {
  D3D12_DESCRIPTOR_RANGE range{};
  range.RangeType = D3D12_DESCRIPTOR_RANGE_TYPE_CBV;
  range.NumDescriptors = 1;
  range.BaseShaderRegister = sr::kSceneResolutionRegister;
  range.RegisterSpace = sr::kSceneResolutionRegisterSpace;
  range.OffsetInDescriptorsFromTableStart = 0;
  return range;
}

inline D3D12_ROOT_PARAMETER SceneResolutionTable(
    const D3D12_DESCRIPTOR_RANGE& range, D3D12_SHADER_VISIBILITY visibility) {
  D3D12_ROOT_PARAMETER parameter{};
  parameter.ParameterType = D3D12_ROOT_PARAMETER_TYPE_DESCRIPTOR_TABLE;
  parameter.DescriptorTable.NumDescriptorRanges = 1;
  parameter.DescriptorTable.pDescriptorRanges = &range;
  parameter.ShaderVisibility = visibility;
  return parameter;
}
// docs:end d3d12-binding-table

// docs:begin d3d12-binding-ring
// One record per frame in flight, in one upload buffer of frames * stride
// bytes. A constant-buffer view starts at a multiple of
// D3D12_CONSTANT_BUFFER_DATA_PLACEMENT_ALIGNMENT (256) and spans a multiple
// of it, so each 272-byte record takes 512.
inline std::uint64_t SceneConstantsStride() {
  // 256 is a power of two, which the stride takes.
  return *sr::SceneResolutionConstantsStride(
      D3D12_CONSTANT_BUFFER_DATA_PLACEMENT_ALIGNMENT);
}

inline std::uint64_t SceneConstantsOffset(std::uint32_t frame,
                                          std::uint32_t frames) {
  return SceneConstantsStride() * (frame % frames);
}

// Each frame: its record into its slot of the mapped upload buffer.
inline void UploadSceneConstants(void* mapped, std::uint32_t frame,
                                 std::uint32_t frames,
                                 const sr::SceneResolutionConstants& record) {
  std::memcpy(
      static_cast<unsigned char*>(mapped) + SceneConstantsOffset(frame, frames),
      &record, sizeof(record));
}

// Root CBV: bind the frame's record by its address.
template <typename CommandList>
void BindSceneConstants(CommandList* list, UINT root_parameter,
                        D3D12_GPU_VIRTUAL_ADDRESS ring, std::uint32_t frame,
                        std::uint32_t frames) {
  list->SetGraphicsRootConstantBufferView(
      root_parameter, ring + SceneConstantsOffset(frame, frames));
}

// Descriptor table: one view per slot, made once with
// device->CreateConstantBufferView(&view, cpu_handle); each frame binds its
// slot's view with SetGraphicsRootDescriptorTable().
inline D3D12_CONSTANT_BUFFER_VIEW_DESC SceneConstantsView(
    D3D12_GPU_VIRTUAL_ADDRESS ring, std::uint32_t frame, std::uint32_t frames) {
  D3D12_CONSTANT_BUFFER_VIEW_DESC view{};
  view.BufferLocation = ring + SceneConstantsOffset(frame, frames);
  view.SizeInBytes = static_cast<UINT>(SceneConstantsStride());
  return view;
}
// docs:end d3d12-binding-ring

}  // namespace binding_d3d12_example

#endif  // EXAMPLES_BINDING_D3D12_H_

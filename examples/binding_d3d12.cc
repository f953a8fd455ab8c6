// SPDX-License-Identifier: MIT

// What binding_d3d12.h gives a D3D12 renderer: the root parameters of
// SrSceneResolution, as a root constant-buffer view and as a descriptor
// table, and the ring of per-frame records, bound on a recorder that prints
// each call so that the example runs without a device. The Wine test binds
// a record through the same functions on a device.
//
// Build: link SceneResolution::scene_frame_d3d12.

#include "binding_d3d12.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "scene_mapping/scene_frame_d3d12.h"
#include "scene_mapping/scene_mapping.h"
#include "scene_mapping/scene_resolution_constants.h"

namespace {

namespace ex = binding_d3d12_example;
namespace sr = scene_resolution;

// What main() binds on: prints each call.
struct PrintingCommandList {
  void SetGraphicsRootConstantBufferView(UINT parameter,
                                         D3D12_GPU_VIRTUAL_ADDRESS address) {
    std::printf("SetGraphicsRootConstantBufferView(%u, 0x%" PRIx64 ")\n",
                parameter, static_cast<std::uint64_t>(address));
  }
};

void PrintParameter(const D3D12_ROOT_PARAMETER& p) {
  if (p.ParameterType == D3D12_ROOT_PARAMETER_TYPE_CBV) {
    std::printf("root CBV: register b%u, space %u, pixel shader %s\n",
                p.Descriptor.ShaderRegister, p.Descriptor.RegisterSpace,
                p.ShaderVisibility == D3D12_SHADER_VISIBILITY_PIXEL
                    ? "only"
                    : "and more");
    return;
  }
  const D3D12_DESCRIPTOR_RANGE& r = p.DescriptorTable.pDescriptorRanges[0];
  std::printf("descriptor table: %u range, %u CBV at register b%u, space %u\n",
              p.DescriptorTable.NumDescriptorRanges, r.NumDescriptors,
              r.BaseShaderRegister, r.RegisterSpace);
}

}  // namespace

int main() {
  // docs:begin d3d12-binding-root-signature
  // The renderer's root signature, with SrSceneResolution's parameter among
  // its own; serialize it with D3D12SerializeRootSignature(&desc,
  // D3D_ROOT_SIGNATURE_VERSION_1, ...): version 1.0 has register spaces.
  const D3D12_ROOT_PARAMETER parameters[] = {
      ex::SceneResolutionRootCbv(D3D12_SHADER_VISIBILITY_PIXEL),
  };
  D3D12_ROOT_SIGNATURE_DESC desc{};
  desc.NumParameters = 1;
  desc.pParameters = parameters;
  desc.Flags = D3D12_ROOT_SIGNATURE_FLAG_ALLOW_INPUT_ASSEMBLER_INPUT_LAYOUT;
  // docs:end d3d12-binding-root-signature
  PrintParameter(desc.pParameters[0]);
  const D3D12_DESCRIPTOR_RANGE range = ex::SceneResolutionCbvRange();
  PrintParameter(
      ex::SceneResolutionTable(range, D3D12_SHADER_VISIBILITY_PIXEL));

  const std::optional<sr::SceneResolutionConstants> record =
      sr::MakeSceneResolutionConstants({1280, 720, 853, 480});
  if (!record) return 1;
  std::printf("record of %u bytes, stride %" PRIu64 "\n",
              static_cast<unsigned>(sizeof(*record)),
              ex::SceneConstantsStride());

  // Frames 0 to 3 of a ring of 3 records at GPU address 0x10000.
  const D3D12_GPU_VIRTUAL_ADDRESS ring = 0x10000;
  PrintingCommandList list;
  for (std::uint32_t frame = 0; frame < 4; ++frame) {
    ex::BindSceneConstants(&list, 0, ring, frame, 3);
  }
  const D3D12_CONSTANT_BUFFER_VIEW_DESC view =
      ex::SceneConstantsView(ring, 1, 3);
  std::printf("view of frame 1: 0x%" PRIx64 ", %u bytes\n",
              static_cast<std::uint64_t>(view.BufferLocation),
              view.SizeInBytes);
  return 0;
}

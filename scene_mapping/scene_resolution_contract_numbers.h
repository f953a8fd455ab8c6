// SPDX-License-Identifier: MIT

// The numbers of the scene-resolution shader contract, version 1: where the
// constant buffer SrSceneResolution is bound, how it is laid out, and which
// descriptor index bits select a guest grid. The patcher's HLSL texts
// (shader_patch/scene_resolution_contract.h) and the renderer's record
// SceneResolutionConstants (scene_mapping/scene_resolution_constants.h) are
// both checked against these at compile time, so a number changed here, or
// in one text, breaks the build until both sides agree again.
//
// Header-only, standard C++ only: the patcher uses it without linking the
// mapping library.

#ifndef SCENE_MAPPING_SCENE_RESOLUTION_CONTRACT_NUMBERS_H_
#define SCENE_MAPPING_SCENE_RESOLUTION_CONTRACT_NUMBERS_H_

#include <bit>
#include <cstddef>
#include <cstdint>

namespace scene_resolution {

// The contract version, the "v1" of the patched shader's first line.
inline constexpr std::uint32_t kSceneResolutionContractVersion = 1;

// Where the buffer is bound: register b6 in register space 4 (HLSL), which
// glslang compiles to descriptor set 4, binding 6.
inline constexpr std::uint32_t kSceneResolutionRegister = 6;
inline constexpr std::uint32_t kSceneResolutionRegisterSpace = 4;

// Number of guest grids a buffer holds.
inline constexpr std::uint32_t kSceneTextureGridCount = 16;

// Descriptor index bits read by the patched helper: the flag that selects a
// guest grid, and the field (bits 16 to 19) that names it.
inline constexpr std::uint32_t kSceneTextureGridFlag = 0x40000000u;
inline constexpr std::uint32_t kSceneTextureGridShift = 16;
inline constexpr std::uint32_t kSceneTextureGridMask =
    (kSceneTextureGridCount - 1u) << kSceneTextureGridShift;

// Byte layout of the buffer in HLSL constant-buffer packing: the pixel scale
// (float2) at 0, the reserved uint2 at 8, then one 16-byte uint4 per grid.
inline constexpr std::size_t kScenePixelScaleOffset = 0;
inline constexpr std::size_t kSceneReservedOffset = 8;
inline constexpr std::size_t kSceneTextureGridsOffset = 16;
inline constexpr std::size_t kSceneTextureGridStride = 16;
inline constexpr std::size_t kSceneResolutionBufferSize =
    kSceneTextureGridsOffset + kSceneTextureGridStride * kSceneTextureGridCount;

// The helper masks the grid field with kSceneTextureGridCount - 1, which
// names every grid exactly once only for a power of two; the flag must lie
// outside the field, or a flagged index would name another grid.
static_assert(std::has_single_bit(kSceneTextureGridCount));
static_assert(std::has_single_bit(kSceneTextureGridFlag));
static_assert((kSceneTextureGridMask >> kSceneTextureGridShift) ==
              kSceneTextureGridCount - 1u);
static_assert((kSceneTextureGridFlag & kSceneTextureGridMask) == 0);

}  // namespace scene_resolution

#endif  // SCENE_MAPPING_SCENE_RESOLUTION_CONTRACT_NUMBERS_H_

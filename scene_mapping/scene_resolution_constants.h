// SPDX-License-Identifier: MIT

// The renderer's side of the scene-resolution shader contract, version 1.
//
// Every patched shader declares
//
//   cbuffer SrSceneResolution : register(b6, space4)
//   {
//       float2 g_SrScenePixelScale;
//       uint2 g_SrSceneReserved;
//       uint4 g_SrSceneTextureGrids[16];
//   };
//
// and reads guest pixel positions as iPos.xy * g_SrScenePixelScale. Its
// getGuestTexture2DDimensions() answers from g_SrSceneTextureGrids[g].xy
// when bit 30 of the descriptor index is set, g being bits 16 to 19 of the
// index; without bit 30 it answers as the emitter's own helper does.
//
// SceneResolutionConstants is that buffer byte for byte: fill one with the
// functions below and memcpy it into the mapped uniform buffer bound at
// set/space 4, binding/register 6. Every function is pure, allocates
// nothing and reports every refusal as an empty optional.

#ifndef SCENE_MAPPING_SCENE_RESOLUTION_CONSTANTS_H_
#define SCENE_MAPPING_SCENE_RESOLUTION_CONSTANTS_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <type_traits>

#include "scene_mapping/scene_mapping.h"
#include "scene_mapping/scene_resolution_contract_numbers.h"

namespace scene_resolution {

// The constant buffer SrSceneResolution, 272 bytes in HLSL constant-buffer
// packing: pixel_scale at bytes 0 to 7, reserved at 8 to 15, grid i at
// 16 + 16 * i (x = guest width, y = guest height, z and w unused). A
// value-initialised record is all zero.
struct SceneResolutionConstants {
  float pixel_scale[2];       // guest / host, x then y
  std::uint32_t reserved[2];  // always zero
  std::uint32_t texture_grids[kSceneTextureGridCount]
                             [4];  // width, height, 0, 0
};

static_assert(std::is_trivially_copyable_v<SceneResolutionConstants>);
static_assert(std::is_standard_layout_v<SceneResolutionConstants>);
static_assert(sizeof(float) == 4);
static_assert(sizeof(SceneResolutionConstants) == kSceneResolutionBufferSize);
static_assert(offsetof(SceneResolutionConstants, pixel_scale) ==
              kScenePixelScaleOffset);
static_assert(offsetof(SceneResolutionConstants, reserved) ==
              kSceneReservedOffset);
static_assert(offsetof(SceneResolutionConstants, texture_grids) ==
              kSceneTextureGridsOffset);
static_assert(sizeof(SceneResolutionConstants::texture_grids[0]) ==
              kSceneTextureGridStride);

// MakeSceneResolutionConstants()
//
// The buffer is one per frame: make it from the frame of scene_frame.h,
// whose ratio every surface of the frame shares, not from a surface's size.
//
// Returns the buffer for a scene drawn at mapping's host size: pixel_scale
// is guest_width / host_width and guest_height / host_height, each the
// smallest float not below the exact quotient (1280 / 853 gives
// 0x1.80266cp+0, one above the nearest float; 1280 / 640 gives exactly 2), so
// that floor() of a host pixel centre times the scale never falls short of a
// guest edge that passes exactly through that centre. reserved and every grid
// are zero.
//
// Returns nothing when ValidSceneSurfaceMapping(mapping) is false.
std::optional<SceneResolutionConstants> MakeSceneResolutionConstants(
    const SceneSurfaceMapping& mapping);

// SetSceneTextureGrid()
//
// Returns `constants` with grid `grid` set to {guest_width, guest_height,
// 0, 0}; every other byte is kept.
//
// Returns nothing when grid >= kSceneTextureGridCount, or when guest_width
// or guest_height is 0 or above kMaxSceneSurfaceDimension.
std::optional<SceneResolutionConstants> SetSceneTextureGrid(
    const SceneResolutionConstants& constants, std::uint32_t grid,
    std::uint32_t guest_width, std::uint32_t guest_height);

// MakeSceneTextureGridIndex()
//
// Returns descriptor_index | kSceneTextureGridFlag | grid << 16: the index
// for which the patched helper answers with grid `grid` instead of the
// texture's own size. Index bits outside 16 to 19 and 30 are kept, so the
// shader still finds its descriptor by masking them off as before.
//
// Returns nothing when grid >= kSceneTextureGridCount, or when
// descriptor_index already has bit 30 or any of bits 16 to 19 set (the
// helper would read another grid, or a grid where none was meant).
std::optional<std::uint32_t> MakeSceneTextureGridIndex(
    std::uint32_t descriptor_index, std::uint32_t grid);

// SceneResolutionConstantsStride()
//
// Returns the distance between two records of a ring of buffers, one per
// frame in flight, in one allocation whose buffer offsets must be multiples
// of `alignment`: sizeof(SceneResolutionConstants), 272, rounded up to a
// multiple of it. Vulkan's minUniformBufferOffsetAlignment of 16 gives 272,
// 64 gives 320, 256 gives 512, which is also the stride for D3D12's
// D3D12_CONSTANT_BUFFER_DATA_PLACEMENT_ALIGNMENT and a size its constant
// buffer views take (a multiple of 256). Record k starts at k times it.
//
// Returns nothing when alignment is 0 or not a power of two (what Vulkan
// and D3D12 report always is one).
std::optional<std::uint64_t> SceneResolutionConstantsStride(
    std::uint64_t alignment);

}  // namespace scene_resolution

#endif  // SCENE_MAPPING_SCENE_RESOLUTION_CONSTANTS_H_

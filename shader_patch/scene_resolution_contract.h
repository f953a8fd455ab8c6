// SPDX-License-Identifier: MIT

#ifndef SHADER_PATCH_SCENE_RESOLUTION_CONTRACT_H_
#define SHADER_PATCH_SCENE_RESOLUTION_CONTRACT_H_

// The fixed texts shared by the shader emitter and the scene-resolution
// patcher. Every text is 7-bit ASCII, every line break is a single line feed,
// and none contains a carriage return or a tab. The patcher relies on the
// exact lengths asserted below. The numbers the HLSL texts spell (binding,
// grid count, descriptor index bits) and the buffer layout they imply are
// those of scene_mapping/scene_resolution_contract_numbers.h, checked when
// scene_resolution_contract.cc is compiled.

#include <string_view>

namespace scene_resolution {

// Comment line and the declaration of the constant buffer SrSceneResolution
// (register b6, space 4; 272 bytes: the host-to-guest pixel scale at offset 0,
// a reserved uint2 at 8, sixteen per-binding guest grids from 16 on), then a
// blank line. Put in front of every patched source.
inline constexpr std::string_view kSceneResolutionPreamble =
    "// SrSceneResolution v1: exact host-to-guest pixels and per-binding guest "
    "grids.\n"
    "cbuffer SrSceneResolution : register(b6, space4)\n"
    "{\n"
    "    float2 g_SrScenePixelScale;\n"
    "    uint2 g_SrSceneReserved;\n"
    "    uint4 g_SrSceneTextureGrids[16];\n"
    "};\n"
    "\n";

// The texture-dimension helper exactly as the emitter writes it. A source the
// patcher accepts contains it exactly once.
inline constexpr std::string_view kAuditedSamplingHelper =
    "float2 getGuestTexture2DDimensions(uint resourceDescriptorIndex, "
    "Texture2D<float4> texture)\n"
    "{\n"
    "    return float2(getTexture2DDimensions(texture)) / "
    "TEX_SCALE(resourceDescriptorIndex);\n"
    "}";

// Replacement for kAuditedSamplingHelper, same signature. With bit 30 of the
// descriptor index set it answers the x and y of the guest grid selected by
// bits 16 to 19; otherwise it answers what the audited helper answers.
inline constexpr std::string_view kSceneSamplingHelper =
    "float2 getGuestTexture2DDimensions(uint resourceDescriptorIndex, "
    "Texture2D<float4> texture)\n"
    "{\n"
    "    if (resourceDescriptorIndex & 0x40000000u)\n"
    "        return float2(g_SrSceneTextureGrids[(resourceDescriptorIndex >> "
    "16) & 15u].xy);\n"
    "    return float2(getTexture2DDimensions(texture)) / "
    "TEX_SCALE(resourceDescriptorIndex);\n"
    "}";

// The pixel-position expression rewritten wherever it occurs, and its
// replacement, which scales by the host-to-guest pixel scale instead.
inline constexpr std::string_view kGuestPixelPosExpression =
    "iPos.xy * g_PixelPosScale";
inline constexpr std::string_view kScenePixelPosExpression =
    "iPos.xy * g_SrScenePixelScale";

// The line by which an emitter-written source is recognised; it may stand
// anywhere in the source.
inline constexpr std::string_view kEmitterMarker = "#define ZEMRA_RECOMP";

// Guard symbols: a source containing either counts as patched already. The
// preamble contains both and the replacement helper contains the prefix, so
// every patched text is refused when patched again.
inline constexpr std::string_view kSceneResolutionBufferName =
    "SrSceneResolution";
inline constexpr std::string_view kSceneSymbolPrefix = "g_SrScene";

// Written after every patched text. Begins and ends with a line feed.
inline constexpr std::string_view kSpecConstantsAccessor =
    "\n"
    "uint g_SpecConstants() { return g_SpecConstantsRuntime; }\n";

static_assert(kSceneResolutionPreamble.size() == 234);
static_assert(kAuditedSamplingHelper.size() == 184);
static_assert(kSceneSamplingHelper.size() == 319);
static_assert(kGuestPixelPosExpression.size() == 25);
static_assert(kScenePixelPosExpression.size() == 29);
static_assert(kEmitterMarker.size() == 20);
static_assert(kSceneResolutionBufferName.size() == 17);
static_assert(kSceneSymbolPrefix.size() == 9);
static_assert(kSpecConstantsAccessor.size() == 59);

// SceneSamplingHelperText()
//
// Returns a view of kSceneSamplingHelper. Never allocates.
std::string_view SceneSamplingHelperText();

// SceneResolutionContractText()
//
// Returns a view of the full contract text: kSceneResolutionPreamble,
// kAuditedSamplingHelper, kSceneSamplingHelper and kScenePixelPosExpression
// joined with nothing between them. The text is built once, on the first
// call (concurrent first calls wait for that one build; a build that runs out
// of memory throws and the next call tries again), and lives until normal
// process exit. Every call returns a view of the same storage.
std::string_view SceneResolutionContractText();

}  // namespace scene_resolution

#endif  // SHADER_PATCH_SCENE_RESOLUTION_CONTRACT_H_

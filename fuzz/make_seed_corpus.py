#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/.

The seeds are ours: a small emitter-style shader in the forms the patcher
accepts and refuses, and byte-encoded mapping cases around the boundaries of
the mapping library. Rerun after changing the contract texts or the input
layout of scene_mapping_fuzzer.cc; the files it writes are committed.
"""

import pathlib
import shutil
import struct

HERE = pathlib.Path(__file__).resolve().parent
CORPUS = HERE / "corpus"

MARKER = b"#define ZEMRA_RECOMP"
HELPER = (
    b"float2 getGuestTexture2DDimensions(uint resourceDescriptorIndex, Texture2D<float4> texture)\n"
    b"{\n"
    b"    return float2(getTexture2DDimensions(texture)) / TEX_SCALE(resourceDescriptorIndex);\n"
    b"}"
)
SCENE_HELPER = (
    b"float2 getGuestTexture2DDimensions(uint resourceDescriptorIndex, Texture2D<float4> texture)\n"
    b"{\n"
    b"    if (resourceDescriptorIndex & 0x40000000u)\n"
    b"        return float2(g_SrSceneTextureGrids[(resourceDescriptorIndex >> 16) & 15u].xy);\n"
    b"    return float2(getTexture2DDimensions(texture)) / TEX_SCALE(resourceDescriptorIndex);\n"
    b"}"
)
PREAMBLE = (
    b"// SrSceneResolution v1: exact host-to-guest pixels and per-binding guest grids.\n"
    b"cbuffer SrSceneResolution : register(b6, space4)\n"
    b"{\n"
    b"    float2 g_SrScenePixelScale;\n"
    b"    uint2 g_SrSceneReserved;\n"
    b"    uint4 g_SrSceneTextureGrids[16];\n"
    b"};\n"
    b"\n"
)
ACCESSOR = b"\nuint g_SpecConstants() { return g_SpecConstantsRuntime; }\n"
GUEST_EXPR = b"iPos.xy * g_PixelPosScale"
SCENE_EXPR = b"iPos.xy * g_SrScenePixelScale"

HEAD = MARKER + b"""
#include "shader_common.hlsli"

cbuffer SharedConstants : register(b2, space4)
{
    float2 g_PixelPosScale;
    uint g_SpecConstantsRuntime;
};

Texture2D<float4> g_Texture2DDescriptorHeap[] : register(t0, space0);
SamplerState g_SamplerDescriptorHeap[] : register(s0, space1);

"""
MAIN = b"""

float4 shaderMain(in float4 iPos : SV_Position, in float4 iTexCoord0 : TEXCOORD0) : SV_Target0
{
    float2 pixel = iPos.xy * g_PixelPosScale;
    Texture2D<float4> scene = g_Texture2DDescriptorHeap[3];
    float2 size = getGuestTexture2DDimensions(3, scene);
    float4 colour = scene.Sample(g_SamplerDescriptorHeap[0], pixel / size);
    return colour * (iPos.xy * g_PixelPosScale).xyxy;
}
"""
SHADER = HEAD + HELPER + MAIN


def crlf(text):
    return text.replace(b"\n", b"\r\n")


def patched(source):
    text = source.replace(b"\r", b"").replace(HELPER, SCENE_HELPER, 1)
    return PREAMBLE + text.replace(GUEST_EXPR, SCENE_EXPR) + ACCESSOR


SHADER_SEEDS = {
    "valid_lf.hlsl": SHADER,
    "valid_crlf.hlsl": crlf(SHADER),
    "valid_lone_cr.hlsl": SHADER.replace(b"pixel = iPos.xy", b"pixel =\r iPos.xy\r", 1),
    "valid_marker_last.hlsl": SHADER.replace(MARKER, b"", 1) + b"// end " + MARKER,
    "valid_no_expression.hlsl": HEAD + HELPER + b"\n",
    "valid_back_to_back.hlsl": HEAD + HELPER + b"\n" + GUEST_EXPR + GUEST_EXPR + b"\n"
                               + GUEST_EXPR + b"Tail\n",
    "valid_minimal.hlsl": MARKER + HELPER,
    "valid_binding_b6.hlsl": SHADER.replace(b"register(b2, space4)", b"register(b6, space4)", 1),
    "valid_bindings_t6_s6_u6.hlsl": SHADER.replace(
        b"Texture2D<float4> g_Texture2DDescriptorHeap[] : register(t0, space0);",
        b"Texture2D<float4> g_Overlay : REGISTER( t6 ,SPACE4);\n"
        b"SamplerState g_OverlaySampler : register(s6, space4);\n"
        b"/* RWTexture2D<float4> g_Old : register(u6, space4); */\n"
        b"RWTexture2D<float4> g_Output : register(u6,\n space4);", 1),
    "valid_final_backslash.hlsl": SHADER + b"// generated \\",
    "valid_includes_in_comments.hlsl": SHADER.replace(
        b"#include \"shader_common.hlsli\"",
        b"#include <platform.hlsli>\n/*\n#include \"old.hlsli\"\n*/\n  #  include \"shader_common.hlsli\"\n"
        b"#include \"shader_common.hlsli\"", 1),
    "refuse_empty.hlsl": b"",
    "refuse_only_cr.hlsl": b"\r",
    "refuse_patched_output.hlsl": patched(SHADER),
    "refuse_symbol_in_comment.hlsl": SHADER + b"// g_SrSceneNote\n",
    "refuse_symbol_split_by_cr.hlsl": SHADER + b"// SrScene\rResolution\n",
    "refuse_helper_twice.hlsl": SHADER + HELPER + b"\n",
    "refuse_helper_space_changed.hlsl": SHADER.replace(b"    return float2(getTexture",
                                                       b"   return float2(getTexture", 1),
    "refuse_no_marker.hlsl": SHADER.replace(MARKER, b"#define ZEMRA_RECOMQ", 1),
    "refuse_marker_only.hlsl": MARKER + b"\n",
}


# scene_mapping_fuzzer: every field is written in mode 0, the raw value.
def size(value):
    return struct.pack("<BI", 0, value)


def coord(value):
    return struct.pack("<Bi", 0, value)


def real(value):
    return struct.pack("<Bf", 0, value)


def raw_float(bits):
    return struct.pack("<BI", 0, bits)


def mapping(gw, gh, hw, hh):
    return size(gw) + size(gh) + size(hw) + size(hh)


NEAREST, FLOOR, CEIL, PIXEL_CENTER = 0, 1, 2, 3
M = (1280, 720, 853, 480)


def case(a, b, rect, dest, rounding, edge, viewport, rect_by_extent=False, frame=None):
    if b == "copy":
        second = bytes([1])
    elif isinstance(b, int):
        second = bytes([2, b - 1])  # a times the factor b
    else:
        second = bytes([0]) + mapping(*b)
    out = mapping(*a) + second
    out += bytes([1 if rect_by_extent else 0]) + b"".join(coord(v) for v in rect)
    out += coord(dest[0]) + coord(dest[1]) + bytes([rounding])
    out += coord(edge[0]) + size(edge[1]) + size(edge[2])
    out += b"".join(raw_float(v.bits) if isinstance(v, Bits) else real(v) for v in viewport)
    if frame is not None:
        out += frame
    return out


def frame_part(source, dest, kinds=(0, 0), blit_frame=0, dest_rect=(0, 0, 640, 360),
               host_sizes=((1, 1), (1, 1))):
    """The frame fields: surface guest sizes, surface kinds (a host size
    after kind 3), the blit."""
    out = size(source[0]) + size(source[1]) + size(dest[0]) + size(dest[1])
    for kind, host in zip(kinds, host_sizes):
        out += bytes([kind]) + (size(host[0]) + size(host[1]) if kind == 3 else b"")
    out += bytes([blit_frame, 0]) + b"".join(coord(v) for v in dest_rect)
    return out


class Bits:
    """A float given by its bit pattern."""

    def __init__(self, bits):
        self.bits = bits


QUIET_NAN = Bits(0x7FC00000)
DENORM_MIN = Bits(0x00000001)
NEG_ZERO = Bits(0x80000000)


def vp(*values):
    return values


MAPPING_SEEDS = {
    "dlss_full_surface.bin": case(M, "copy", (0, 0, 1280, 720), (0, 0), NEAREST, (640, 1280, 853),
                                  vp(0.0, 0.0, 1280.0, 720.0, 0.0, 1.0)),
    "dlss_footprint_mismatch.bin": case(M, "copy", (0, 0, 2, 2), (2, 2), FLOOR, (1, 2, 5),
                                        vp(100.0, 50.0, 640.0, 360.0, 0.125, 0.875)),
    "differing_scales.bin": case(M, (1280, 720, 1280, 720), (0, 0, 640, 360), (0, 0), CEIL,
                                 (-1, 2, 5), vp(QUIET_NAN, 0.0, 1280.0, 720.0, 0.0, 1.0)),
    "same_scale_other_surface.bin": case((1280, 720, 640, 360), (2560, 1440, 1280, 720),
                                         (10, 10, 20, 20), (100, 100), NEAREST, (-640, 1280, 853),
                                         vp(NEG_ZERO, 0.0, 1280.0, 720.0, NEG_ZERO, 1.0)),
    "edge_overflow.bin": case((1, 1, 16384, 16384), (16384, 16384, 1, 1), (0, 0, 131072, 1),
                              (0, 0), NEAREST, (2147483647, 1, 2),
                              vp(3.0e38, 0.0, 1.0, 1.0, 0.0, 1.0)),
    "edge_int_min.bin": case((1, 1, 16384, 16384), "copy", (-131072, 0, 1, 1), (0, 0), FLOOR,
                             (-2147483648, 1, 1), vp(-1.0, -1.0, 0.5, 0.5, 0.5, 0.5)),
    "irregular_scale.bin": case((1079, 607, 1920, 1080), 2, (-100, -50, 1400, 800), (3, 4), CEIL,
                                (2147483647, 2, 1), vp(0.0, 0.0, 1079.0, 607.0, 0.0, 1.0)),
    "invalid_sizes.bin": case((0, 720, 853, 480), (16385, 720, 853, 20000), (50, 10, 20, 100),
                              (0, 0), NEAREST, (100, 16385, 853),
                              vp(0.0, 0.0, 1280.0, 720.0, 0.8, 0.2)),
    "collapsing_rect.bin": case((10000, 10000, 1, 1), "copy", (0, 0, 1, 1), (0, 0), NEAREST,
                                (1, 4, 1), vp(0.0, 0.0, 1.0, 1.0, -0.01, 1.01)),
    "subnormal_extent.bin": case((16384, 16384, 1, 1), "copy", (1, 0, 2, 720), (0, 0), FLOOR,
                                 (-2, 3, 2), vp(0.0, 0.0, DENORM_MIN, 1.0, 0.0, 1.0)),
    "rect_by_extent.bin": case(M, "copy", (1200, 0, 100, 100), (0, -5), NEAREST, (1, 3, 2),
                               vp(-1280.0, 0.0, 10.0, 10.0, 0.0, 0.0), rect_by_extent=True),
    "pixel_center_split.bin": case(M, "copy", (-640, 0, 640, 720), (0, 0), PIXEL_CENTER,
                                   (640, 1280, 853), vp(640.0, 0.0, 640.0, 720.0, 0.0, 1.0)),
    "snapped_fractional_tie.bin": case((3, 3, 2, 2), "copy", (0, 0, 3, 3), (0, 0), PIXEL_CENTER,
                                       (-1, 2, 1), vp(0.75, 0.75, 0.75, 2.25, 0.0, 1.0)),
    "snapped_sum_past_tie.bin": case((2, 2, 1, 1), "copy", (1, 1, 2, 2), (0, 0), PIXEL_CENTER,
                                     (3, 2, 1), vp(1.0, 1.0, 2.0 ** -100, 2.0, 0.0, 1.0)),
    "frame_padded_depth_flipped.bin": case(
        M, (1280, 720, 1079, 607), (0, 700, 1280, 720), (0, 700), PIXEL_CENTER, (736, 720, 480),
        vp(0.0, 736.0, 1280.0, -736.0, 0.0, 1.0), frame=frame_part((1280, 720), (1280, 736))),
    "frame_half_target_reversed_depth.bin": case(
        M, "copy", (0, 0, 1280, 720), (0, 0), PIXEL_CENTER, (640, 1280, 853),
        vp(0.0, 0.0, 1280.0, 720.0, 1.0, 0.0), frame=frame_part((1280, 720), (640, 360))),
    "frame_blit_across_frames.bin": case(
        (1280, 720, 1079, 607), M, (333, 1, 999, 719), (0, 0), PIXEL_CENTER, (1, 3, 2),
        vp(640.0, 360.0, 640.0, -360.0, 0.875, 0.125),
        frame=frame_part((1280, 720), (1280, 736), kinds=(0, 2), blit_frame=1,
                         dest_rect=(17, 3, 1001, 700))),
    "frame_collapsed_scissor.bin": case(
        (2, 2, 1, 1), "copy", (1, 1, 2, 2), (1, 1), PIXEL_CENTER, (1, 2, 1),
        vp(0.0, 2.0, 2.0, -0.5, 0.0, 1.0),
        frame=frame_part((1, 1), (3, 3), kinds=(3, 0), host_sizes=((1, 1), (1, 1)))),
    # A blit reaching past its 1280 x 720 destination surface: refused
    # between surfaces (kOutsideSurface), mapped without them.
    "frame_blit_outside_surface.bin": case(
        M, "copy", (0, 0, 1280, 720), (0, 0), PIXEL_CENTER, (1000, 1280, 853),
        vp(1000.0, 0.0, 1000.0, 720.0, 0.0, 1.0),
        frame=frame_part((1280, 720), (1280, 720), kinds=(0, 0), blit_frame=0,
                         dest_rect=(1000, 0, 2000, 720))),
    # A source_right whose exact value rounds to 33553976, the double of it
    # to 33553974.
    "frame_blit_rounds_once.bin": case(
        (5, 5, 13975, 13975), (16383, 16383, 16383, 16383), (0, 0, 12005, 12005),
        (0, 0), PIXEL_CENTER, (12005, 5, 13975),
        vp(0.0, 0.0, 5.0, 5.0, 0.0, 1.0),
        frame=frame_part((5, 5), (16383, 16383), kinds=(0, 0), blit_frame=1,
                         dest_rect=(0, 0, 16383, 16383))),
}


def write(directory, seeds):
    if directory.exists():
        shutil.rmtree(directory)
    directory.mkdir(parents=True)
    for name, data in seeds.items():
        (directory / name).write_bytes(data)


def main():
    for name, data in SHADER_SEEDS.items():
        assert (b"\r" in data) == ("cr" in name), name
    write(CORPUS / "shader_patch_fuzzer", SHADER_SEEDS)
    write(CORPUS / "scene_mapping_fuzzer", MAPPING_SEEDS)


if __name__ == "__main__":
    main()

// SPDX-License-Identifier: MIT

// The float arithmetic of the patched shader, on the CPU: this file's
// source is compiled with -ffp-contract=off, so no multiply is fused with
// another operation and every result is one IEEE-754 single rounding, as
// the shader's OpFMul is.

#ifndef TESTS_GPU_SCENE_FLOAT_REFERENCE_H_
#define TESTS_GPU_SCENE_FLOAT_REFERENCE_H_

#include <cstdint>

namespace scene_resolution::gpu {

// iPos * scale for the centre of host pixel `pixel`: (pixel + 0.5f) * scale,
// one float multiply (pixel + 0.5 is exact below 2^23).
float GuestPixelPosition(std::uint32_t pixel, float scale);

// float(width) / scale and float(height) / scale, as the emitter's helper
// divides a texture size by its TEX_SCALE.
float DivideTextureSize(std::uint32_t size, float scale);

}  // namespace scene_resolution::gpu

#endif  // TESTS_GPU_SCENE_FLOAT_REFERENCE_H_

// SPDX-License-Identifier: MIT

#include "tests/gpu/scene_float_reference.h"

#include <cstdint>

namespace scene_resolution::gpu {

float GuestPixelPosition(std::uint32_t pixel, float scale) {
  const float centre = static_cast<float>(pixel) + 0.5f;
  // Pixel 1 at scale 1.5 gives 2.25, which lies in guest pixel 2.
  return centre * scale;
}

float DivideTextureSize(std::uint32_t size, float scale) {
  // Sizes up to 2^24 convert exactly, so only the division rounds.
  return static_cast<float>(size) / scale;
}

}  // namespace scene_resolution::gpu

// SPDX-License-Identifier: MIT

// A minimal PNG writer for the pictures the GPU tests draw: 8-bit palette
// images, deflate in stored (uncompressed) blocks, no dependency.

#ifndef TESTS_GPU_PNG_WRITER_H_
#define TESTS_GPU_PNG_WRITER_H_

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace scene_resolution::gpu {

struct PaletteImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::array<std::uint8_t, 3>> palette;  // at most 256 colours
  std::vector<std::uint8_t> pixels;  // width * height palette indices
};

// The PNG file's bytes; empty for an image without pixels, with more than
// 256 colours or with a pixel count that does not match its size.
std::string EncodePng(const PaletteImage& image);

}  // namespace scene_resolution::gpu

#endif  // TESTS_GPU_PNG_WRITER_H_

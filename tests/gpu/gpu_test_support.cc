// SPDX-License-Identifier: MIT

#include "tests/gpu/gpu_test_support.h"

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "tests/gpu/lavapipe_renderer.h"
#include "tests/gpu/png_writer.h"

namespace scene_resolution::gpu {

// Starts and stops the renderer around each lavapipe test and holds the helpers the tests share.
// SetUp sets the driver variables before it creates the renderer, which reads them, and leaves
// values already set alone; then it loads the quad's vertex shader. ComparePicture checks a render
// against a committed PNG.
void LavapipeTest::SetUp() {
  // Run by hand, outside CTest: the same pinning as the test properties.
  setenv("VK_DRIVER_FILES", SCENE_GPU_LAVAPIPE_ICD, 0);
  setenv("VK_ICD_FILENAMES", SCENE_GPU_LAVAPIPE_ICD, 0);
  setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
  std::string error;
  renderer_ = LavapipeRenderer::Create(validation_, &error);
  ASSERT_NE(renderer_, nullptr) << error;
  quad_shader_ = LoadShader("quad.vert");
}

void LavapipeTest::TearDown() {
  // The messages live in the renderer, so they are read before the reset. The renderer is null
  // when SetUp failed, as TearDown runs even then.
  if (validation_ && renderer_ != nullptr) {
    EXPECT_EQ(renderer_->validation_messages(), "");
  }
  renderer_.reset();
}

SpirvCode LavapipeTest::LoadShader(const std::string& name) {
  SpirvCode code;
  std::string error;
  EXPECT_TRUE(ReadSpirvFile(
      std::string(SCENE_GPU_SHADER_DIR) + "/" + name + ".spv", &code, &error))
      << error;
  return code;
}

std::string MappingName(const ::testing::TestParamInfo<NamedMapping>& info) {
  return info.param.name;
}

QuadDraw FullSurfaceDraw(std::uint32_t width, std::uint32_t height) {
  QuadDraw draw;
  draw.viewport.width = static_cast<float>(width);
  draw.viewport.height = static_cast<float>(height);
  draw.scissor.extent = {width, height};
  return draw;
}

void ComparePicture(const PaletteImage& image, const char* source_path,
                    const char* build_path) {
  const std::string png = EncodePng(image);
  ASSERT_FALSE(png.empty());
  const char* target = std::getenv("SCENE_RESOLUTION_PICTURE");
  const std::string path = target != nullptr ? target : build_path;
  {
    // Written before the comparison, so a differing render is left to look at; the scope closes
    // the file before the committed copy is read.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
    ASSERT_TRUE(out.good()) << "cannot write " << path;
  }
  std::ifstream committed(source_path, std::ios::binary);
  const std::string committed_png((std::istreambuf_iterator<char>(committed)),
                                  std::istreambuf_iterator<char>());
  // Compared inside EXPECT_TRUE, so a mismatch does not print the binary contents.
  EXPECT_TRUE(committed_png == png) << "the render differs from " << source_path
                                    << "; the new picture is " << path;
}

// Unlike ==, the bits tell 0.0 from -0.0 (0x80000000) and let a NaN equal itself.
std::uint32_t FloatBits(float value) {
  return std::bit_cast<std::uint32_t>(value);
}

}  // namespace scene_resolution::gpu

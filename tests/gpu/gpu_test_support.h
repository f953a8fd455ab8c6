// SPDX-License-Identifier: MIT

// What the lavapipe tests share: a fixture that starts the renderer (or
// fails, or under CI=false skips with the reason when the driver is not
// installed), the compiled shaders, and full-surface draws.

#ifndef TESTS_GPU_GPU_TEST_SUPPORT_H_
#define TESTS_GPU_GPU_TEST_SUPPORT_H_

#include <cstdint>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "scene_mapping/scene_mapping.h"
#include "tests/gpu/lavapipe_renderer.h"
#include "tests/gpu/png_writer.h"

namespace scene_resolution::gpu {

class LavapipeTest : public ::testing::Test {
 protected:
  explicit LavapipeTest(bool validation = false) : validation_(validation) {}
  void SetUp() override;
  void TearDown() override;

  // Loads <build>/tests/gpu/shaders/<name>.spv, or fails the test.
  SpirvCode LoadShader(const std::string& name);

  std::unique_ptr<LavapipeRenderer> renderer_;
  SpirvCode quad_shader_;

 private:
  bool validation_;
};

// Under the validation layer: TearDown fails the test on any message.
class ValidatedLavapipeTest : public LavapipeTest {
 protected:
  ValidatedLavapipeTest() : LavapipeTest(true) {}
};

// A mapping of a parameterised test, named for the test's name.
struct NamedMapping {
  const char* name;
  SceneSurfaceMapping mapping;
};

std::string MappingName(const ::testing::TestParamInfo<NamedMapping>& info);

// One draw over the whole surface.
QuadDraw FullSurfaceDraw(std::uint32_t width, std::uint32_t height);

// Writes `image` as PNG to $SCENE_RESOLUTION_PICTURE, else to build_path,
// and fails the test when it cannot or when the bytes differ from the
// committed copy at source_path.
void ComparePicture(const PaletteImage& image, const char* source_path,
                    const char* build_path);

// The float bits, to compare results bit for bit.
std::uint32_t FloatBits(float value);

}  // namespace scene_resolution::gpu

#endif  // TESTS_GPU_GPU_TEST_SUPPORT_H_

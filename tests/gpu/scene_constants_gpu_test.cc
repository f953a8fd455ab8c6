// SPDX-License-Identifier: MIT

// The patched shader computes what the renderer meant, on lavapipe: a
// full-screen pass at host size with SrSceneResolution filled from
// MakeSceneResolutionConstants() and SetSceneTextureGrid(), and descriptor
// indices from MakeSceneTextureGridIndex().

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scene_mapping/scene_mapping.h"
#include "scene_mapping/scene_resolution_constants.h"
#include "tests/gpu/gpu_test_support.h"
#include "tests/gpu/lavapipe_renderer.h"
#include "tests/gpu/scene_float_reference.h"

namespace scene_resolution::gpu {
namespace {

// EmitterPixelConstants of scene_grid_pass.hlsl.
struct GridPassConstants {
  float pixel_pos_scale[2];
  float half_pixel_offset[2];
  float texture_scales[16][4];
  std::uint32_t descriptor_indices[17][4];
};
static_assert(sizeof(GridPassConstants) == 544);

constexpr std::uint32_t kTextureWidth = 96;
constexpr std::uint32_t kTextureHeight = 40;
// Index 16 has no bit 30 but bits 16 to 19 set: the emitter's own answer,
// from TEX_SCALE(5), not grid 10.
constexpr std::uint32_t kPlainDescriptorIndex = 0x000A0005u;

struct GridPass {
  GridPassConstants emitter{};
  SceneResolutionConstants scene{};
  // Per descriptor slot (host column % 17), the helper's expected answer.
  float want_size[17][2]{};
};

// Grid k is {100 + 37k, 50 + 11k}; index k carries descriptor k, so a
// helper that ignored bit 30 would answer 96 / scale[k] instead. The
// emitter's scales are powers of two: its division is exact on any device.
std::optional<GridPass> MakeGridPass(const SceneSurfaceMapping& mapping) {
  const std::optional<SceneResolutionConstants> made =
      MakeSceneResolutionConstants(mapping);
  if (!made.has_value()) return std::nullopt;
  GridPass pass;
  pass.scene = *made;
  pass.emitter.pixel_pos_scale[0] = 7.0f;  // what an unpatched shader would use
  pass.emitter.pixel_pos_scale[1] = 9.0f;
  for (std::uint32_t k = 0; k < 16; ++k) {
    pass.emitter.texture_scales[k][0] =
        std::ldexp(1.0f, static_cast<int>(k % 5) - 2);
    pass.emitter.texture_scales[k][1] =
        std::ldexp(1.0f, 2 - static_cast<int>(k % 4));
  }
  for (std::uint32_t grid = 0; grid < kSceneTextureGridCount; ++grid) {
    const std::optional<SceneResolutionConstants> with_grid =
        SetSceneTextureGrid(pass.scene, grid, 100 + 37 * grid, 50 + 11 * grid);
    const std::optional<std::uint32_t> index =
        MakeSceneTextureGridIndex(grid, grid);
    if (!with_grid.has_value() || !index.has_value()) return std::nullopt;
    pass.scene = *with_grid;
    pass.emitter.descriptor_indices[grid][0] = *index;
    pass.want_size[grid][0] = static_cast<float>(100 + 37 * grid);
    pass.want_size[grid][1] = static_cast<float>(50 + 11 * grid);
  }
  pass.emitter.descriptor_indices[16][0] = kPlainDescriptorIndex;
  const float* scale = pass.emitter.texture_scales[kPlainDescriptorIndex & 15u];
  pass.want_size[16][0] = DivideTextureSize(kTextureWidth, scale[0]);
  pass.want_size[16][1] = DivideTextureSize(kTextureHeight, scale[1]);
  return pass;
}

// Draws the grid pass at mapping's host size into one RGBA32F target.
void RenderGridPass(LavapipeRenderer& renderer, const SpirvCode& quad_shader,
                    const SpirvCode& pixel_shader,
                    const SceneSurfaceMapping& mapping, const GridPass& pass,
                    std::vector<TargetPixels>* pixels) {
  RenderPassSetup setup;
  setup.vertex_shader = &quad_shader;
  setup.pixel_shader = &pixel_shader;
  setup.width = mapping.host_width;
  setup.height = mapping.host_height;
  setup.targets = {TargetFormat::Rgba32Float};
  setup.emitter_constants.resize(sizeof(GridPassConstants));
  std::memcpy(setup.emitter_constants.data(), &pass.emitter,
              sizeof(GridPassConstants));
  setup.scene_constants = pass.scene;
  setup.texture_width = kTextureWidth;
  setup.texture_height = kTextureHeight;
  setup.draws = {FullSurfaceDraw(mapping.host_width, mapping.host_height)};
  std::string error;
  ASSERT_TRUE(renderer.Render(setup, pixels, &error)) << error;
  ASSERT_EQ(pixels->size(), 1u);
}

// Renders the grid pass at mapping's host size and checks every host pixel.
void CheckGridPass(LavapipeRenderer& renderer, const SpirvCode& quad_shader,
                   const SpirvCode& pixel_shader,
                   const SceneSurfaceMapping& mapping) {
  const std::optional<GridPass> pass = MakeGridPass(mapping);
  ASSERT_TRUE(pass.has_value());
  std::vector<TargetPixels> pixels;
  ASSERT_NO_FATAL_FAILURE(RenderGridPass(renderer, quad_shader, pixel_shader,
                                         mapping, *pass, &pixels));

  const float scale_x = pass->scene.pixel_scale[0];
  const float scale_y = pass->scene.pixel_scale[1];
  std::vector<std::uint32_t> want_x(mapping.host_width);
  for (std::uint32_t x = 0; x < mapping.host_width; ++x) {
    want_x[x] = FloatBits(GuestPixelPosition(x, scale_x));
  }
  std::uint64_t wrong_position = 0;
  std::uint64_t wrong_size = 0;
  std::string first_wrong;
  const float* texel = pixels[0].data();
  for (std::uint32_t y = 0; y < mapping.host_height; ++y) {
    const std::uint32_t want_y = FloatBits(GuestPixelPosition(y, scale_y));
    for (std::uint32_t x = 0; x < mapping.host_width; ++x, texel += 4) {
      const float* want_size = pass->want_size[x % 17];
      const bool position_ok =
          FloatBits(texel[0]) == want_x[x] && FloatBits(texel[1]) == want_y;
      const bool size_ok = FloatBits(texel[2]) == FloatBits(want_size[0]) &&
                           FloatBits(texel[3]) == FloatBits(want_size[1]);
      wrong_position += position_ok ? 0 : 1;
      wrong_size += size_ok ? 0 : 1;
      if ((!position_ok || !size_ok) && first_wrong.empty()) {
        first_wrong = "pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                      "): got (" + std::to_string(texel[0]) + ", " +
                      std::to_string(texel[1]) + ", " +
                      std::to_string(texel[2]) + ", " +
                      std::to_string(texel[3]) + ")";
      }
    }
  }
  EXPECT_EQ(wrong_position, 0u) << first_wrong;
  EXPECT_EQ(wrong_size, 0u) << first_wrong;
}

class SceneConstantsOnLavapipe
    : public LavapipeTest,
      public ::testing::WithParamInterface<NamedMapping> {};

// The pixel position is the C++ float product bit for bit, and the helper
// answers grid k for each built index and the emitter's answer otherwise.
TEST_P(SceneConstantsOnLavapipe, ShaderReadsScaleAndGrids) {
  const SpirvCode pixel_shader = LoadShader("scene_grid_pass");
  CheckGridPass(*renderer_, quad_shader_, pixel_shader, GetParam().mapping);
}

const NamedMapping kConstantsCases[] = {
    {"1280x720_on_853x480", {1280, 720, 853, 480}},
    {"1920x1080_on_1280x720", {1920, 1080, 1280, 720}},
    {"1280x720_on_1079x607", {1280, 720, 1079, 607}},
    {"3840x2160_on_3727x2097", {3840, 2160, 3727, 2097}},
};

INSTANTIATE_TEST_SUITE_P(Scales, SceneConstantsOnLavapipe,
                         ::testing::ValuesIn(kConstantsCases), MappingName);

class SceneConstantsUnderValidation : public ValidatedLavapipeTest {};

// The same pass and checks under the validation layer: the descriptor
// layout, the buffer sizes and the targets match the shader (a mismatch
// crashes lavapipe instead of failing), and the layer reports nothing.
TEST_F(SceneConstantsUnderValidation, GridPassReportsNoMessage) {
  const SpirvCode pixel_shader = LoadShader("scene_grid_pass");
  CheckGridPass(*renderer_, quad_shader_, pixel_shader, {1280, 720, 853, 480});
}

}  // namespace
}  // namespace scene_resolution::gpu

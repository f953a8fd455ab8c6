// SPDX-License-Identifier: MIT

// A patched shader with a texture of its own at register(t6, space4), where
// Vulkan compilers put it on the patched buffer's set 4, binding 6 unless
// told to shift the t registers. Compiled with glslang's --stb, as the
// lint's warning says, it is drawn on lavapipe under the validation layer
// with SrSceneResolution at set 4 binding 6 and the texture at set 4 binding
// 6 + the shift, each read with its value.

#include <cstddef>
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

// glslang --stb: t<n> goes to binding n + kTextureShift of its space's set.
constexpr std::uint32_t kTextureShift = SCENE_GPU_TEXTURE_BINDING;
constexpr std::uint32_t kLookupBinding =
    kSceneResolutionRegister + kTextureShift;
constexpr std::uint32_t kLookupSize = 4;  // texels per side
constexpr std::uint32_t kGrid = 9;
constexpr std::uint32_t kGridWidth = 419;
constexpr std::uint32_t kGridHeight = 233;

// EmitterPixelConstants of scene_space4_texture_pass.hlsl.
struct Space4PassConstants {
  float pixel_pos_scale[2];
  std::uint32_t grid_descriptor_index;
  std::uint32_t unused;
  float texture_scales[16][4];
};
static_assert(sizeof(Space4PassConstants) == 272);

// The lookup texel (x, y), in none of the buffers' values.
void LookupTexel(std::uint32_t x, std::uint32_t y, float* texel) {
  texel[0] = static_cast<float>(1000 + 10 * y + x);
  texel[1] = -static_cast<float>(x + 1);
  texel[2] = 0.25f * static_cast<float>(y + 1);
  texel[3] = 7.5f;
}

// The lookup texture at t6, space4, where --stb puts it.
SampledTexture LookupTexture() {
  SampledTexture texture;
  texture.set = kSceneResolutionRegisterSpace;
  texture.binding = kLookupBinding;
  texture.width = kLookupSize;
  texture.height = kLookupSize;
  texture.texels.resize(kLookupSize * kLookupSize * 4);
  for (std::uint32_t y = 0; y < kLookupSize; ++y) {
    for (std::uint32_t x = 0; x < kLookupSize; ++x) {
      LookupTexel(x, y, &texture.texels[(y * kLookupSize + x) * 4]);
    }
  }
  return texture;
}

// One quad over width x height into the scene and lookup targets, with the
// lookup texture bound.
RenderPassSetup Space4Pass(const SpirvCode& vertex_shader,
                           const SpirvCode& pixel_shader, std::uint32_t width,
                           std::uint32_t height) {
  RenderPassSetup setup;
  setup.vertex_shader = &vertex_shader;
  setup.pixel_shader = &pixel_shader;
  setup.width = width;
  setup.height = height;
  setup.targets = {TargetFormat::Rgba32Float, TargetFormat::Rgba32Float};
  setup.draws = {FullSurfaceDraw(width, height)};
  setup.sampled_texture = LookupTexture();
  return setup;
}

class SceneSpace4TextureOnLavapipe : public ValidatedLavapipeTest {};

// Every host pixel reads the scale and grid 9 from SrSceneResolution and the
// lookup texel under it from t6: a buffer and a texture on one binding
// would give one of them the other's descriptor.
TEST_F(SceneSpace4TextureOnLavapipe, ReadsBufferAndTextureApart) {
  const SceneSurfaceMapping mapping = {1280, 720, 853, 480};
  const std::optional<SceneResolutionConstants> made =
      MakeSceneResolutionConstants(mapping);
  ASSERT_TRUE(made.has_value());
  const std::optional<SceneResolutionConstants> scene =
      SetSceneTextureGrid(*made, kGrid, kGridWidth, kGridHeight);
  const std::optional<std::uint32_t> index =
      MakeSceneTextureGridIndex(3, kGrid);
  ASSERT_TRUE(scene.has_value());
  ASSERT_TRUE(index.has_value());
  Space4PassConstants emitter{};
  emitter.pixel_pos_scale[0] = 7.0f;  // what an unpatched shader would use
  emitter.pixel_pos_scale[1] = 9.0f;
  emitter.grid_descriptor_index = *index;
  for (auto& scale : emitter.texture_scales) {
    scale[0] = 2.0f;
    scale[1] = 2.0f;
  }

  const SpirvCode pixel_shader = LoadShader("scene_space4_texture_pass");
  RenderPassSetup setup = Space4Pass(quad_shader_, pixel_shader,
                                     mapping.host_width, mapping.host_height);
  setup.emitter_constants.resize(sizeof(emitter));
  std::memcpy(setup.emitter_constants.data(), &emitter, sizeof(emitter));
  setup.scene_constants = *scene;
  std::vector<TargetPixels> pixels;
  std::string error;
  ASSERT_TRUE(renderer_->Render(setup, &pixels, &error))
      << error << "\n"
      << renderer_->validation_messages();
  ASSERT_EQ(pixels.size(), 2u);
  EXPECT_EQ(renderer_->validation_messages(), "");

  std::uint64_t wrong_position = 0;
  std::uint64_t wrong_grid = 0;
  std::uint64_t wrong_texel = 0;
  std::string first_wrong;
  for (std::uint32_t y = 0; y < mapping.host_height; ++y) {
    for (std::uint32_t x = 0; x < mapping.host_width; ++x) {
      const std::size_t at = (std::size_t{y} * mapping.host_width + x) * 4;
      const float* got = &pixels[0][at];
      const float* got_texel = &pixels[1][at];
      float want_texel[4];
      LookupTexel(x % kLookupSize, y % kLookupSize, want_texel);
      const bool position_ok =
          FloatBits(got[0]) ==
              FloatBits(GuestPixelPosition(x, scene->pixel_scale[0])) &&
          FloatBits(got[1]) ==
              FloatBits(GuestPixelPosition(y, scene->pixel_scale[1]));
      const bool grid_ok = got[2] == static_cast<float>(kGridWidth) &&
                           got[3] == static_cast<float>(kGridHeight);
      const bool texel_ok =
          std::memcmp(got_texel, want_texel, sizeof(want_texel)) == 0;
      wrong_position += position_ok ? 0 : 1;
      wrong_grid += grid_ok ? 0 : 1;
      wrong_texel += texel_ok ? 0 : 1;
      if ((!position_ok || !grid_ok || !texel_ok) && first_wrong.empty()) {
        first_wrong = "pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                      "): scene (" + std::to_string(got[0]) + ", " +
                      std::to_string(got[1]) + ", " + std::to_string(got[2]) +
                      ", " + std::to_string(got[3]) + "), lookup (" +
                      std::to_string(got_texel[0]) + ", " +
                      std::to_string(got_texel[1]) + ", " +
                      std::to_string(got_texel[2]) + ", " +
                      std::to_string(got_texel[3]) + ")";
      }
    }
  }
  EXPECT_EQ(wrong_position, 0u) << first_wrong;
  EXPECT_EQ(wrong_grid, 0u) << first_wrong;
  EXPECT_EQ(wrong_texel, 0u) << first_wrong;
}

// A sampled texture the pass cannot hold or bind is refused before any
// Vulkan call, with its reason.
TEST_F(SceneSpace4TextureOnLavapipe, RefusesTextureItCannotBind) {
  struct Row {
    std::uint32_t set;
    std::uint32_t binding;
    std::uint32_t width;
    std::size_t floats;
    const char* error;
  };
  const Row rows[] = {
      {4, kLookupBinding, 4, 60,
       "the sampled texture at set 4, binding 22 is 4 x 4 texels but holds "
       "60 floats"},
      {4, kLookupBinding, 0, 0,
       "the sampled texture at set 4, binding 22 is 0 x 4 texels but holds "
       "0 floats"},
      {5, kLookupBinding, 4, 64,
       "the sampled texture at set 5, binding 22 is outside the pass's sets "
       "0 to 4"},
      {4, kSceneResolutionRegister, 4, 64,
       "the sampled texture at set 4, binding 6 shares its binding with one "
       "the pass binds already"},
      {0, 0, 4, 64,
       "the sampled texture at set 0, binding 0 shares its binding with one "
       "the pass binds already"},
      {0, kTextureShift, 4, 64,
       "the sampled texture at set 0, binding 16 shares its binding with one "
       "the pass binds already"},
  };
  const SpirvCode pixel_shader = LoadShader("scene_space4_texture_pass");
  for (const Row& row : rows) {
    RenderPassSetup setup =
        Space4Pass(quad_shader_, pixel_shader, kLookupSize, kLookupSize);
    setup.sampled_texture->set = row.set;
    setup.sampled_texture->binding = row.binding;
    setup.sampled_texture->width = row.width;
    setup.sampled_texture->texels.resize(row.floats);
    std::vector<TargetPixels> pixels;
    std::string error;
    EXPECT_FALSE(renderer_->Render(setup, &pixels, &error)) << row.error;
    EXPECT_EQ(error, row.error);
  }
}

}  // namespace
}  // namespace scene_resolution::gpu

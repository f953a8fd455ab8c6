// Headless rendering on Mesa's lavapipe (a Vulkan CPU driver) for the tests
// of the patched shaders: no window, no swapchain. One pass draws quads,
// each through its own viewport and scissor, into float render targets that
// start at zero and add every fragment (blend one + one), binds the
// emitter's constant buffer at set 0 binding 0, a texture at set 0 binding
// 16 and the SrSceneResolution buffer at set 4 binding 6, and reads every
// target back.

#ifndef TESTS_GPU_LAVAPIPE_RENDERER_H_
#define TESTS_GPU_LAVAPIPE_RENDERER_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "scene_mapping/scene_resolution_constants.h"

namespace scene_resolution::gpu {

// Where Debian's vulkan-validationlayers puts the layer's manifest.
inline constexpr char kValidationLayerManifest[] =
    "/usr/share/vulkan/explicit_layer.d/VkLayer_khronos_validation.json";

// Compiled SPIR-V, read from a file.
using SpirvCode = std::vector<std::uint32_t>;

// Reads a SPIR-V file whole; false with a reason when it cannot.
bool ReadSpirvFile(const std::string& path, SpirvCode* code,
                   std::string* error);

// One quad covering its viewport exactly, clipped by its scissor. The
// vertex shader receives draw_index as its push constant.
struct QuadDraw {
  float viewport_x = 0;
  float viewport_y = 0;
  float viewport_width = 0;
  float viewport_height = 0;
  std::int32_t scissor_x = 0;
  std::int32_t scissor_y = 0;
  std::uint32_t scissor_width = 0;
  std::uint32_t scissor_height = 0;
  std::uint32_t draw_index = 0;
};

// Float formats of the render targets.
enum class TargetFormat { Rg32Float, Rgba32Float };

struct RenderPassSetup {
  const SpirvCode* vertex_shader = nullptr;  // entry point main
  const SpirvCode* pixel_shader = nullptr;   // entry point main
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<TargetFormat> targets;             // SV_Target0, 1, ...
  std::vector<unsigned char> emitter_constants;  // set 0, binding 0
  SceneResolutionConstants scene_constants{};    // set 4, binding 6
  std::uint32_t texture_width = 1;               // set 0, binding 16
  std::uint32_t texture_height = 1;
  std::vector<QuadDraw> draws;
};

// Each target's texels, row by row, components interleaved.
using TargetPixels = std::vector<float>;

class LavapipeRenderer {
 public:
  // Creates an instance pinned to lavapipe and its device; with
  // `validation`, under VK_LAYER_KHRONOS_validation, every message of which
  // (warning or error) is kept. Returns nothing with a reason in `error`
  // when the driver, the layer or a Vulkan 1.3 device is missing.
  static std::unique_ptr<LavapipeRenderer> Create(bool validation,
                                                  std::string* error);
  ~LavapipeRenderer();

  LavapipeRenderer(const LavapipeRenderer&) = delete;
  LavapipeRenderer& operator=(const LavapipeRenderer&) = delete;

  // The device name the driver reports ("llvmpipe (LLVM ...)").
  const std::string& device_name() const;

  // Renders one pass and reads every target back into `pixels`; false with
  // a reason when a Vulkan call fails.
  bool Render(const RenderPassSetup& setup, std::vector<TargetPixels>* pixels,
              std::string* error);

  // Validation messages so far, one per line.
  const std::string& validation_messages() const;

  struct State;

 private:
  explicit LavapipeRenderer(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace scene_resolution::gpu

#endif  // TESTS_GPU_LAVAPIPE_RENDERER_H_

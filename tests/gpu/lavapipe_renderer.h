// SPDX-License-Identifier: MIT

// Headless rendering on Mesa's lavapipe (a Vulkan CPU driver) for the tests
// of the patched shaders: no window, no swapchain. A pass draws quads, each
// through its own viewport and scissor, into float render targets that start
// at zero and add every fragment (blend one + one), and optionally into a
// depth target; it binds the emitter's constant buffer at set 0 binding 0, a
// texture at set 0 at the build's texture binding (the glslang shift of t0)
// and the SrSceneResolution buffer at set 4 binding 6. A frame is passes of
// any sizes in one submission, then copies between their targets; every
// target is read back.

#ifndef TESTS_GPU_LAVAPIPE_RENDERER_H_
#define TESTS_GPU_LAVAPIPE_RENDERER_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "scene_mapping/scene_resolution_constants.h"

namespace scene_resolution::gpu {

// The validation layer's manifest, as the build found it.
inline constexpr char kValidationLayerManifest[] =
    SCENE_GPU_VALIDATION_LAYER_MANIFEST;

// Compiled SPIR-V, read from a file.
using SpirvCode = std::vector<std::uint32_t>;

// Reads a SPIR-V file whole; false with a reason when it cannot.
bool ReadSpirvFile(const std::string& path, SpirvCode* code,
                   std::string* error);

// One quad covering its viewport exactly, clipped by its scissor. The
// vertex shader receives QuadPushConstants.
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
  float min_depth = 0;  // the viewport's depth range, either order
  float max_depth = 1;
  float depth = 0;  // the quad's z, before the depth range
  // The quad's source position at its left, top, right and bottom edges,
  // interpolated across it (a blit's texture coordinates).
  float source[4] = {0, 0, 0, 0};
};

// The push constant block of the quad vertex shaders, in this order.
struct QuadPushConstants {
  std::uint32_t draw_index;
  float depth;
  float source[4];
};
static_assert(sizeof(QuadPushConstants) == 24);

// Float formats of the render targets.
enum class TargetFormat { Rg32Float, Rgba32Float };

// A 32-bit float depth target, cleared to `clear`, tested with `compare` and
// written by every fragment that passes.
enum class DepthCompare { Always, Greater, Less };
struct DepthTarget {
  float clear = 0;
  DepthCompare compare = DepthCompare::Always;
};

struct RenderPassSetup {
  const SpirvCode* vertex_shader = nullptr;  // entry point main
  const SpirvCode* pixel_shader = nullptr;   // entry point main
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<TargetFormat> targets;             // SV_Target0, 1, ...
  std::vector<unsigned char> emitter_constants;  // set 0, binding 0
  SceneResolutionConstants scene_constants{};    // set 4, binding 6
  std::uint32_t texture_width = 1;  // set 0, SCENE_GPU_TEXTURE_BINDING
  std::uint32_t texture_height = 1;
  std::vector<QuadDraw> draws;
  std::optional<DepthTarget> depth;
};

// Each target's texels, row by row, components interleaved.
using TargetPixels = std::vector<float>;

// What a frame reads back of one pass: its targets, and its depth texels
// when it has a depth target.
struct PassPixels {
  std::vector<TargetPixels> targets;
  TargetPixels depth;
};

// vkCmdCopyImage of a rect from one pass's colour target into another's,
// after every pass of the frame has drawn, in list order.
struct TargetCopy {
  std::uint32_t source_pass = 0;
  std::uint32_t source_target = 0;
  std::uint32_t dest_pass = 0;
  std::uint32_t dest_target = 0;
  std::int32_t source_x = 0;
  std::int32_t source_y = 0;
  std::int32_t dest_x = 0;
  std::int32_t dest_y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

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

  // Renders one pass and reads every target back into `pixels`; false with
  // a reason when a Vulkan call fails.
  bool Render(const RenderPassSetup& setup, std::vector<TargetPixels>* pixels,
              std::string* error);

  // Renders `passes` in order, then does `copies`, and reads back every
  // target into one PassPixels per pass. False with a reason when a Vulkan
  // call fails or a copy names a missing pass or target, copies within one
  // image, or formats that differ; the copy rects themselves are Vulkan's to
  // judge (the validation layer reports one that leaves its images).
  bool RenderFrame(const std::vector<RenderPassSetup>& passes,
                   const std::vector<TargetCopy>& copies,
                   std::vector<PassPixels>* pixels, std::string* error);

  // Validation messages so far, one per line.
  const std::string& validation_messages() const;

  struct State;

 private:
  explicit LavapipeRenderer(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace scene_resolution::gpu

#endif  // TESTS_GPU_LAVAPIPE_RENDERER_H_

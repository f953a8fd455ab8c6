// SPDX-License-Identifier: MIT

// Headless rendering on Mesa's lavapipe (a Vulkan CPU driver) for the tests
// of the patched shaders: no window, no swapchain. A pass draws quads, each
// through its own viewport and scissor, into float render targets that start
// at zero and add every fragment (blend one + one), and optionally into a
// depth target; it binds the emitter's constant buffer at set 0 binding 0, a
// texture at set 0 at the build's texture binding (the glslang shift of t0)
// and the SrSceneResolution buffer at set 4 binding 6, and optionally a
// texture of the shader's own, with its texels, at a set and binding the
// pass names. A frame is passes of
// any sizes in one submission, then copies between their targets; every
// target is read back.

#ifndef TESTS_GPU_LAVAPIPE_RENDERER_H_
#define TESTS_GPU_LAVAPIPE_RENDERER_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <vulkan/vulkan_core.h>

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

// One quad covering its viewport exactly, clipped by its scissor, both
// given to vkCmdSetViewport() and vkCmdSetScissor() as they are. The vertex
// shader receives QuadPushConstants.
struct QuadDraw {
  VkViewport viewport{0, 0, 0, 0, 0, 1};  // depth range in either order
  VkRect2D scissor{};
  std::uint32_t draw_index = 0;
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

// A texture the pixel shader declares itself: RGBA32F, width x height,
// holding `texels` (width * height * 4 floats, row by row, components
// interleaved) before the pass draws, bound as a sampled image at set `set`
// (0 to 4) and binding `binding`, beside the bindings above.
struct SampledTexture {
  std::uint32_t set = 0;
  std::uint32_t binding = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<float> texels;
};

// vkCmdClearAttachments() of `rects` inside the pass, after its draws:
// colour target `target` to value.color, or with `depth` the depth target
// to value.depthStencil.
struct AttachmentClear {
  bool depth = false;
  std::uint32_t target = 0;
  VkClearValue value{};
  std::vector<VkClearRect> rects;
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
  std::optional<SampledTexture> sampled_texture;
  // Samples per pixel of every colour target. A multisampled pass has no
  // depth target, and its targets are not read back (their TargetPixels
  // stay empty): resolve them into a pass of one sample.
  VkSampleCountFlagBits samples = VK_SAMPLE_COUNT_1_BIT;
  std::vector<AttachmentClear> clears;
};

// Each target's texels, row by row, components interleaved.
using TargetPixels = std::vector<float>;

// What a frame reads back of one pass: its targets, and its depth texels
// when it has a depth target.
struct PassPixels {
  std::vector<TargetPixels> targets;
  TargetPixels depth;
};

// vkCmdCopyImage of `region` from one pass's colour target into another's,
// after every pass of the frame has drawn, in list order.
struct TargetCopy {
  std::uint32_t source_pass = 0;
  std::uint32_t source_target = 0;
  std::uint32_t dest_pass = 0;
  std::uint32_t dest_target = 0;
  VkImageCopy region{};
};

// vkCmdBlitImage of `region` with `filter`, the same way, after the copies.
struct TargetBlit {
  std::uint32_t source_pass = 0;
  std::uint32_t source_target = 0;
  std::uint32_t dest_pass = 0;
  std::uint32_t dest_target = 0;
  VkImageBlit region{};
  VkFilter filter = VK_FILTER_NEAREST;
};

// vkCmdResolveImage() of `region` from a multisampled pass's colour target
// into a single-sampled one's, after every pass has drawn and before the
// copies, in list order.
struct TargetResolve {
  std::uint32_t source_pass = 0;
  std::uint32_t source_target = 0;
  std::uint32_t dest_pass = 0;
  std::uint32_t dest_target = 0;
  VkImageResolve region{};
};

class LavapipeRenderer {
 public:
  // Creates an instance pinned to lavapipe and its device; with
  // `validation`, under VK_LAYER_KHRONOS_validation, every message of which
  // (warning or error) is kept; a call the layer reports an error about is
  // not passed to the driver, and fails. Returns nothing with a reason in
  // `error` when the driver, the layer or a Vulkan 1.3 device is missing.
  static std::unique_ptr<LavapipeRenderer> Create(bool validation,
                                                  std::string* error);
  ~LavapipeRenderer();

  LavapipeRenderer(const LavapipeRenderer&) = delete;
  LavapipeRenderer& operator=(const LavapipeRenderer&) = delete;

  // Renders one pass and reads every target back into `pixels`; false with
  // a reason as RenderFrame() gives one.
  bool Render(const RenderPassSetup& setup, std::vector<TargetPixels>* pixels,
              std::string* error);

  // Renders `passes` in order, then does `resolves`, `copies`, then
  // `blits`, and reads back every single-sampled target into one PassPixels
  // per pass. False with a reason when a Vulkan call fails, a pass's sampled
  // texture is empty, has not width * height * 4 texels, or names a set
  // above 4 or a binding the pass already binds, a multisampled pass has a
  // depth target, a clear names a target the pass does not have, or a
  // resolve, copy or blit names a missing pass or target, works within one
  // image, or between formats that differ, or a resolve does not go from a
  // multisampled target to a single-sampled one; the regions themselves
  // are Vulkan's to judge (the validation layer reports one that leaves its
  // images).
  bool RenderFrame(const std::vector<RenderPassSetup>& passes,
                   const std::vector<TargetCopy>& copies,
                   std::vector<PassPixels>* pixels, std::string* error,
                   const std::vector<TargetBlit>& blits = {},
                   const std::vector<TargetResolve>& resolves = {});

  // Validation messages so far, one per line.
  const std::string& validation_messages() const;

  struct State;

  // The device, and the lists of the frame's objects, for a test that
  // builds a pass of its own (lavapipe_state.h): whatever it adds to the
  // lists is destroyed by State::ReleaseFrame(), which RenderFrame() calls
  // first and the destructor calls last.
  State& state();

 private:
  explicit LavapipeRenderer(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace scene_resolution::gpu

#endif  // TESTS_GPU_LAVAPIPE_RENDERER_H_

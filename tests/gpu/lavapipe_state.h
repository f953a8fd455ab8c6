// SPDX-License-Identifier: MIT

// What LavapipeRenderer keeps between its calls and what one frame creates,
// shared by the device stage (lavapipe_device.cc) and the frame stages
// (lavapipe_renderer.cc), and by a test that builds a pass of its own
// through LavapipeRenderer::state(): the objects a frame makes, the quad
// pipeline, the command buffer and its submission, and the commands every
// pass records.

#ifndef TESTS_GPU_LAVAPIPE_STATE_H_
#define TESTS_GPU_LAVAPIPE_STATE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <vulkan/vulkan.h>

#include "tests/gpu/lavapipe_renderer.h"

namespace scene_resolution::gpu {

// "<call> failed: VkResult <n>".
std::string VulkanResultText(const char* call, VkResult result);

// The quad pipeline of the harness: a four-vertex strip without vertex
// input, filled and not culled, one dynamic viewport and one dynamic
// scissor, `samples` per pixel, rendering dynamically into
// `colour_formats` through `blends` (one each, in order) and, unless
// `depth_format` is VK_FORMAT_UNDEFINED, into a depth target tested with
// `depth_compare` and written by every fragment that passes.
struct QuadPipelineSetup {
  VkShaderModule vertex = VK_NULL_HANDLE;  // entry point main
  VkShaderModule pixel = VK_NULL_HANDLE;   // entry point main
  // The pixel stage's; nullptr leaves its constants at their defaults.
  const VkSpecializationInfo* pixel_specialization = nullptr;
  VkPipelineLayout layout = VK_NULL_HANDLE;
  std::vector<VkFormat> colour_formats;
  std::vector<VkPipelineColorBlendAttachmentState> blends;
  VkFormat depth_format = VK_FORMAT_UNDEFINED;
  VkCompareOp depth_compare = VK_COMPARE_OP_ALWAYS;
  VkSampleCountFlagBits samples = VK_SAMPLE_COUNT_1_BIT;
};

// An image drawn into and copied out, with the host-visible buffer it is
// copied to.
struct RenderTarget {
  VkImage image = VK_NULL_HANDLE;
  VkImageView view = VK_NULL_HANDLE;
  VkFormat format = VK_FORMAT_UNDEFINED;
  VkImageAspectFlags aspect = VK_IMAGE_ASPECT_COLOR_BIT;
  std::uint32_t components = 0;  // floats per texel
  VkSampleCountFlagBits samples = VK_SAMPLE_COUNT_1_BIT;
  VkBuffer readback = VK_NULL_HANDLE;  // VK_NULL_HANDLE when multisampled
  VkDeviceMemory readback_memory = VK_NULL_HANDLE;
};

// Set 0 as the harness's pixel shaders declare it: the emitter's constant
// buffer (b0) at binding 0 and the texture whose size the emitter's helper
// reads (t0) at the build's texture binding.
struct EmitterSet {
  VkBuffer constants = VK_NULL_HANDLE;
  VkImage texture = VK_NULL_HANDLE;
  VkImageView texture_view = VK_NULL_HANDLE;
};

// The bindings of EmitterSet, for the fragment stage, in that order.
std::vector<VkDescriptorSetLayoutBinding> EmitterSetBindings();

// Points `set`, of a layout of EmitterSetBindings(), at the whole of
// `emitter.constants` and at `emitter.texture_view`, which the pixel shader
// reads in SHADER_READ_ONLY_OPTIMAL.
void WriteEmitterSet(VkDevice device, VkDescriptorSet set,
                     const EmitterSet& emitter);

// Records one barrier that moves the whole of `image`'s `aspect` from
// layout `from` to `to`, the accesses and stages as named.
void RecordTransition(VkCommandBuffer commands, VkImage image,
                      VkImageAspectFlags aspect, VkImageLayout from,
                      VkImageLayout to, VkAccessFlags src_access,
                      VkAccessFlags dst_access, VkPipelineStageFlags src_stage,
                      VkPipelineStageFlags dst_stage);

// Moves each of `colour` from UNDEFINED to COLOR_ATTACHMENT_OPTIMAL and,
// unless `depth` is nullptr, `depth` to DEPTH_STENCIL_ATTACHMENT_OPTIMAL,
// then begins dynamic rendering over the width x height area at 0, 0 into
// them in order, the colour targets cleared to zero and the depth target
// to `depth_clear`.
void RecordBeginRendering(VkCommandBuffer commands, std::uint32_t width,
                          std::uint32_t height,
                          const std::vector<RenderTarget>& colour,
                          const RenderTarget* depth, float depth_clear);

// Ends the rendering RecordBeginRendering() began and moves the same
// targets to TRANSFER_SRC_OPTIMAL, each after its attachment writes.
void RecordEndRendering(VkCommandBuffer commands,
                        const std::vector<RenderTarget>& colour,
                        const RenderTarget* depth);

// Copies the whole width x height of `target`, in TRANSFER_SRC_OPTIMAL,
// into its readback buffer; records nothing for a multisampled target.
void RecordTargetReadback(VkCommandBuffer commands, const RenderTarget& target,
                          std::uint32_t width, std::uint32_t height);

// Records the barrier that makes every transfer write before it visible to
// the host once the submission's fence has signalled.
void RecordHostReadBarrier(VkCommandBuffer commands);

// Returns false from the enclosing function, with the failed call in
// `*error`, when `call` does not return VK_SUCCESS.
#define SCENE_VK(call)                                                         \
  do {                                                                         \
    const VkResult result_ = (call);                                           \
    if (result_ != VK_SUCCESS) {                                               \
      *error = VulkanResultText(#call, result_);                               \
      return false;                                                            \
    }                                                                          \
  } while (false)

struct LavapipeRenderer::State {
  VkInstance instance = VK_NULL_HANDLE;
  VkDebugUtilsMessengerEXT messenger = VK_NULL_HANDLE;
  VkPhysicalDevice physical_device = VK_NULL_HANDLE;
  VkDevice device = VK_NULL_HANDLE;
  VkQueue queue = VK_NULL_HANDLE;
  std::uint32_t queue_family = 0;
  VkPhysicalDeviceMemoryProperties memory{};
  std::string messages;

  // Everything one frame creates, destroyed after it.
  std::vector<VkBuffer> buffers;
  std::vector<VkImage> images;
  std::vector<VkImageView> views;
  std::vector<VkDeviceMemory> allocations;
  std::vector<VkShaderModule> modules;
  std::vector<VkDescriptorSetLayout> set_layouts;
  std::vector<VkDescriptorPool> pools;
  std::vector<VkPipelineLayout> pipeline_layouts;
  std::vector<VkPipeline> pipelines;
  VkCommandPool command_pool = VK_NULL_HANDLE;
  VkFence fence = VK_NULL_HANDLE;

  void ReleaseFrame();
  bool Allocate(VkMemoryRequirements requirements, VkMemoryPropertyFlags flags,
                VkDeviceMemory* memory_out, std::string* error);
  // A host-visible, coherent buffer.
  bool MakeBuffer(VkDeviceSize size, VkBufferUsageFlags usage, VkBuffer* buffer,
                  VkDeviceMemory* memory_out, std::string* error);
  bool MakeImage(VkFormat format, VkImageAspectFlags aspect,
                 std::uint32_t width, std::uint32_t height,
                 VkImageUsageFlags usage, VkImage* image, VkImageView* view,
                 std::string* error,
                 VkSampleCountFlagBits samples = VK_SAMPLE_COUNT_1_BIT);
  // `target` as an image of `format` and width x height for `usage` with
  // `samples`; when single-sampled, also its readback buffer of width *
  // height * `components` floats.
  bool MakeTarget(VkFormat format, VkImageAspectFlags aspect,
                  VkImageUsageFlags usage, std::uint32_t components,
                  std::uint32_t width, std::uint32_t height,
                  RenderTarget* target, std::string* error,
                  VkSampleCountFlagBits samples = VK_SAMPLE_COUNT_1_BIT);
  bool MakeModule(const SpirvCode& code, VkShaderModule* module,
                  std::string* error);
  // Copies `size` bytes to the start of host-visible `memory` and zeroes the
  // rest of its `capacity` bytes.
  bool Upload(VkDeviceMemory memory, const void* data, std::size_t size,
              std::size_t capacity, std::string* error);
  // A pool of `sizes` for layouts.size() sets, kept in `pools`, and one set
  // of each of `layouts` from it, in order, into `sets`.
  bool MakeDescriptorSets(const std::vector<VkDescriptorPoolSize>& sizes,
                          const std::vector<VkDescriptorSetLayout>& layouts,
                          std::vector<VkDescriptorSet>* sets,
                          std::string* error);
  // Copies the first `count` floats of host-visible `memory` into `floats`
  // (resized to `count`); `memory` must hold that many.
  bool ReadFloats(VkDeviceMemory memory, std::size_t count,
                  std::vector<float>* floats, std::string* error);
  // The pipeline of `setup`, kept in `pipelines`; false with a reason when
  // `setup` has not one blend state per colour format or Vulkan refuses it.
  bool MakeQuadPipeline(const QuadPipelineSetup& setup, VkPipeline* pipeline,
                        std::string* error);
  // Creates `command_pool` on the queue's family and one primary command
  // buffer from it, begun for one submission. Call once per frame.
  bool BeginCommands(VkCommandBuffer* commands, std::string* error);
  // Ends `commands`, submits it to the queue with a new `fence` and waits
  // for the fence. Call once per frame.
  bool EndAndSubmit(VkCommandBuffer commands, std::string* error);
};

}  // namespace scene_resolution::gpu

#endif  // TESTS_GPU_LAVAPIPE_STATE_H_

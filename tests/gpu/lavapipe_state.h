// SPDX-License-Identifier: MIT

// What LavapipeRenderer keeps between its calls and what one frame creates,
// shared by the device stage (lavapipe_device.cc) and the frame stages
// (lavapipe_renderer.cc), and by a test that builds a pass of its own
// through LavapipeRenderer::state().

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
  bool MakeModule(const SpirvCode& code, VkShaderModule* module,
                  std::string* error);
  // Copies `size` bytes to the start of host-visible `memory` and zeroes the
  // rest of its `capacity` bytes.
  bool Upload(VkDeviceMemory memory, const void* data, std::size_t size,
              std::size_t capacity, std::string* error);
};

}  // namespace scene_resolution::gpu

#endif  // TESTS_GPU_LAVAPIPE_STATE_H_

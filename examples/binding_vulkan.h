// SPDX-License-Identifier: MIT

// Binding SrSceneResolution in a Vulkan renderer: the descriptor set
// layouts of sets 0 to 4, the pipeline layout, a ring of per-frame records
// in one uniform buffer, the descriptor write of each record, and the value
// of specialization constant 0. examples/binding_vulkan.cc prints what these
// functions fill in; the lavapipe test tests/gpu/scene_binding_gpu_test.cc
// draws a patched shader through them.
//
// Build: link SceneResolution::scene_frame_vulkan and the Vulkan loader.

#ifndef EXAMPLES_BINDING_VULKAN_H_
#define EXAMPLES_BINDING_VULKAN_H_

#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include <vulkan/vulkan_core.h>

#include "scene_mapping/scene_resolution_constants.h"

namespace binding_vulkan_example {

namespace sr = scene_resolution;

// docs:begin vk-binding-sets
// Sets 0 to 3 are the renderer's own (the shader's register spaces 0 to 3);
// set 4 holds SrSceneResolution alone, a uniform buffer at binding 6.
inline constexpr std::uint32_t kSceneSet = sr::kSceneResolutionRegisterSpace;
inline constexpr std::uint32_t kSetCount = kSceneSet + 1;  // 5

// Binding 6 of set 4. `stages` is VK_SHADER_STAGE_FRAGMENT_BIT, with
// VK_SHADER_STAGE_VERTEX_BIT added when a patched vertex shader of the
// pipeline reads the buffer too.
inline VkDescriptorSetLayoutBinding SceneResolutionBinding(
    VkShaderStageFlags stages) {
  return {sr::kSceneResolutionRegister, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, 1,
          stages, nullptr};
}

// Creates layouts[0] to [3] from the renderer's bindings of sets 0 to 3 (an
// empty set gets an empty layout: a pipeline layout may not skip a set
// number) and layouts[4] with SceneResolutionBinding(stages). On failure
// nothing is left to destroy.
inline VkResult CreateSceneSetLayouts(
    VkDevice device,
    const std::vector<VkDescriptorSetLayoutBinding> (&own)[kSceneSet],
    VkShaderStageFlags stages, VkDescriptorSetLayout (&layouts)[kSetCount]) {
  const VkDescriptorSetLayoutBinding scene = SceneResolutionBinding(stages);
  for (std::uint32_t set = 0; set < kSetCount; ++set) {
    VkDescriptorSetLayoutCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO;
    if (set == kSceneSet) {
      info.bindingCount = 1;
      info.pBindings = &scene;
    } else {
      info.bindingCount = static_cast<std::uint32_t>(own[set].size());
      info.pBindings = own[set].data();
    }
    const VkResult result =
        vkCreateDescriptorSetLayout(device, &info, nullptr, &layouts[set]);
    if (result != VK_SUCCESS) {
      for (std::uint32_t made = 0; made < set; ++made) {
        vkDestroyDescriptorSetLayout(device, layouts[made], nullptr);
      }
      return result;
    }
  }
  return VK_SUCCESS;
}
// docs:end vk-binding-sets

// docs:begin vk-binding-pipeline-layout
// The pipeline layout over all five sets, with the renderer's push
// constants.
inline VkResult CreateScenePipelineLayout(
    VkDevice device, const VkDescriptorSetLayout (&layouts)[kSetCount],
    const std::vector<VkPushConstantRange>& push_constants,
    VkPipelineLayout* layout) {
  VkPipelineLayoutCreateInfo info{};
  info.sType = VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO;
  info.setLayoutCount = kSetCount;
  info.pSetLayouts = layouts;
  info.pushConstantRangeCount =
      static_cast<std::uint32_t>(push_constants.size());
  info.pPushConstantRanges = push_constants.data();
  return vkCreatePipelineLayout(device, &info, nullptr, layout);
}
// docs:end vk-binding-pipeline-layout

// docs:begin vk-binding-ring
// One record per frame in flight, in one host-visible uniform buffer of
// frames * stride bytes. Each record starts at a multiple of the device's
// minUniformBufferOffsetAlignment.
struct SceneConstantsRing {
  VkDeviceSize stride = 0;
  std::uint32_t frames = 0;
};

inline std::optional<SceneConstantsRing> MakeSceneConstantsRing(
    const VkPhysicalDeviceLimits& limits, std::uint32_t frames) {
  const std::optional<std::uint64_t> stride =
      sr::SceneResolutionConstantsStride(
          limits.minUniformBufferOffsetAlignment);
  if (!stride || frames == 0) return std::nullopt;
  return SceneConstantsRing{*stride, frames};
}

inline VkDeviceSize SceneConstantsOffset(const SceneConstantsRing& ring,
                                         std::uint32_t frame) {
  return ring.stride * (frame % ring.frames);
}

// Points binding 6 of `set`, a set of layout 4, at frame `frame`'s record.
inline void WriteSceneConstantsDescriptor(VkDevice device, VkDescriptorSet set,
                                          VkBuffer buffer,
                                          const SceneConstantsRing& ring,
                                          std::uint32_t frame) {
  const VkDescriptorBufferInfo record{buffer, SceneConstantsOffset(ring, frame),
                                      sizeof(sr::SceneResolutionConstants)};
  VkWriteDescriptorSet write{};
  write.sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET;
  write.dstSet = set;
  write.dstBinding = sr::kSceneResolutionRegister;
  write.descriptorCount = 1;
  write.descriptorType = VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER;
  write.pBufferInfo = &record;
  vkUpdateDescriptorSets(device, 1, &write, 0, nullptr);
}

// Each frame: its record into its slot of the mapped buffer, then bind its
// set 4 (vkCmdBindDescriptorSets(..., layout, kSceneSet, 1, &set, ...)).
inline void UploadSceneConstants(void* mapped, const SceneConstantsRing& ring,
                                 std::uint32_t frame,
                                 const sr::SceneResolutionConstants& record) {
  std::memcpy(
      static_cast<unsigned char*>(mapped) + SceneConstantsOffset(ring, frame),
      &record, sizeof(record));
}
// docs:end vk-binding-ring

// docs:begin vk-binding-specialization
// Specialization constant 0 is the emitter's g_SpecConstantsRuntime: the
// patch only returns it from g_SpecConstants(). Give it the value the
// emitter's flags mean for this pipeline, as without the patch; scene
// resolution reads no bit of it. Unspecialised it is the shader's default.
inline constexpr VkSpecializationMapEntry kSpecConstantsEntry{
    0, 0, sizeof(std::uint32_t)};

// For VkPipelineShaderStageCreateInfo::pSpecializationInfo of every stage
// that declares the constant; `flags` must outlive pipeline creation.
inline VkSpecializationInfo SpecConstantsInfo(const std::uint32_t& flags) {
  return {1, &kSpecConstantsEntry, sizeof(flags), &flags};
}
// docs:end vk-binding-specialization

}  // namespace binding_vulkan_example

#endif  // EXAMPLES_BINDING_VULKAN_H_

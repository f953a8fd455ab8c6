// SPDX-License-Identifier: MIT

// Filled Vulkan structs for the lavapipe harness: each helper sets sType and
// the fields its arguments name, and leaves every other field zero, so the
// stages of a pass read as the few values they choose.

#ifndef TESTS_GPU_VULKAN_INIT_H_
#define TESTS_GPU_VULKAN_INIT_H_

#include <cstdint>

#include <vulkan/vulkan.h>

namespace scene_resolution::gpu::vkinit {

// Builds the create infos, barriers, descriptor writes and copy regions of a pass by value;
// nothing here calls Vulkan or owns a handle. Structs built from a pointer store only that
// pointer, so the caller keeps its target alive until the Vulkan call that reads the struct
// returns. Images get one mip level and one layer, and views, barriers and copies cover exactly
// that: {aspect, 0, 1, 0, 1} is base level 0, one level, base layer 0, one layer. An image with
// more of either would be covered only in part.
inline VkImageSubresourceRange WholeImage(VkImageAspectFlags aspect) {
  return {aspect, 0, 1, 0, 1};
}

// Size is in bytes and has to be above zero. Exclusive sharing leaves the queue family list
// unread, so its zero count and null pointer are valid.
inline VkBufferCreateInfo BufferInfo(VkDeviceSize size,
                                     VkBufferUsageFlags usage) {
  VkBufferCreateInfo info{};
  info.sType = VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO;
  info.size = size;
  info.usage = usage;
  info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
  return info;
}

// A 2D image of one mip level and one layer, optimal tiling.
inline VkImageCreateInfo ImageInfo(VkFormat format, std::uint32_t width,
                                   std::uint32_t height,
                                   VkImageUsageFlags usage) {
  VkImageCreateInfo info{};
  info.sType = VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO;
  info.imageType = VK_IMAGE_TYPE_2D;
  info.format = format;
  info.extent = {width, height, 1};
  info.mipLevels = 1;
  info.arrayLayers = 1;
  info.samples = VK_SAMPLE_COUNT_1_BIT;
  info.tiling = VK_IMAGE_TILING_OPTIMAL;
  info.usage = usage;
  info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
  // A new image has no usable layout, so a barrier has to move it to one before its first use.
  info.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
  return info;
}

// ImageInfo() sets no mutable-format flag, so format has to be the image's own. The zeroed
// component mapping is the identity swizzle.
inline VkImageViewCreateInfo ImageViewInfo(VkImage image, VkFormat format,
                                           VkImageAspectFlags aspect) {
  VkImageViewCreateInfo info{};
  info.sType = VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO;
  info.image = image;
  info.viewType = VK_IMAGE_VIEW_TYPE_2D;
  info.format = format;
  info.subresourceRange = WholeImage(aspect);
  return info;
}

// Size is the one from the resource's memory requirements, which can exceed its own size, and
// type_index has to be a type their memoryTypeBits allows.
inline VkMemoryAllocateInfo AllocateInfo(VkDeviceSize size,
                                         std::uint32_t type_index) {
  VkMemoryAllocateInfo info{};
  info.sType = VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO;
  info.allocationSize = size;
  info.memoryTypeIndex = type_index;
  return info;
}

// The pipeline stages are not part of the struct; they go to the barrier command and have to
// support these access masks. An undefined old layout lets the driver discard the texels.
inline VkImageMemoryBarrier ImageBarrier(VkImage image,
                                         VkImageAspectFlags aspect,
                                         VkImageLayout from, VkImageLayout to,
                                         VkAccessFlags src_access,
                                         VkAccessFlags dst_access) {
  VkImageMemoryBarrier barrier{};
  barrier.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER;
  barrier.srcAccessMask = src_access;
  barrier.dstAccessMask = dst_access;
  barrier.oldLayout = from;
  barrier.newLayout = to;
  // No queue family ownership transfer: the barrier only orders access and changes the layout.
  barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  barrier.image = image;
  barrier.subresourceRange = WholeImage(aspect);
  return barrier;
}

// Covers all memory rather than one image and changes no layout, as for a transfer write that the
// host reads next.
inline VkMemoryBarrier MemoryBarrier(VkAccessFlags src_access,
                                     VkAccessFlags dst_access) {
  VkMemoryBarrier barrier{};
  barrier.sType = VK_STRUCTURE_TYPE_MEMORY_BARRIER;
  barrier.srcAccessMask = src_access;
  barrier.dstAccessMask = dst_access;
  return barrier;
}

// One descriptor, visible to the fragment stage alone, with no immutable sampler; a vertex shader
// could not read it.
inline VkDescriptorSetLayoutBinding FragmentBinding(std::uint32_t binding,
                                                    VkDescriptorType type) {
  return {binding, type, 1, VK_SHADER_STAGE_FRAGMENT_BIT, nullptr};
}

// A count of zero with null bindings gives a valid empty layout, which can fill an unused set
// number in a pipeline layout.
inline VkDescriptorSetLayoutCreateInfo SetLayoutInfo(
    std::uint32_t count, const VkDescriptorSetLayoutBinding* bindings) {
  VkDescriptorSetLayoutCreateInfo info{};
  info.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO;
  info.bindingCount = count;
  info.pBindings = bindings;
  return info;
}

// The set's layout has to declare this binding as a uniform buffer, as FragmentBinding() does when
// given that type.
inline VkWriteDescriptorSet BufferWrite(VkDescriptorSet set,
                                        std::uint32_t binding,
                                        const VkDescriptorBufferInfo* buffer) {
  VkWriteDescriptorSet write{};
  write.sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET;
  write.dstSet = set;
  write.dstBinding = binding;
  write.descriptorCount = 1;
  write.descriptorType = VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER;
  write.pBufferInfo = buffer;
  return write;
}

// A sampled image carries no sampler, so that member of image is ignored; its imageLayout has to
// be the layout the image is in when the draw reads it.
inline VkWriteDescriptorSet SampledImageWrite(
    VkDescriptorSet set, std::uint32_t binding,
    const VkDescriptorImageInfo* image) {
  VkWriteDescriptorSet write{};
  write.sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET;
  write.dstSet = set;
  write.dstBinding = binding;
  write.descriptorCount = 1;
  write.descriptorType = VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE;
  write.pImageInfo = image;
  return write;
}

inline VkPipelineShaderStageCreateInfo ShaderStage(VkShaderStageFlagBits stage,
                                                   VkShaderModule module) {
  VkPipelineShaderStageCreateInfo info{};
  info.sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO;
  info.stage = stage;
  info.module = module;
  // Has to match the entry point name in the SPIR-V module, or the stage is invalid.
  info.pName = "main";
  return info;
}

// Four vertices give two triangles, (0, 1, 2) and (1, 3, 2), enough for a quad without an index
// buffer.
inline VkPipelineInputAssemblyStateCreateInfo StripAssembly() {
  VkPipelineInputAssemblyStateCreateInfo info{};
  info.sType = VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO;
  info.topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_STRIP;
  return info;
}

// One dynamic viewport and one dynamic scissor.
inline VkPipelineViewportStateCreateInfo DynamicViewportState() {
  // The viewport and scissor pointers stay null, which is valid only if the pipeline lists both
  // states through DynamicStates() and both are set before the draw.
  VkPipelineViewportStateCreateInfo info{};
  info.sType = VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO;
  info.viewportCount = 1;
  info.scissorCount = 1;
  return info;
}

// Filled, nothing culled: a flipped viewport turns the quad's winding.
inline VkPipelineRasterizationStateCreateInfo FillRasterization() {
  VkPipelineRasterizationStateCreateInfo info{};
  info.sType = VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO;
  info.polygonMode = VK_POLYGON_MODE_FILL;
  info.cullMode = VK_CULL_MODE_NONE;
  info.frontFace = VK_FRONT_FACE_COUNTER_CLOCKWISE;
  // Zero is not allowed here: without the wide lines feature the width has to be 1.0, even if no
  // line is drawn.
  info.lineWidth = 1.0f;
  return info;
}

inline VkPipelineMultisampleStateCreateInfo SingleSample() {
  VkPipelineMultisampleStateCreateInfo info{};
  info.sType = VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO;
  // Matches the one sample per texel of ImageInfo().
  info.rasterizationSamples = VK_SAMPLE_COUNT_1_BIT;
  return info;
}

// Every component added to the target: one + one.
inline VkPipelineColorBlendAttachmentState AdditiveBlend() {
  // A source of 0.25 over a stored 0.5 leaves 0.75, so a pixel covered twice shows in the result,
  // while one draw over a zero clear leaves the shader's value.
  VkPipelineColorBlendAttachmentState blend{};
  blend.blendEnable = VK_TRUE;
  blend.srcColorBlendFactor = VK_BLEND_FACTOR_ONE;
  blend.dstColorBlendFactor = VK_BLEND_FACTOR_ONE;
  blend.colorBlendOp = VK_BLEND_OP_ADD;
  blend.srcAlphaBlendFactor = VK_BLEND_FACTOR_ONE;
  blend.dstAlphaBlendFactor = VK_BLEND_FACTOR_ONE;
  blend.alphaBlendOp = VK_BLEND_OP_ADD;
  // A zeroed mask would write no component at all.
  blend.colorWriteMask = VK_COLOR_COMPONENT_R_BIT | VK_COLOR_COMPONENT_G_BIT |
                         VK_COLOR_COMPONENT_B_BIT | VK_COLOR_COMPONENT_A_BIT;
  return blend;
}

// Count has to equal the pipeline's number of colour attachments, and without the independent
// blend feature all entries have to be identical.
inline VkPipelineColorBlendStateCreateInfo BlendState(
    std::uint32_t count, const VkPipelineColorBlendAttachmentState* blends) {
  VkPipelineColorBlendStateCreateInfo info{};
  info.sType = VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO;
  info.attachmentCount = count;
  info.pAttachments = blends;
  return info;
}

// Test and write switch together, since Vulkan writes no depth while the test is off; compare then
// has no effect.
inline VkPipelineDepthStencilStateCreateInfo DepthState(bool enabled,
                                                        VkCompareOp compare) {
  VkPipelineDepthStencilStateCreateInfo info{};
  info.sType = VK_STRUCTURE_TYPE_PIPELINE_DEPTH_STENCIL_STATE_CREATE_INFO;
  info.depthTestEnable = enabled ? VK_TRUE : VK_FALSE;
  info.depthWriteEnable = enabled ? VK_TRUE : VK_FALSE;
  info.depthCompareOp = compare;
  return info;
}

// Each state listed has to be set in the command buffer before a draw that uses the pipeline.
inline VkPipelineDynamicStateCreateInfo DynamicStates(
    std::uint32_t count, const VkDynamicState* states) {
  VkPipelineDynamicStateCreateInfo info{};
  info.sType = VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO;
  info.dynamicStateCount = count;
  info.pDynamicStates = states;
  return info;
}

// Layout is the one the image is already in when rendering begins; a barrier has to put it there
// first. The caller fills the member of clear that fits the attachment, colour or depth.
inline VkRenderingAttachmentInfo ClearedAttachment(VkImageView view,
                                                   VkImageLayout layout,
                                                   VkClearValue clear) {
  VkRenderingAttachmentInfo info{};
  info.sType = VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO;
  info.imageView = view;
  info.imageLayout = layout;
  info.loadOp = VK_ATTACHMENT_LOAD_OP_CLEAR;
  // Keeps the result after rendering ends, so a later copy can read it.
  info.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
  info.clearValue = clear;
  return info;
}

inline VkBufferImageCopy WholeImageCopy(VkImageAspectFlags aspect,
                                        std::uint32_t width,
                                        std::uint32_t height) {
  // Zero row length and image height mean tightly packed rows: 4 x 4 texels of 16 bytes take 64
  // bytes a row, 256 in all.
  VkBufferImageCopy region{};
  region.imageSubresource = {aspect, 0, 0, 1};
  region.imageExtent = {width, height, 1};
  return region;
}

}  // namespace scene_resolution::gpu::vkinit

#endif  // TESTS_GPU_VULKAN_INIT_H_

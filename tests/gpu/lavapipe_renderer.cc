// SPDX-License-Identifier: MIT

// A frame in stages: per pass its uniforms, images, descriptors and
// pipeline; then one command buffer that clears, draws every pass, copies
// between targets and copies every target out; then submit and read back.

#include "tests/gpu/lavapipe_renderer.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <vulkan/vulkan.h>

#include "scene_mapping/scene_resolution_constants.h"
#include "tests/gpu/lavapipe_state.h"
#include "tests/gpu/vulkan_init.h"

namespace scene_resolution::gpu {
namespace {

using State = LavapipeRenderer::State;

// Shared by EmitterSetBindings and WriteEmitterSet, so the layout and the descriptor write name
// the same slot of set 0.
constexpr std::uint32_t kTextureBinding = SCENE_GPU_TEXTURE_BINDING;
// One constant feeds both the depth image in CreateImages and the pipeline in CreatePipeline;
// Vulkan requires the two formats to agree, so change them together through this line.
constexpr VkFormat kDepthFormat = VK_FORMAT_D32_SFLOAT;

VkFormat ToVkFormat(TargetFormat format) {
  return format == TargetFormat::Rg32Float ? VK_FORMAT_R32G32_SFLOAT
                                           : VK_FORMAT_R32G32B32A32_SFLOAT;
}

// Floats per texel, which ReadBack multiplies by the texel count. It has to follow ToVkFormat:
// R32G32 holds two 32-bit floats and R32G32B32A32 four, so a new TargetFormat needs a case in both
// functions.
std::uint32_t Components(TargetFormat format) {
  return format == TargetFormat::Rg32Float ? 2u : 4u;
}

// Always leaves the switch through its break, and a value outside the enumerators ends at the same
// return, so the result is defined for any input.
VkCompareOp ToVkCompare(DepthCompare compare) {
  switch (compare) {
    case DepthCompare::Greater:
      return VK_COMPARE_OP_GREATER;
    case DepthCompare::Less:
      return VK_COMPARE_OP_LESS;
    case DepthCompare::Always:
      break;
  }
  return VK_COMPARE_OP_ALWAYS;
}

// The objects of one pass.
struct Pass {
  // Borrowed, not copied: the caller's setup must outlive the Pass, because recording and readback
  // still read sizes, draws and clears through it.
  const RenderPassSetup* setup = nullptr;
  EmitterSet emitter;
  VkBuffer scene_buffer = VK_NULL_HANDLE;
  // The setup's sampled texture, and the buffer its texels are copied from;
  // VK_NULL_HANDLE without one.
  VkImage sampled = VK_NULL_HANDLE;
  VkImageView sampled_view = VK_NULL_HANDLE;
  VkBuffer sampled_texels = VK_NULL_HANDLE;
  // In the order of setup->targets, so an index in an AttachmentClear, a copy or a PassPixels
  // means the same target everywhere.
  std::vector<RenderTarget> targets;
  RenderTarget depth;  // image VK_NULL_HANDLE without a depth target
  // The position in this vector is the set number, since the pipeline layout numbers its sets by
  // array order. A set without bindings still needs its entry.
  std::vector<VkDescriptorSetLayout> set_layouts;  // sets 0 to 4
  // Indexed by set number as well, parallel to set_layouts.
  std::vector<VkDescriptorSet> sets;
  VkPipelineLayout layout = VK_NULL_HANDLE;
  VkPipeline pipeline = VK_NULL_HANDLE;
};

// The bindings every pass has, per set 0 to 4.
using SetBindings = std::vector<std::vector<VkDescriptorSetLayoutBinding>>;
SetBindings PassBindings() {
  // Sized so that the scene constants' register space is the last index. The sets between 0 and
  // that one stay empty here, but keep their place so that later set numbers do not shift; a
  // sampled texture may still be added to them.
  SetBindings sets(kSceneResolutionRegisterSpace + 1);
  sets[0] = EmitterSetBindings();
  sets[kSceneResolutionRegisterSpace] = {vkinit::FragmentBinding(
      kSceneResolutionRegister, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER)};
  return sets;
}

// The emitter's constants and SrSceneResolution, each in a uniform buffer
// filled by memcpy.
bool CreateUniforms(State& s, Pass& pass, std::string* error) {
  const RenderPassSetup& setup = *pass.setup;
  // Vulkan does not allow a buffer of size zero, so a pass without emitter constants gets 16
  // bytes. Set 0 then has a buffer to point at in every pass, and WriteEmitterSet needs no special
  // case.
  const VkDeviceSize emitter_size =
      setup.emitter_constants.empty() ? 16 : setup.emitter_constants.size();
  VkDeviceMemory emitter_memory = VK_NULL_HANDLE;
  VkDeviceMemory scene_memory = VK_NULL_HANDLE;
  // The && chain stops at the first failure. Both buffers come before both uploads because
  // MakeBuffer fills in the memory handles that Upload takes.
  return s.MakeBuffer(emitter_size, VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT,
                      &pass.emitter.constants, &emitter_memory, error) &&
         s.MakeBuffer(sizeof(SceneResolutionConstants),
                      VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT, &pass.scene_buffer,
                      &scene_memory, error) &&
         s.Upload(emitter_memory, setup.emitter_constants.data(),
                  setup.emitter_constants.size(),
                  static_cast<std::size_t>(emitter_size), error) &&
         s.Upload(scene_memory, &setup.scene_constants,
                  sizeof(SceneResolutionConstants),
                  sizeof(SceneResolutionConstants), error);
}

// A pass's sampled texture must hold its texels exactly and sit in one of
// the pass's sets on a binding of its own.
bool CheckSampledTexture(const RenderPassSetup& setup, std::string* error) {
  if (!setup.sampled_texture.has_value()) return true;
  const SampledTexture& texture = *setup.sampled_texture;
  const std::string where = "the sampled texture at set " +
                            std::to_string(texture.set) + ", binding " +
                            std::to_string(texture.binding);
  // Widened to 64 bits before multiplying: 65536 x 65536 would wrap to 0 in 32 bits.
  const std::uint64_t texels = std::uint64_t{texture.width} * texture.height;
  // Four floats make one texel, so 2 x 3 needs exactly 24. The remainder is tested on its own
  // because 25 / 4 also gives 6 in integer division and would pass the second comparison. A zero
  // width or height is refused here, before an image is made from it.
  if (texels == 0 || texture.texels.size() % 4 != 0 ||
      texture.texels.size() / 4 != texels) {
    *error = where + " is " + std::to_string(texture.width) + " x " +
             std::to_string(texture.height) + " texels but holds " +
             std::to_string(texture.texels.size()) + " floats";
    return false;
  }
  // Tests against the same table CreateSetLayouts starts from, so a binding added to PassBindings
  // is refused for the sampled texture without a change here.
  const SetBindings sets = PassBindings();
  // Must come before the loop below, which indexes sets by texture.set.
  if (texture.set >= sets.size()) {
    *error = where + " is outside the pass's sets 0 to " +
             std::to_string(sets.size() - 1);
    return false;
  }
  // Two bindings with one number in a set layout are invalid in Vulkan. An equal number in a
  // different set is fine, so only the texture's own set is searched.
  for (const VkDescriptorSetLayoutBinding& taken : sets[texture.set]) {
    if (taken.binding == texture.binding) {
      *error = where + " shares its binding with one the pass binds already";
      return false;
    }
  }
  return true;
}

// The setup's sampled texture, and a buffer holding its texels.
bool CreateSampledTexture(State& s, Pass& pass, std::string* error) {
  // Dereferences the optional unchecked: call this only when the setup has a sampled texture, as
  // CreateImages does.
  const SampledTexture& texture = *pass.setup->sampled_texture;
  // CheckSampledTexture has already tied the float count to width x height x 4, so this is also
  // the size of the image in R32G32B32A32: 24 floats for 2 x 3 texels give 96 bytes.
  const std::size_t bytes = texture.texels.size() * sizeof(float);
  VkDeviceMemory memory = VK_NULL_HANDLE;
  // TRANSFER_DST is for the copy in RecordSampledTextureUpload, SAMPLED for the read in the pixel
  // shader. The texels go through a buffer because the image is filled by a recorded copy, not by
  // the host.
  return s.MakeImage(
             VK_FORMAT_R32G32B32A32_SFLOAT, VK_IMAGE_ASPECT_COLOR_BIT,
             texture.width, texture.height,
             VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT,
             &pass.sampled, &pass.sampled_view, error) &&
         s.MakeBuffer(bytes, VK_BUFFER_USAGE_TRANSFER_SRC_BIT,
                      &pass.sampled_texels, &memory, error) &&
         s.Upload(memory, texture.texels.data(), bytes, bytes, error);
}

// The texture the emitter's helper asks for its size, the sampled texture,
// the colour targets and the depth target.
bool CreateImages(State& s, Pass& pass, std::string* error) {
  const RenderPassSetup& setup = *pass.setup;
  // TRANSFER_DST is needed because RecordTextureClear fills this image with a clear command; no
  // texels are uploaded to it.
  if (!s.MakeImage(VK_FORMAT_R8G8B8A8_UNORM, VK_IMAGE_ASPECT_COLOR_BIT,
                   setup.texture_width, setup.texture_height,
                   VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT,
                   &pass.emitter.texture, &pass.emitter.texture_view, error)) {
    return false;
  }
  if (setup.sampled_texture.has_value() &&
      !CreateSampledTexture(s, pass, error)) {
    return false;
  }
  // Sized before the loop, so the element addresses handed to MakeTarget do not move while it
  // runs.
  pass.targets.resize(setup.targets.size());
  for (std::size_t i = 0; i < setup.targets.size(); ++i) {
    // TRANSFER_SRC serves readback and being the source of a resolve, copy or blit; TRANSFER_DST
    // serves being the destination of one. The sample count goes to the colour targets alone.
    if (!s.MakeTarget(ToVkFormat(setup.targets[i]), VK_IMAGE_ASPECT_COLOR_BIT,
                      VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT |
                          VK_IMAGE_USAGE_TRANSFER_SRC_BIT |
                          VK_IMAGE_USAGE_TRANSFER_DST_BIT,
                      Components(setup.targets[i]), setup.width, setup.height,
                      &pass.targets[i], error, setup.samples)) {
      return false;
    }
  }
  // Passes no sample count, unlike the colour targets; CheckSamplesAndClears has already refused a
  // depth target in a multisampled pass. TRANSFER_DST is absent because a transfer can name colour
  // targets only.
  return !setup.depth.has_value() ||
         s.MakeTarget(kDepthFormat, VK_IMAGE_ASPECT_DEPTH_BIT,
                      VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT |
                          VK_IMAGE_USAGE_TRANSFER_SRC_BIT,
                      1, setup.width, setup.height, &pass.depth, error);
}

// Descriptor set layouts 0 to 4: the pass's bindings, and the sampled
// texture's.
bool CreateSetLayouts(State& s, Pass& pass, std::string* error) {
  SetBindings sets = PassBindings();
  // CheckSampledTexture has run by now, so texture.set is in range and its binding is free.
  if (pass.setup->sampled_texture.has_value()) {
    const SampledTexture& texture = *pass.setup->sampled_texture;
    sets[texture.set].push_back(vkinit::FragmentBinding(
        texture.binding, VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE));
  }
  // An empty set gets a layout too, with zero bindings, to keep the set numbers in step with the
  // vector index.
  for (const std::vector<VkDescriptorSetLayoutBinding>& bindings : sets) {
    const VkDescriptorSetLayoutCreateInfo info = vkinit::SetLayoutInfo(
        static_cast<std::uint32_t>(bindings.size()), bindings.data());
    VkDescriptorSetLayout layout = VK_NULL_HANDLE;
    SCENE_VK(vkCreateDescriptorSetLayout(s.device, &info, nullptr, &layout));
    // Stored twice: the State's list keeps the handle for the frame, while the pass's list gives
    // the order for allocating sets and building the pipeline layout. Pass has no destructor that
    // would destroy it.
    s.set_layouts.push_back(layout);
    pass.set_layouts.push_back(layout);
  }
  return true;
}

// A pool for this pass's sets, the sets, and what they point at.
bool CreateDescriptorSets(State& s, Pass& pass, std::string* error) {
  const std::optional<SampledTexture>& sampled = pass.setup->sampled_texture;
  // The counts cover all the pass's sets together: two uniform buffers, for the emitter and the
  // scene constants, and one sampled image for the emitter's texture, plus one more with a sampled
  // texture. A new binding in PassBindings has to be counted here as well.
  const std::vector<VkDescriptorPoolSize> pool_sizes = {
      {VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, 2},
      {VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE, sampled.has_value() ? 2u : 1u}};
  if (!s.MakeDescriptorSets(pool_sizes, pass.set_layouts, &pass.sets, error)) {
    return false;
  }

  // The writes below hold pointers to these two locals, so both must live until
  // vkUpdateDescriptorSets returns.
  const VkDescriptorBufferInfo scene = {pass.scene_buffer, 0, VK_WHOLE_SIZE};
  // A sampled-image descriptor ignores the sampler field, hence the null handle. The layout is a
  // promise about the time of the draw, kept by RecordSampledTextureUpload. Without a sampled
  // texture the view is null and no write uses this struct.
  const VkDescriptorImageInfo sampled_image = {
      VK_NULL_HANDLE, pass.sampled_view,
      VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
  WriteEmitterSet(s.device, pass.sets[0], pass.emitter);
  // Written before any recording starts: RecordPass binds these sets, and updating an ordinary set
  // after it is bound would invalidate the command buffer.
  std::vector<VkWriteDescriptorSet> writes = {
      vkinit::BufferWrite(pass.sets[kSceneResolutionRegisterSpace],
                          kSceneResolutionRegister, &scene)};
  if (sampled.has_value()) {
    writes.push_back(vkinit::SampledImageWrite(
        pass.sets[sampled->set], sampled->binding, &sampled_image));
  }
  vkUpdateDescriptorSets(s.device, static_cast<std::uint32_t>(writes.size()),
                         writes.data(), 0, nullptr);
  return true;
}

// Combines the set layouts, in set order, with one push constant range. RecordPass must push with
// the same stage, offset and size as declared here: the vertex stage, 0 and
// sizeof(QuadPushConstants).
bool CreatePipelineLayout(State& s, Pass& pass, std::string* error) {
  const VkPushConstantRange push_range = {VK_SHADER_STAGE_VERTEX_BIT, 0,
                                          sizeof(QuadPushConstants)};
  VkPipelineLayoutCreateInfo info{};
  info.sType = VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO;
  info.setLayoutCount = static_cast<std::uint32_t>(pass.set_layouts.size());
  info.pSetLayouts = pass.set_layouts.data();
  info.pushConstantRangeCount = 1;
  info.pPushConstantRanges = &push_range;
  SCENE_VK(vkCreatePipelineLayout(s.device, &info, nullptr, &pass.layout));
  s.pipeline_layouts.push_back(pass.layout);
  return true;
}

// Additive blending into every colour target, the depth test when there
// is a depth target; viewport and scissor per draw.
bool CreatePipeline(State& s, Pass& pass, std::string* error) {
  const RenderPassSetup& setup = *pass.setup;
  QuadPipelineSetup pipeline;
  if (!s.MakeModule(*setup.vertex_shader, &pipeline.vertex, error) ||
      !s.MakeModule(*setup.pixel_shader, &pipeline.pixel, error)) {
    return false;
  }
  pipeline.layout = pass.layout;
  // Vulkan wants one blend state per colour attachment, so formats and blends grow together, in
  // the order in which RecordBeginRendering attaches the targets.
  for (const RenderTarget& target : pass.targets) {
    pipeline.colour_formats.push_back(target.format);
    pipeline.blends.push_back(vkinit::AdditiveBlend());
  }
  // Without a depth target both fields keep their defaults from QuadPipelineSetup.
  if (setup.depth.has_value()) {
    pipeline.depth_format = kDepthFormat;
    pipeline.depth_compare = ToVkCompare(setup.depth->compare);
  }
  // Has to equal the sample count the colour targets were created with in CreateImages; both come
  // from setup.samples.
  pipeline.samples = setup.samples;
  return s.MakeQuadPipeline(pipeline, &pass.pipeline, error);
}

// A multisampled pass without a depth target, clears of targets it has.
bool CheckSamplesAndClears(const RenderPassSetup& setup, std::string* error) {
  if (setup.samples != VK_SAMPLE_COUNT_1_BIT && setup.depth.has_value()) {
    *error = "a multisampled pass with a depth target";
    return false;
  }
  // A depth clear needs a depth target and its target index is not looked at. A colour clear needs
  // an index below the target count: with two targets, 1 passes and 2 is refused.
  for (const AttachmentClear& clear : setup.clears) {
    if (clear.depth ? !setup.depth.has_value()
                    : clear.target >= setup.targets.size()) {
      *error = "a clear names a target the pass does not have";
      return false;
    }
  }
  return true;
}

// Both checks run first, so a setup they refuse creates no Vulkan objects. The remaining order
// follows the dependencies: descriptor sets need the buffers, the image views and the set layouts;
// the pipeline layout needs the set layouts; the pipeline needs the pipeline layout and the
// targets' formats.
bool CreatePass(State& s, const RenderPassSetup& setup, Pass* pass,
                std::string* error) {
  pass->setup = &setup;
  return CheckSampledTexture(setup, error) &&
         CheckSamplesAndClears(setup, error) &&
         CreateUniforms(s, *pass, error) && CreateImages(s, *pass, error) &&
         CreateSetLayouts(s, *pass, error) &&
         CreateDescriptorSets(s, *pass, error) &&
         CreatePipelineLayout(s, *pass, error) &&
         CreatePipeline(s, *pass, error);
}

// The texture cleared to zero and made readable by the pixel shader.
void RecordTextureClear(VkCommandBuffer commands, const Pass& pass) {
  // UNDEFINED discards the old contents, which is fine for an image about to be cleared whole.
  // With nothing earlier to wait for, the source access is 0 and the source stage is the top of
  // the pipe.
  RecordTransition(
      commands, pass.emitter.texture, VK_IMAGE_ASPECT_COLOR_BIT,
      VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 0,
      VK_ACCESS_TRANSFER_WRITE_BIT, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT,
      VK_PIPELINE_STAGE_TRANSFER_BIT);
  const VkClearColorValue black{};
  const VkImageSubresourceRange whole =
      vkinit::WholeImage(VK_IMAGE_ASPECT_COLOR_BIT);
  vkCmdClearColorImage(commands, pass.emitter.texture,
                       VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &black, 1, &whole);
  // Makes the clear visible to fragment shader reads and leaves the layout that WriteEmitterSet
  // put in the descriptor. Without it the draw would sample in the wrong layout.
  RecordTransition(commands, pass.emitter.texture, VK_IMAGE_ASPECT_COLOR_BIT,
                   VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                   VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
                   VK_ACCESS_TRANSFER_WRITE_BIT, VK_ACCESS_SHADER_READ_BIT,
                   VK_PIPELINE_STAGE_TRANSFER_BIT,
                   VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT);
}

// The sampled texture's texels copied in and made readable by the pixel
// shader.
void RecordSampledTextureUpload(VkCommandBuffer commands, const Pass& pass) {
  RecordTransition(
      commands, pass.sampled, VK_IMAGE_ASPECT_COLOR_BIT,
      VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 0,
      VK_ACCESS_TRANSFER_WRITE_BIT, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT,
      VK_PIPELINE_STAGE_TRANSFER_BIT);
  const SampledTexture& texture = *pass.setup->sampled_texture;
  const VkBufferImageCopy upload = vkinit::WholeImageCopy(
      VK_IMAGE_ASPECT_COLOR_BIT, texture.width, texture.height);
  vkCmdCopyBufferToImage(commands, pass.sampled_texels, pass.sampled,
                         VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &upload);
  // Ends in the layout CreateDescriptorSets named for this image; change the two together.
  RecordTransition(commands, pass.sampled, VK_IMAGE_ASPECT_COLOR_BIT,
                   VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                   VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
                   VK_ACCESS_TRANSFER_WRITE_BIT, VK_ACCESS_SHADER_READ_BIT,
                   VK_PIPELINE_STAGE_TRANSFER_BIT,
                   VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT);
}

// Every quad through its viewport and scissor; then each target made
// readable by transfers.
void RecordPass(VkCommandBuffer commands, const Pass& pass) {
  // Clears, copies and these image barriers may not be recorded inside dynamic rendering, so both
  // textures are prepared before RecordBeginRendering.
  RecordTextureClear(commands, pass);
  if (pass.sampled != VK_NULL_HANDLE) {
    RecordSampledTextureUpload(commands, pass);
  }
  // The 0.0f is a filler for a pass without depth: RecordBeginRendering reads the clear value only
  // when it gets a depth target.
  RecordBeginRendering(
      commands, pass.setup->width, pass.setup->height, pass.targets,
      pass.depth.image != VK_NULL_HANDLE ? &pass.depth : nullptr,
      pass.setup->depth ? pass.setup->depth->clear : 0.0f);
  vkCmdBindPipeline(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, pass.pipeline);
  // Binds from set 0 upwards in one call, which works because pass.sets is in set order without
  // gaps.
  vkCmdBindDescriptorSets(commands, VK_PIPELINE_BIND_POINT_GRAPHICS,
                          pass.layout, 0,
                          static_cast<std::uint32_t>(pass.sets.size()),
                          pass.sets.data(), 0, nullptr);
  for (const QuadDraw& draw : pass.setup->draws) {
    // The members follow the field order of QuadPushConstants, since this is aggregate
    // initialisation by position.
    const QuadPushConstants push = {
        draw.draw_index,
        draw.depth,
        {draw.source[0], draw.source[1], draw.source[2], draw.source[3]}};
    // Viewport and scissor are dynamic state, so they must be set before the draw that uses them.
    // No vertex buffer is bound: the vertex shader gets its per-quad data from the push constants.
    vkCmdSetViewport(commands, 0, 1, &draw.viewport);
    vkCmdSetScissor(commands, 0, 1, &draw.scissor);
    vkCmdPushConstants(commands, pass.layout, VK_SHADER_STAGE_VERTEX_BIT, 0,
                       sizeof(push), &push);
    vkCmdDraw(commands, 4, 1, 0, 0);
  }
  // Recorded after the draws and still inside rendering, where vkCmdClearAttachments has to be.
  // Each clear therefore overwrites what the quads left within its rectangles, and later clears
  // win over earlier ones.
  for (const AttachmentClear& clear : pass.setup->clears) {
    VkClearAttachment attachment{};
    attachment.aspectMask =
        clear.depth ? VK_IMAGE_ASPECT_DEPTH_BIT : VK_IMAGE_ASPECT_COLOR_BIT;
    // An index into the colour attachments, which matches the index in pass.targets. Vulkan
    // ignores it for the depth aspect, so 0 is a placeholder there.
    attachment.colorAttachment = clear.depth ? 0 : clear.target;
    attachment.clearValue = clear.value;
    vkCmdClearAttachments(commands, 1, &attachment,
                          static_cast<std::uint32_t>(clear.rects.size()),
                          clear.rects.data());
  }
  RecordEndRendering(
      commands, pass.targets,
      pass.depth.image != VK_NULL_HANDLE ? &pass.depth : nullptr);
}

// The source and destination of a copy or blit, or false when it names a
// missing pass or target, one image twice, or two formats.
template <typename Transfer>
bool ResolveTransfer(const std::vector<Pass>& passes, const Transfer& transfer,
                     const RenderTarget** source, const RenderTarget** dest,
                     std::string* error) {
  // The pass indices are tested first because the last two conditions index passes with them. Only
  // colour targets can be named; the depth target is not in this list.
  if (transfer.source_pass >= passes.size() ||
      transfer.dest_pass >= passes.size() ||
      transfer.source_target >= passes[transfer.source_pass].targets.size() ||
      transfer.dest_target >= passes[transfer.dest_pass].targets.size()) {
    *error = "a copy or blit names a pass or target the frame does not have";
    return false;
  }
  *source = &passes[transfer.source_pass].targets[transfer.source_target];
  *dest = &passes[transfer.dest_pass].targets[transfer.dest_target];
  // RecordTransfers needs the source in TRANSFER_SRC and the destination in TRANSFER_DST at the
  // same moment, which a single image cannot satisfy.
  if ((*source)->image == (*dest)->image) {
    *error = "a copy or blit within one image";
    return false;
  }
  if ((*source)->format != (*dest)->format) {
    *error = "a copy or blit between targets of different formats";
    return false;
  }
  return true;
}

// Each resolve, copy, then blit, with its destination in TRANSFER_DST, back
// to TRANSFER_SRC after.
bool RecordTransfers(VkCommandBuffer commands, const std::vector<Pass>& passes,
                     const std::vector<TargetResolve>& resolves,
                     const std::vector<TargetCopy>& copies,
                     const std::vector<TargetBlit>& blits, std::string* error) {
  // Relies on the destination being in TRANSFER_SRC, where RecordEndRendering leaves every colour
  // target, and restores that state after. A target can thus be written by one transfer and read
  // by the next: a copy A to B followed by a blit B to C sees the copied texels.
  const auto around = [commands](const RenderTarget& dest, auto record) {
    // Waits for earlier transfer reads and writes of this image, as it may have been the source or
    // the destination of a previous transfer. The layout is the real one, not UNDEFINED, so texels
    // outside the region being written are kept.
    RecordTransition(
        commands, dest.image, dest.aspect, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
        VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
        VK_ACCESS_TRANSFER_READ_BIT | VK_ACCESS_TRANSFER_WRITE_BIT,
        VK_ACCESS_TRANSFER_WRITE_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT,
        VK_PIPELINE_STAGE_TRANSFER_BIT);
    record();
    RecordTransition(
        commands, dest.image, dest.aspect, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
        VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, VK_ACCESS_TRANSFER_WRITE_BIT,
        VK_ACCESS_TRANSFER_READ_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT,
        VK_PIPELINE_STAGE_TRANSFER_BIT);
  };
  for (const TargetResolve& resolve : resolves) {
    const RenderTarget* source = nullptr;
    const RenderTarget* dest = nullptr;
    if (!ResolveTransfer(passes, resolve, &source, &dest, error)) return false;
    // vkCmdResolveImage needs a multisampled source and a single-sampled destination;
    // ResolveTransfer compares formats but not sample counts, so this is tested here.
    if (source->samples == VK_SAMPLE_COUNT_1_BIT ||
        dest->samples != VK_SAMPLE_COUNT_1_BIT) {
      *error =
          "a resolve not from a multisampled target to a single-sampled one";
      return false;
    }
    // The lambda captures by reference, which is fine because around calls it before returning.
    around(*dest, [&] {
      vkCmdResolveImage(commands, source->image,
                        VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, dest->image,
                        VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1,
                        &resolve.region);
    });
  }
  for (const TargetCopy& copy : copies) {
    const RenderTarget* source = nullptr;
    const RenderTarget* dest = nullptr;
    if (!ResolveTransfer(passes, copy, &source, &dest, error)) return false;
    around(*dest, [&] {
      vkCmdCopyImage(commands, source->image,
                     VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, dest->image,
                     VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &copy.region);
    });
  }
  // Blits come last, so they see the results of all resolves and copies, whatever order the caller
  // filled the lists in.
  for (const TargetBlit& blit : blits) {
    const RenderTarget* source = nullptr;
    const RenderTarget* dest = nullptr;
    if (!ResolveTransfer(passes, blit, &source, &dest, error)) return false;
    around(*dest, [&] {
      vkCmdBlitImage(commands, source->image,
                     VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, dest->image,
                     VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &blit.region,
                     blit.filter);
    });
  }
  return true;
}

// Every target of every pass into its buffer, visible to the host.
void RecordReadback(VkCommandBuffer commands, const std::vector<Pass>& passes) {
  for (const Pass& pass : passes) {
    // Pointers into the pass, which is const here, so nothing is copied or moved. Depth can join
    // the colour targets because it too was left in TRANSFER_SRC.
    std::vector<const RenderTarget*> targets;
    for (const RenderTarget& target : pass.targets) targets.push_back(&target);
    if (pass.depth.image != VK_NULL_HANDLE) targets.push_back(&pass.depth);
    for (const RenderTarget* target : targets) {
      RecordTargetReadback(commands, *target, pass.setup->width,
                           pass.setup->height);
    }
  }
  // One barrier after the last copy is enough: it is a global memory barrier, not tied to a single
  // buffer.
  RecordHostReadBarrier(commands);
}

// Maps each target's readback memory to floats, in the order of the setups and their targets. Call
// it only after EndAndSubmit has succeeded. Earlier contents of pixels are dropped, and a failure
// part way leaves the later entries empty.
bool ReadBack(State& s, const std::vector<Pass>& passes,
              std::vector<PassPixels>* pixels, std::string* error) {
  pixels->assign(passes.size(), {});
  for (std::size_t p = 0; p < passes.size(); ++p) {
    const Pass& pass = passes[p];
    // Multiplied by the components this gives the float count: a 4 x 2 Rg32Float target has 8
    // texels and yields 16 floats, while a depth target of that size yields 8.
    const std::size_t texels =
        std::size_t{pass.setup->width} * pass.setup->height;
    PassPixels& out = (*pixels)[p];
    out.targets.resize(pass.targets.size());
    for (std::size_t i = 0; i < pass.targets.size(); ++i) {
      // The counterpart of the early return in RecordTargetReadback. The entry stays in place but
      // empty, so the indices of the other targets do not shift.
      if (pass.targets[i].readback == VK_NULL_HANDLE) continue;
      if (!s.ReadFloats(pass.targets[i].readback_memory,
                        texels * pass.targets[i].components, &out.targets[i],
                        error)) {
        return false;
      }
    }
    if (pass.depth.image != VK_NULL_HANDLE &&
        !s.ReadFloats(pass.depth.readback_memory,
                      texels * pass.depth.components, &out.depth, error)) {
      return false;
    }
  }
  return true;
}

}  // namespace

// The layout half of set 0. WriteEmitterSet fills exactly these two bindings, with the same types,
// so the two functions have to change together, as do the pool sizes of any caller.
std::vector<VkDescriptorSetLayoutBinding> EmitterSetBindings() {
  return {vkinit::FragmentBinding(0, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER),
          vkinit::FragmentBinding(kTextureBinding,
                                  VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE)};
}

// Needs emitter.constants and emitter.texture_view to exist already. The local structs may go out
// of scope afterwards because vkUpdateDescriptorSets consumes them before it returns.
void WriteEmitterSet(VkDevice device, VkDescriptorSet set,
                     const EmitterSet& emitter) {
  const VkDescriptorBufferInfo constants = {emitter.constants, 0,
                                            VK_WHOLE_SIZE};
  // States the layout the texture must be in when a draw reads it, not its layout now; for a Pass,
  // RecordTextureClear brings it there.
  const VkDescriptorImageInfo texture = {
      VK_NULL_HANDLE, emitter.texture_view,
      VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
  const VkWriteDescriptorSet writes[2] = {
      vkinit::BufferWrite(set, 0, &constants),
      vkinit::SampledImageWrite(set, kTextureBinding, &texture)};
  vkUpdateDescriptorSets(device, 2, writes, 0, nullptr);
}

// Records a barrier for one image. The from layout must be the image's current one, or UNDEFINED
// when its contents may be lost. Work in dst_stage waits for src_stage, and the writes in
// src_access become visible to dst_access.
void RecordTransition(VkCommandBuffer commands, VkImage image,
                      VkImageAspectFlags aspect, VkImageLayout from,
                      VkImageLayout to, VkAccessFlags src_access,
                      VkAccessFlags dst_access, VkPipelineStageFlags src_stage,
                      VkPipelineStageFlags dst_stage) {
  const VkImageMemoryBarrier barrier =
      vkinit::ImageBarrier(image, aspect, from, to, src_access, dst_access);
  vkCmdPipelineBarrier(commands, src_stage, dst_stage, 0, 0, nullptr, 0,
                       nullptr, 1, &barrier);
}

// Moves each target into its attachment layout, then starts rendering with colour cleared to zero
// and depth to depth_clear. Pair it with RecordEndRendering on the same targets, which expects the
// layouts set here. A null depth means no depth attachment.
void RecordBeginRendering(VkCommandBuffer commands, std::uint32_t width,
                          std::uint32_t height,
                          const std::vector<RenderTarget>& colour,
                          const RenderTarget* depth, float depth_clear) {
  std::vector<VkRenderingAttachmentInfo> attachments;
  VkClearValue black{};
  for (const RenderTarget& target : colour) {
    // Recorded before vkCmdBeginRendering because layout transitions are not permitted inside
    // rendering. UNDEFINED is acceptable since the attachment is cleared on load anyway.
    RecordTransition(
        commands, target.image, target.aspect, VK_IMAGE_LAYOUT_UNDEFINED,
        VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, 0,
        VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT,
        VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT);
    attachments.push_back(vkinit::ClearedAttachment(
        target.view, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, black));
  }
  VkRenderingInfo rendering{};
  rendering.sType = VK_STRUCTURE_TYPE_RENDERING_INFO;
  rendering.renderArea = {{0, 0}, {width, height}};
  rendering.layerCount = 1;
  rendering.colorAttachmentCount =
      static_cast<std::uint32_t>(attachments.size());
  // Taken after the loop, as push_back may move the vector's storage.
  rendering.pColorAttachments = attachments.data();
  // Declared outside the if so that it still exists when vkCmdBeginRendering reads it through
  // pDepthAttachment.
  VkRenderingAttachmentInfo depth_attachment{};
  if (depth != nullptr) {
    // Covers both early and late fragment tests because the depth test may run at either stage; it
    // reads depth as well as writing it.
    RecordTransition(commands, depth->image, depth->aspect,
                     VK_IMAGE_LAYOUT_UNDEFINED,
                     VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL, 0,
                     VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_READ_BIT |
                         VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT,
                     VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT,
                     VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT |
                         VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT);
    VkClearValue clear{};
    clear.depthStencil = {depth_clear, 0};
    depth_attachment = vkinit::ClearedAttachment(
        depth->view, VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL, clear);
    rendering.pDepthAttachment = &depth_attachment;
  }
  vkCmdBeginRendering(commands, &rendering);
}

// Ends rendering first, then moves the targets to TRANSFER_SRC, the layout that both
// RecordTransfers and RecordTargetReadback assume.
void RecordEndRendering(VkCommandBuffer commands,
                        const std::vector<RenderTarget>& colour,
                        const RenderTarget* depth) {
  vkCmdEndRendering(commands);
  for (const RenderTarget& target : colour) {
    RecordTransition(commands, target.image, target.aspect,
                     VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL,
                     VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                     VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT,
                     VK_ACCESS_TRANSFER_READ_BIT,
                     VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT,
                     VK_PIPELINE_STAGE_TRANSFER_BIT);
  }
  if (depth != nullptr) {
    RecordTransition(commands, depth->image, depth->aspect,
                     VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL,
                     VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                     VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT,
                     VK_ACCESS_TRANSFER_READ_BIT,
                     VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT,
                     VK_PIPELINE_STAGE_TRANSFER_BIT);
  }
}

// Expects the target in TRANSFER_SRC and must be recorded outside rendering. A target without a
// readback buffer is skipped silently, and its pixels stay empty in ReadBack. Follow the last call
// with RecordHostReadBarrier.
void RecordTargetReadback(VkCommandBuffer commands, const RenderTarget& target,
                          std::uint32_t width, std::uint32_t height) {
  if (target.readback == VK_NULL_HANDLE) return;
  const VkBufferImageCopy region =
      vkinit::WholeImageCopy(target.aspect, width, height);
  vkCmdCopyImageToBuffer(commands, target.image,
                         VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, target.readback,
                         1, &region);
}

// Makes the copied bytes visible to host reads; waiting for the submission to finish does not do
// that by itself. Record it after the copies, as it covers only commands before it.
void RecordHostReadBarrier(VkCommandBuffer commands) {
  const VkMemoryBarrier host_read = vkinit::MemoryBarrier(
      VK_ACCESS_TRANSFER_WRITE_BIT, VK_ACCESS_HOST_READ_BIT);
  vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_TRANSFER_BIT,
                       VK_PIPELINE_STAGE_HOST_BIT, 0, 1, &host_read, 0, nullptr,
                       0, nullptr);
}

// Reads the whole file as bytes and repacks them as SPIR-V words. code is left untouched on
// failure.
bool ReadSpirvFile(const std::string& path, SpirvCode* code,
                   std::string* error) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)),
                          std::istreambuf_iterator<char>());
  // A file that did not open has its fail bit set without end of file, and is reported here. An
  // empty file that opened gets past this test and is reported below with 0 bytes.
  if (!in.good() && !in.eof()) {
    *error = "cannot read " + path;
    return false;
  }
  // SPIR-V is a stream of 32-bit words, so the length must divide by 4: 1028 bytes become 257
  // words, while 1030 are refused.
  if (bytes.empty() || bytes.size() % 4 != 0) {
    *error =
        path + " is not SPIR-V (" + std::to_string(bytes.size()) + " bytes)";
    return false;
  }
  code->assign(bytes.size() / 4, 0);
  // Copied bytewise because a char buffer may not be read through a pointer to a wider type; the
  // words keep the byte order of the file.
  std::memcpy(code->data(), bytes.data(), bytes.size());
  return true;
}

// A frame of one pass without transfers, returning the colour targets only; use RenderFrame to get
// the depth. pixels is assigned on success alone.
bool LavapipeRenderer::Render(const RenderPassSetup& setup,
                              std::vector<TargetPixels>* pixels,
                              std::string* error) {
  std::vector<PassPixels> frame;
  // The braces build a temporary vector holding a copy of setup. It lives until the call returns,
  // which is as long as the Pass objects point into it.
  if (!RenderFrame({setup}, {}, &frame, error)) return false;
  *pixels = std::move(frame[0].targets);
  return true;
}

// All passes are drawn before any transfer, so a pass cannot see another pass's copied result.
// Transfers then run as resolves, copies, blits, regardless of the parameter order. An error
// before ReadBack leaves pixels untouched.
bool LavapipeRenderer::RenderFrame(const std::vector<RenderPassSetup>& setups,
                                   const std::vector<TargetCopy>& copies,
                                   std::vector<PassPixels>* pixels,
                                   std::string* error,
                                   const std::vector<TargetBlit>& blits,
                                   const std::vector<TargetResolve>& resolves) {
  State& s = *state_;
  s.ReleaseFrame();
  // Releases the frame's objects on every return path, including the early failures. The final
  // return evaluates ReadBack before this destructor runs, so the readback memory is still there
  // when it is read.
  struct ReleaseAtExit {
    State& state;
    ~ReleaseAtExit() { state.ReleaseFrame(); }
  } release{s};

  // Sized once and not resized after, so pointers to its passes and their targets stay valid
  // through recording and readback.
  std::vector<Pass> passes(setups.size());
  for (std::size_t i = 0; i < setups.size(); ++i) {
    if (!CreatePass(s, setups[i], &passes[i], error)) return false;
  }
  VkCommandBuffer commands = VK_NULL_HANDLE;
  if (!s.BeginCommands(&commands, error)) return false;
  for (const Pass& pass : passes) RecordPass(commands, pass);
  // The transfers are checked while they are recorded, so a bad one returns here before anything
  // is submitted.
  if (!RecordTransfers(commands, passes, resolves, copies, blits, error)) {
    return false;
  }
  RecordReadback(commands, passes);
  return s.EndAndSubmit(commands, error) && ReadBack(s, passes, pixels, error);
}

}  // namespace scene_resolution::gpu

// SPDX-License-Identifier: MIT

// The binding of examples/binding_vulkan.h on lavapipe, under the
// validation layer: the patched scene_grid_pass drawn through the example's
// set layouts, pipeline layout, ring of records and descriptor writes, and
// its specialization of constant 0. Three frames of different mappings use
// ring slots 0, 1 and 2 of one buffer, each frame drawn into a target of its
// own host size; every pixel must hold its guest position, computed from
// its own frame's record, and the guest grid its column's index names in
// that record (or, with bit 0 of constant 0 set, the draw's index, as the
// emitter's flag means). The ring runs at the device's
// minUniformBufferOffsetAlignment and at 256, a multiple of it that many
// devices report, where the stride (512) is not the record's size.

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <vulkan/vulkan.h>

#include <gtest/gtest.h>

#include "examples/binding_vulkan.h"
#include "scene_mapping/scene_mapping.h"
#include "scene_mapping/scene_resolution_constants.h"
#include "tests/gpu/gpu_test_support.h"
#include "tests/gpu/lavapipe_renderer.h"
#include "tests/gpu/lavapipe_state.h"
#include "tests/gpu/scene_float_reference.h"

namespace scene_resolution::gpu {
namespace {

namespace ex = binding_vulkan_example;
using State = LavapipeRenderer::State;

constexpr VkFormat kTargetFormat = VK_FORMAT_R32G32B32A32_SFLOAT;
constexpr std::uint32_t kSlots = 17;  // descriptor slots, by column % 17

// EmitterPixelConstants of scene_grid_pass.hlsl.
struct GridPassConstants {
  float pixel_pos_scale[2];
  float half_pixel_offset[2];
  float texture_scales[16][4];
  std::uint32_t descriptor_indices[kSlots][4];
};
static_assert(sizeof(GridPassConstants) == 544);

// The grid that descriptor slot `slot` names: slots 0 to 15 their own,
// slot 16 grid 9.
std::uint32_t SlotGrid(std::uint32_t slot) { return slot < 16 ? slot : 9; }

// One frame of the ring: its mapping and the value of constant 0.
struct RingFrame {
  SceneSurfaceMapping mapping;
  std::uint32_t spec_flags = 0;
  std::uint32_t draw_index = 0;
};

// Frame k's record: the mapping's scale, and grid g {100 + 37g + 5k,
// 50 + 11g + 3k}, so that every frame's grids differ.
std::optional<SceneResolutionConstants> MakeRecord(const RingFrame& frame,
                                                   std::uint32_t k) {
  std::optional<SceneResolutionConstants> record =
      MakeSceneResolutionConstants(frame.mapping);
  for (std::uint32_t g = 0; record && g < kSceneTextureGridCount; ++g) {
    record = SetSceneTextureGrid(*record, g, 100 + 37 * g + 5 * k,
                                 50 + 11 * g + 3 * k);
  }
  return record;
}

// What a frame draws into and reads back through.
struct FrameObjects {
  RenderTarget target;
  VkDescriptorSet scene_set = VK_NULL_HANDLE;
  VkPipeline pipeline = VK_NULL_HANDLE;
};

// Everything the frames share: the example's layouts, the ring, the
// emitter's constants and the texture its helper would measure.
struct Binding {
  VkDescriptorSetLayout layouts[ex::kSetCount]{};
  VkPipelineLayout layout = VK_NULL_HANDLE;
  ex::SceneConstantsRing ring;
  VkBuffer ring_buffer = VK_NULL_HANDLE;
  VkDeviceMemory ring_memory = VK_NULL_HANDLE;
  EmitterSet emitter;
  VkDescriptorSet emitter_set = VK_NULL_HANDLE;
};

// Set 0 the harness's emitter set, as scene_grid_pass declares it; sets 1
// to 3 empty.
bool CreateLayouts(State& s, Binding& b, std::string* error) {
  const std::vector<VkDescriptorSetLayoutBinding> own[ex::kSceneSet] = {
      EmitterSetBindings(), {}, {}, {}};
  SCENE_VK(ex::CreateSceneSetLayouts(s.device, own,
                                     VK_SHADER_STAGE_FRAGMENT_BIT, b.layouts));
  for (VkDescriptorSetLayout layout : b.layouts)
    s.set_layouts.push_back(layout);
  const std::vector<VkPushConstantRange> push = {
      {VK_SHADER_STAGE_VERTEX_BIT, 0, sizeof(std::uint32_t)}};
  SCENE_VK(ex::CreateScenePipelineLayout(s.device, b.layouts, push, &b.layout));
  s.pipeline_layouts.push_back(b.layout);
  return true;
}

// The ring at `alignment`, each frame's record in its slot; the emitter's
// constants; the texture.
bool CreateBuffers(State& s, Binding& b, VkDeviceSize alignment,
                   const std::vector<SceneResolutionConstants>& records,
                   std::string* error) {
  VkPhysicalDeviceLimits limits{};
  limits.minUniformBufferOffsetAlignment = alignment;
  const std::optional<ex::SceneConstantsRing> ring = ex::MakeSceneConstantsRing(
      limits, static_cast<std::uint32_t>(records.size()));
  if (!ring) {
    *error = "no ring at alignment " + std::to_string(alignment);
    return false;
  }
  b.ring = *ring;
  if (!s.MakeBuffer(ring->stride * ring->frames,
                    VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT, &b.ring_buffer,
                    &b.ring_memory, error)) {
    return false;
  }
  void* mapped = nullptr;
  SCENE_VK(vkMapMemory(s.device, b.ring_memory, 0, VK_WHOLE_SIZE, 0, &mapped));
  // Bytes between the records that a wrong offset would read.
  std::memset(mapped, 0xA5,
              static_cast<std::size_t>(ring->stride * ring->frames));
  for (std::uint32_t k = 0; k < records.size(); ++k) {
    ex::UploadSceneConstants(mapped, b.ring, k, records[k]);
  }
  vkUnmapMemory(s.device, b.ring_memory);

  GridPassConstants emitter{};
  emitter.pixel_pos_scale[0] = 7.0f;  // what an unpatched shader would use
  emitter.pixel_pos_scale[1] = 9.0f;
  for (std::uint32_t slot = 0; slot < kSlots; ++slot) {
    const std::optional<std::uint32_t> index =
        MakeSceneTextureGridIndex(slot, SlotGrid(slot));
    if (!index) {
      *error = "no grid index for slot " + std::to_string(slot);
      return false;
    }
    emitter.descriptor_indices[slot][0] = *index;
  }
  VkDeviceMemory emitter_memory = VK_NULL_HANDLE;
  return s.MakeBuffer(sizeof(emitter), VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT,
                      &b.emitter.constants, &emitter_memory, error) &&
         s.Upload(emitter_memory, &emitter, sizeof(emitter), sizeof(emitter),
                  error) &&
         s.MakeImage(VK_FORMAT_R8G8B8A8_UNORM, VK_IMAGE_ASPECT_COLOR_BIT, 8, 8,
                     VK_IMAGE_USAGE_SAMPLED_BIT, &b.emitter.texture,
                     &b.emitter.texture_view, error);
}

// Set 0 once; one set 4 per frame, written by the example for its slot.
bool CreateSets(State& s, Binding& b, std::vector<FrameObjects>& frames,
                std::string* error) {
  const std::uint32_t count = static_cast<std::uint32_t>(frames.size());
  const std::vector<VkDescriptorPoolSize> sizes = {
      {VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, 1 + count},
      {VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE, 1}};
  std::vector<VkDescriptorSetLayout> layouts(count, b.layouts[ex::kSceneSet]);
  layouts.push_back(b.layouts[0]);
  std::vector<VkDescriptorSet> sets;
  if (!s.MakeDescriptorSets(sizes, layouts, &sets, error)) return false;
  b.emitter_set = sets.back();
  for (std::uint32_t k = 0; k < count; ++k) {
    frames[k].scene_set = sets[k];
    ex::WriteSceneConstantsDescriptor(s.device, sets[k], b.ring_buffer, b.ring,
                                      k);
  }
  WriteEmitterSet(s.device, b.emitter_set, b.emitter);
  return true;
}

// The quad and the patched pixel shader, constant 0 specialised to `flags`
// by the example, drawing into one RGBA32F target.
bool CreatePipeline(State& s, const Binding& b, VkShaderModule vertex,
                    VkShaderModule pixel, std::uint32_t flags,
                    VkPipeline* pipeline, std::string* error) {
  const VkSpecializationInfo specialization = ex::SpecConstantsInfo(flags);
  VkPipelineColorBlendAttachmentState write_all{};
  write_all.colorWriteMask =
      VK_COLOR_COMPONENT_R_BIT | VK_COLOR_COMPONENT_G_BIT |
      VK_COLOR_COMPONENT_B_BIT | VK_COLOR_COMPONENT_A_BIT;
  QuadPipelineSetup setup;
  setup.vertex = vertex;
  setup.pixel = pixel;
  setup.pixel_specialization = &specialization;
  setup.layout = b.layout;
  setup.colour_formats = {kTargetFormat};
  setup.blends = {write_all};
  return s.MakeQuadPipeline(setup, pipeline, error);
}

// Frame k: set 0 and its own set 4 bound, one quad over its target, the
// target copied into its readback buffer.
void RecordFrame(VkCommandBuffer commands, const Binding& b,
                 const RingFrame& frame, const FrameObjects& objects) {
  const std::uint32_t width = frame.mapping.host_width;
  const std::uint32_t height = frame.mapping.host_height;
  RecordBeginRendering(commands, width, height, {objects.target}, nullptr, 0);
  vkCmdBindPipeline(commands, VK_PIPELINE_BIND_POINT_GRAPHICS,
                    objects.pipeline);
  vkCmdBindDescriptorSets(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, b.layout,
                          0, 1, &b.emitter_set, 0, nullptr);
  vkCmdBindDescriptorSets(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, b.layout,
                          ex::kSceneSet, 1, &objects.scene_set, 0, nullptr);
  const QuadDraw draw = FullSurfaceDraw(width, height);
  vkCmdSetViewport(commands, 0, 1, &draw.viewport);
  vkCmdSetScissor(commands, 0, 1, &draw.scissor);
  vkCmdPushConstants(commands, b.layout, VK_SHADER_STAGE_VERTEX_BIT, 0,
                     sizeof(frame.draw_index), &frame.draw_index);
  vkCmdDraw(commands, 4, 1, 0, 0);
  RecordEndRendering(commands, {objects.target}, nullptr);
  RecordTargetReadback(commands, objects.target, width, height);
}

// Records every frame in one command buffer, submits it and waits.
bool Submit(State& s, const Binding& b, const std::vector<RingFrame>& frames,
            const std::vector<FrameObjects>& objects, std::string* error) {
  VkCommandBuffer commands = VK_NULL_HANDLE;
  if (!s.BeginCommands(&commands, error)) return false;
  RecordTransition(commands, b.emitter.texture, VK_IMAGE_ASPECT_COLOR_BIT,
                   VK_IMAGE_LAYOUT_UNDEFINED,
                   VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, 0,
                   VK_ACCESS_SHADER_READ_BIT, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT,
                   VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT);
  for (std::size_t k = 0; k < frames.size(); ++k) {
    RecordFrame(commands, b, frames[k], objects[k]);
  }
  RecordHostReadBarrier(commands);
  return s.EndAndSubmit(commands, error);
}

// Draws `frames` from ring slots 0, 1, ... at `alignment` and reads each
// frame's target back into `texels`.
bool DrawRing(State& s, const SpirvCode& vertex_code,
              const SpirvCode& pixel_code, VkDeviceSize alignment,
              const std::vector<RingFrame>& frames,
              const std::vector<SceneResolutionConstants>& records,
              std::vector<std::vector<float>>* texels, std::string* error) {
  Binding b;
  std::vector<FrameObjects> objects(frames.size());
  VkShaderModule vertex = VK_NULL_HANDLE;
  VkShaderModule pixel = VK_NULL_HANDLE;
  if (!CreateLayouts(s, b, error) ||
      !CreateBuffers(s, b, alignment, records, error) ||
      !CreateSets(s, b, objects, error) ||
      !s.MakeModule(vertex_code, &vertex, error) ||
      !s.MakeModule(pixel_code, &pixel, error)) {
    return false;
  }
  for (std::size_t k = 0; k < frames.size(); ++k) {
    if (!CreatePipeline(s, b, vertex, pixel, frames[k].spec_flags,
                        &objects[k].pipeline, error) ||
        !s.MakeTarget(kTargetFormat, VK_IMAGE_ASPECT_COLOR_BIT,
                      VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT |
                          VK_IMAGE_USAGE_TRANSFER_SRC_BIT,
                      4, frames[k].mapping.host_width,
                      frames[k].mapping.host_height, &objects[k].target,
                      error)) {
      return false;
    }
  }
  if (!Submit(s, b, frames, objects, error)) return false;
  texels->assign(frames.size(), {});
  for (std::size_t k = 0; k < frames.size(); ++k) {
    const std::size_t count = std::size_t{frames[k].mapping.host_width} *
                              frames[k].mapping.host_height * 4;
    if (!s.ReadFloats(objects[k].target.readback_memory, count, &(*texels)[k],
                      error)) {
      return false;
    }
  }
  return true;
}

// Counts the pixels of frame k's target that do not hold their guest
// position from the frame's record and, in z and w, their column's grid (or
// the draw's index and 0 with bit 0 of constant 0 set).
std::uint64_t WrongPixels(const RingFrame& frame,
                          const SceneResolutionConstants& record,
                          const std::vector<float>& texels,
                          std::string* first) {
  std::uint64_t wrong = 0;
  const float* texel = texels.data();
  for (std::uint32_t y = 0; y < frame.mapping.host_height; ++y) {
    const float want_y = GuestPixelPosition(y, record.pixel_scale[1]);
    for (std::uint32_t x = 0; x < frame.mapping.host_width; ++x, texel += 4) {
      const float want_x = GuestPixelPosition(x, record.pixel_scale[0]);
      const std::uint32_t* grid = record.texture_grids[SlotGrid(x % kSlots)];
      const bool flagged = (frame.spec_flags & 1u) != 0;
      const float want_z = flagged ? static_cast<float>(frame.draw_index)
                                   : static_cast<float>(grid[0]);
      const float want_w = flagged ? 0.0f : static_cast<float>(grid[1]);
      if (FloatBits(texel[0]) == FloatBits(want_x) &&
          FloatBits(texel[1]) == FloatBits(want_y) &&
          FloatBits(texel[2]) == FloatBits(want_z) &&
          FloatBits(texel[3]) == FloatBits(want_w)) {
        continue;
      }
      if (wrong++ == 0) {
        *first = "pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                 "): got (" + std::to_string(texel[0]) + ", " +
                 std::to_string(texel[1]) + ", " + std::to_string(texel[2]) +
                 ", " + std::to_string(texel[3]) + "), want (" +
                 std::to_string(want_x) + ", " + std::to_string(want_y) + ", " +
                 std::to_string(want_z) + ", " + std::to_string(want_w) + ")";
      }
    }
  }
  return wrong;
}

class SceneBindingOnLavapipe
    : public ValidatedLavapipeTest,
      public ::testing::WithParamInterface<VkDeviceSize> {};

// Three frames of three mappings from one ring, the last with the
// emitter's flag 1 in constant 0: every pixel of every frame right, and the
// validation layer silent (TearDown).
TEST_P(SceneBindingOnLavapipe, EveryFrameReadsItsOwnRecord) {
  State& s = renderer_->state();
  VkPhysicalDeviceProperties properties{};
  vkGetPhysicalDeviceProperties(s.physical_device, &properties);
  const VkDeviceSize device_alignment =
      properties.limits.minUniformBufferOffsetAlignment;
  const VkDeviceSize alignment =
      GetParam() == 0 ? device_alignment : GetParam();
  ASSERT_EQ(alignment % device_alignment, 0u)
      << "the device wants " << device_alignment;
  const std::vector<RingFrame> frames = {
      {{1280, 720, 853, 480}, 0, 0},
      {{1920, 1080, 1280, 720}, 0, 1},
      {{1280, 720, 1079, 607}, 1, 42},
  };
  std::vector<SceneResolutionConstants> records;
  for (std::uint32_t k = 0; k < frames.size(); ++k) {
    const std::optional<SceneResolutionConstants> record =
        MakeRecord(frames[k], k);
    ASSERT_TRUE(record.has_value());
    records.push_back(*record);
  }
  const SpirvCode pixel_shader = LoadShader("scene_grid_pass");
  std::vector<std::vector<float>> texels;
  std::string error;
  const bool drawn = DrawRing(s, quad_shader_, pixel_shader, alignment, frames,
                              records, &texels, &error);
  s.ReleaseFrame();
  ASSERT_TRUE(drawn) << error;
  for (std::size_t k = 0; k < frames.size(); ++k) {
    SCOPED_TRACE("frame " + std::to_string(k) + " at alignment " +
                 std::to_string(alignment));
    std::string first;
    EXPECT_EQ(WrongPixels(frames[k], records[k], texels[k], &first), 0u)
        << first;
  }
}

// 0 stands for the device's own alignment.
INSTANTIATE_TEST_SUITE_P(
    Alignments, SceneBindingOnLavapipe,
    ::testing::Values(VkDeviceSize{0}, VkDeviceSize{256}),
    [](const ::testing::TestParamInfo<VkDeviceSize>& info) {
      return info.param == 0 ? std::string("device_alignment")
                             : "alignment_" + std::to_string(info.param);
    });

}  // namespace
}  // namespace scene_resolution::gpu

// SPDX-License-Identifier: MIT

// What binding_vulkan.h gives a renderer for the frame 1280 x 720 at
// 853 x 480, printed where a renderer would create its objects: the set 4
// binding, the record of the frame, the ring's offsets at three
// minUniformBufferOffsetAlignment values, and the specialization of
// constant 0. The lavapipe test draws through the same functions on a
// device.
//
// Build: link SceneResolution::scene_frame_vulkan.

#include "binding_vulkan.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <optional>

#include <vulkan/vulkan_core.h>

#include "scene_mapping/scene_mapping.h"
#include "scene_mapping/scene_resolution_constants.h"

namespace {

namespace ex = binding_vulkan_example;
namespace sr = scene_resolution;

void PrintBinding(const VkDescriptorSetLayoutBinding& b) {
  std::printf(
      "set %u, binding %u: %s x%u, stages%s%s\n", ex::kSceneSet, b.binding,
      b.descriptorType == VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER ? "uniform buffer"
                                                            : "other",
      b.descriptorCount,
      (b.stageFlags & VK_SHADER_STAGE_VERTEX_BIT) != 0 ? " vertex" : "",
      (b.stageFlags & VK_SHADER_STAGE_FRAGMENT_BIT) != 0 ? " fragment" : "");
}

}  // namespace

int main() {
  PrintBinding(ex::SceneResolutionBinding(VK_SHADER_STAGE_FRAGMENT_BIT));
  PrintBinding(ex::SceneResolutionBinding(VK_SHADER_STAGE_VERTEX_BIT |
                                          VK_SHADER_STAGE_FRAGMENT_BIT));

  // docs:begin vk-binding-record
  // The frame's record, the same for every draw of the frame.
  const sr::SceneSurfaceMapping frame{1280, 720, 853, 480};
  const std::optional<sr::SceneResolutionConstants> record =
      sr::MakeSceneResolutionConstants(frame);
  // docs:end vk-binding-record
  if (!record) return 1;
  std::printf("record of %u bytes: pixel scale {%a, %a}\n",
              static_cast<unsigned>(sizeof(*record)), record->pixel_scale[0],
              record->pixel_scale[1]);

  for (const VkDeviceSize alignment : {16u, 64u, 256u}) {
    VkPhysicalDeviceLimits limits{};
    limits.minUniformBufferOffsetAlignment = alignment;
    const std::optional<ex::SceneConstantsRing> ring =
        ex::MakeSceneConstantsRing(limits, 3);
    if (!ring) return 1;
    std::printf("alignment %" PRIu64 ": stride %" PRIu64 ", records at %" PRIu64
                ", %" PRIu64 ", %" PRIu64 "; frame 3 at %" PRIu64 "\n",
                static_cast<std::uint64_t>(alignment),
                static_cast<std::uint64_t>(ring->stride),
                static_cast<std::uint64_t>(ex::SceneConstantsOffset(*ring, 0)),
                static_cast<std::uint64_t>(ex::SceneConstantsOffset(*ring, 1)),
                static_cast<std::uint64_t>(ex::SceneConstantsOffset(*ring, 2)),
                static_cast<std::uint64_t>(ex::SceneConstantsOffset(*ring, 3)));
  }

  const std::uint32_t flags = 0;
  const VkSpecializationInfo info = ex::SpecConstantsInfo(flags);
  std::printf("specialization: constant %u at %u, %zu bytes, value %u\n",
              info.pMapEntries[0].constantID, info.pMapEntries[0].offset,
              info.pMapEntries[0].size,
              *static_cast<const std::uint32_t*>(info.pData));
  return 0;
}

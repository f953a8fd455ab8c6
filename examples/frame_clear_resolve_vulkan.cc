// SPDX-License-Identifier: MIT

// Clears and resolves of one frame through the frame layer's Vulkan adapter:
// the frame 1280 x 720 at 853 x 480, its colour target, multisampled, and
// the depth buffer the guest padded to 736 rows. The program prints the
// VkClearRect a renderer would pass to vkCmdClearAttachments() and the
// VkImageResolve it would pass to vkCmdResolveImage(), and the reason for a
// clear Vulkan cannot take.
//
// Build: link SceneResolution::scene_frame_vulkan.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>

#include <vulkan/vulkan_core.h>

#include "scene_mapping/scene_frame.h"
#include "scene_mapping/scene_frame_vulkan.h"
#include "scene_mapping/scene_mapping.h"

namespace {

namespace sr = scene_resolution;
using scene_resolution::SceneFrameRefusal;
using scene_resolution::SceneFrameSurface;
using scene_resolution::ScenePixelRect;
using scene_resolution::SceneSurfaceMapping;

void PrintReason(const char* what, SceneFrameRefusal why) {
  const std::string_view text = sr::SceneFrameRefusalText(why);
  std::printf("%s: %.*s\n", what, static_cast<int>(text.size()), text.data());
}

// Clears `guest_rect` of the depth attachment of `surface`, layer 0.
void ClearDepth(const SceneSurfaceMapping& frame,
                const SceneFrameSurface& surface,
                const ScenePixelRect& guest_rect) {
  // docs:begin vk-clear
  // Inside the render pass: the depth attachment cleared to 0 (reversed Z)
  // in the host rect of the guest rect, which the same guest scissor lets a
  // draw write. A rect with no host pixel is refused (kCollapses), since
  // Vulkan takes no clear rect of zero extent: skip the clear.
  SceneFrameRefusal why{};
  const std::optional<VkClearRect> rect =
      sr::MapSceneFrameVkClearRect(frame, surface, guest_rect, 0, 1, &why);
  if (!rect) {
    PrintReason("clear skipped", why);
    return;
  }
  VkClearAttachment attachment{};
  attachment.aspectMask = VK_IMAGE_ASPECT_DEPTH_BIT;
  attachment.clearValue.depthStencil = {0.0f, 0};
  // vkCmdClearAttachments(commands, 1, &attachment, 1, &*rect);
  // docs:end vk-clear
  std::printf("clear depth to %g in {%d, %d} %ux%u, layers %u to %u\n",
              static_cast<double>(attachment.clearValue.depthStencil.depth),
              rect->rect.offset.x, rect->rect.offset.y, rect->rect.extent.width,
              rect->rect.extent.height, rect->baseArrayLayer,
              rect->baseArrayLayer + rect->layerCount - 1);
}

}  // namespace

int main() {
  const SceneSurfaceMapping frame{1280, 720, 853, 480};
  const std::optional<SceneFrameSurface> colour =
      sr::MapSceneFrameSurface(frame, 1280, 720);  // 853 x 480
  const std::optional<SceneFrameSurface> padded =
      sr::MapSceneFrameSurface(frame, 1280, 736);  // 853 x 491
  if (!colour || !padded) return 1;

  // The padding rows, then a rect between two host rows.
  ClearDepth(frame, *padded, {0, 720, 1280, 736});
  ClearDepth(frame, *padded, {0, 1, 1280, 2});

  // docs:begin vk-resolve
  // The 4x multisampled colour target's columns 30 to 330, rows 600 to
  // 690, resolved into a single-sampled image of the padded surface 6
  // columns right and 6 rows down, as vkCmdResolveImage() takes it.
  const VkImageSubresourceLayers layers{VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
  SceneFrameRefusal why{};
  const std::optional<VkImageResolve> resolve =
      sr::PlanSceneFrameVkImageResolve(frame, *colour, *padded,
                                       {30, 600, 330, 690}, 36, 606, layers,
                                       layers, &why);
  // vkCmdResolveImage(commands, multisampled_image, TRANSFER_SRC_OPTIMAL,
  //                   padded_image, TRANSFER_DST_OPTIMAL, 1, &*resolve);
  // docs:end vk-resolve
  if (!resolve) {
    PrintReason("resolve refused", why);
    return 1;
  }
  std::printf("resolve {%d, %d} -> {%d, %d} %ux%ux%u\n", resolve->srcOffset.x,
              resolve->srcOffset.y, resolve->dstOffset.x, resolve->dstOffset.y,
              resolve->extent.width, resolve->extent.height,
              resolve->extent.depth);
  return 0;
}

// SPDX-License-Identifier: MIT

// One frame of a Vulkan renderer through the frame layer's Vulkan adapter:
// the guest draws a 1280 x 720 scene, the host renders it at 853 x 480. The
// program prints the Vulkan structs a renderer would record for the frame's
// viewport, scissor, image copy and blit, and the reason for a blit Vulkan
// cannot take, where a renderer would record the commands and log.
//
// Build: link SceneResolution::scene_frame_vulkan.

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
using scene_resolution::SceneFrameRefusalText;
using scene_resolution::SceneFrameSurface;
using scene_resolution::ScenePixelRect;
using scene_resolution::SceneSurfaceMapping;

void PrintViewport(const VkViewport& v) {
  std::printf("viewport {%g, %g, %g, %g, %g, %g}\n", v.x, v.y, v.width,
              v.height, v.minDepth, v.maxDepth);
}

void PrintScissor(const VkRect2D& r) {
  std::printf("scissor {%d, %d} %ux%u\n", r.offset.x, r.offset.y,
              r.extent.width, r.extent.height);
}

void PrintCopy(const VkImageCopy& c) {
  std::printf("copy {%d, %d} -> {%d, %d} %ux%ux%u\n", c.srcOffset.x,
              c.srcOffset.y, c.dstOffset.x, c.dstOffset.y, c.extent.width,
              c.extent.height, c.extent.depth);
}

void PrintReason(const char* what, SceneFrameRefusal why) {
  const std::string_view text = SceneFrameRefusalText(why);
  std::printf("%s: %.*s\n", what, static_cast<int>(text.size()), text.data());
}

// Records the blit of `source_rect` of `source` onto `dest_rect` of `dest`.
void RecordBlit(const SceneSurfaceMapping& frame,
                const SceneFrameSurface& source,
                const ScenePixelRect& source_rect,
                const SceneFrameSurface& dest,
                const ScenePixelRect& dest_rect) {
  // docs:begin vk-blit
  // vkCmdBlitImage() only when every source edge is a whole host pixel;
  // otherwise draw a quad onto the blit's host rect, sampling the source
  // between MapSceneFrameBlit()'s float source edges.
  const VkImageSubresourceLayers layers{VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
  SceneFrameRefusal why{};
  const std::optional<VkImageBlit> blit = sr::MapSceneFrameVkImageBlit(
      frame, source, source_rect, frame, dest, dest_rect, layers, layers, &why);
  if (blit) {
    // vkCmdBlitImage(commands, source_image, TRANSFER_SRC_OPTIMAL,
    //                dest_image, TRANSFER_DST_OPTIMAL, 1, &*blit,
    //                VK_FILTER_LINEAR);
    std::printf("blit {%d, %d}-{%d, %d} -> {%d, %d}-{%d, %d}\n",
                blit->srcOffsets[0].x, blit->srcOffsets[0].y,
                blit->srcOffsets[1].x, blit->srcOffsets[1].y,
                blit->dstOffsets[0].x, blit->dstOffsets[0].y,
                blit->dstOffsets[1].x, blit->dstOffsets[1].y);
    return;
  }
  PrintReason("blit refused", why);
  if (why != SceneFrameRefusal::kNotWholePixels) return;
  // The adapter refuses kNotWholePixels only for a blit that maps.
  const std::optional<sr::SceneFrameBlit> edges =
      sr::MapSceneFrameBlit(frame, source, source_rect, frame, dest, dest_rect);
  // Viewport and scissor edges->dest; texture coordinates from
  // (source_left, source_top) to (source_right, source_bottom) host pixels.
  std::printf("draw {%d, %d}-{%d, %d} sampling {%.9g, %.9g}-{%.9g, %.9g}\n",
              edges->dest.left, edges->dest.top, edges->dest.right,
              edges->dest.bottom, edges->source_left, edges->source_top,
              edges->source_right, edges->source_bottom);
  // docs:end vk-blit
}

}  // namespace

int main() {
  // docs:begin vk-surfaces
  // The frame: guest 1280 x 720 at host 853 x 480. Every image of the frame
  // is created at its surface's host size.
  const SceneSurfaceMapping frame{1280, 720, 853, 480};
  const std::optional<SceneFrameSurface> colour =
      sr::MapSceneFrameSurface(frame, 1280, 720);  // 853 x 480
  const std::optional<SceneFrameSurface> padded =
      sr::MapSceneFrameSurface(frame, 1280, 736);  // 853 x 491
  const std::optional<SceneFrameSurface> bloom =
      sr::MapSceneFrameSurface(frame, 640, 360);  // 426 x 240
  // docs:end vk-surfaces
  if (!colour || !padded || !bloom) return 1;

  // docs:begin vk-viewport
  // The guest's viewport and scissor, as vkCmdSetViewport() and
  // vkCmdSetScissor() take them.
  SceneFrameRefusal why{};
  const std::optional<VkViewport> viewport = sr::MapSceneFrameVkViewport(
      frame, {0, 720, 1280, -720, 0, 1}, &why);  // flipped Y
  const std::optional<VkRect2D> scissor =
      sr::MapSceneFrameVkScissor(frame, *colour, {100, 50, 740, 410}, &why);
  if (!viewport || !scissor) {
    PrintReason("draw skipped", why);
    return 1;
  }
  // vkCmdSetViewport(commands, 0, 1, &*viewport);
  // if (scissor->extent.width != 0) vkCmdSetScissor(commands, 0, 1, &*scissor);
  // docs:end vk-viewport
  PrintViewport(*viewport);
  PrintScissor(*scissor);

  // docs:begin vk-copy
  // Rows 700 to 720 of the colour target into the target the guest padded
  // to 736 rows, in place, as vkCmdCopyImage() takes it.
  const VkImageSubresourceLayers colour_layers{VK_IMAGE_ASPECT_COLOR_BIT, 0, 0,
                                               1};
  const std::optional<VkImageCopy> copy = sr::PlanSceneFrameVkImageCopy(
      frame, *colour, *padded, {0, 700, 1280, 720}, 0, 700, colour_layers,
      colour_layers, &why);
  // vkCmdCopyImage(commands, colour_image, TRANSFER_SRC_OPTIMAL,
  //                padded_image, TRANSFER_DST_OPTIMAL, 1, &*copy);
  // docs:end vk-copy
  if (!copy) return 1;
  PrintCopy(*copy);

  // 2:1 into the bloom target: whole source edges, a blit. One column
  // short, the right source edge falls between two host pixels: a draw.
  RecordBlit(frame, *colour, {0, 0, 1280, 720}, *bloom, {0, 0, 640, 360});
  RecordBlit(frame, *colour, {0, 0, 1279, 720}, *bloom, {0, 0, 640, 360});
  return 0;
}

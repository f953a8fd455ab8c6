// SPDX-License-Identifier: MIT

// The frame layer in Vulkan's own structs, header-only: link
// SceneResolution::scene_frame_vulkan, which brings Vulkan::Headers; the
// mapping library itself never includes a Vulkan header.
//
// Each function calls the frame function of scene_frame.h it names, passes
// `why` on to it, and turns its result into the struct that
// vkCmdSetViewport(), vkCmdSetScissor(), vkCmdCopyImage(),
// vkCmdBlitImage(), vkCmdClearAttachments() and vkCmdResolveImage() take. The images are a frame's surfaces at their host
// sizes, 2D, one mip level per subresource. On a refusal it returns an empty
// optional and, when `why` is not null, stores the frame function's cause,
// or its own where the comment names one; on success it leaves `*why`
// untouched. Pure and exact, like the frame functions.

#ifndef SCENE_MAPPING_SCENE_FRAME_VULKAN_H_
#define SCENE_MAPPING_SCENE_FRAME_VULKAN_H_

#include <cstdint>
#include <optional>

#include <vulkan/vulkan_core.h>

#include "scene_mapping/scene_frame.h"
#include "scene_mapping/scene_frame_internal.h"
#include "scene_mapping/scene_mapping.h"

namespace scene_resolution {

// MapSceneFrameVkViewport()
//
// MapSceneFrameViewport(frame, viewport) as a VkViewport, every field bit
// for bit. A negative height (a Y flip) needs Vulkan 1.1 or
// VK_KHR_maintenance1; a reversed depth range (minDepth > maxDepth) is
// valid Vulkan. The device's viewportBoundsRange and maxViewportDimensions
// are the renderer's to check. Refuses what MapSceneFrameViewport() refuses.
inline std::optional<VkViewport> MapSceneFrameVkViewport(
    const SceneSurfaceMapping& frame, const SceneViewport& viewport,
    SceneFrameRefusal* why = nullptr) {
  const std::optional<SceneViewport> host =
      MapSceneFrameViewport(frame, viewport, why);
  if (!host) return std::nullopt;
  return VkViewport{host->x,      host->y,         host->width,
                    host->height, host->min_depth, host->max_depth};
}

// MapSceneFrameVkScissor()
//
// MapSceneFrameScissor(frame, surface, guest_rect) as a VkRect2D: offset
// {left, top}, extent {right - left, bottom - top}, always inside the
// surface's host size. An empty scissor (draw nothing) has the extent
// {0, 0} at the clamped offset, so `extent.width == 0` tells it. Refuses
// what MapSceneFrameScissor() refuses.
inline std::optional<VkRect2D> MapSceneFrameVkScissor(
    const SceneSurfaceMapping& frame, const SceneFrameSurface& surface,
    const ScenePixelRect& guest_rect, SceneFrameRefusal* why = nullptr) {
  const std::optional<ScenePixelRect> host =
      MapSceneFrameScissor(frame, surface, guest_rect, why);
  if (!host) return std::nullopt;
  if (host->left >= host->right || host->top >= host->bottom) {
    return VkRect2D{{host->left, host->top}, {0, 0}};
  }
  // Both differences lie in 1 to kMaxSceneSurfaceDimension.
  return VkRect2D{{host->left, host->top},
                  {static_cast<std::uint32_t>(host->right - host->left),
                   static_cast<std::uint32_t>(host->bottom - host->top)}};
}

// PlanSceneFrameVkImageCopy()
//
// PlanSceneFrameCopy(frame, source, dest, source_rect, dest_x, dest_y) as a
// VkImageCopy from an image of `source` to one of `dest`: srcOffset {left,
// top, 0}, dstOffset {dest_x, dest_y, 0}, extent {width, height, 1}, the
// subresources `source_layers` and `dest_layers` as given (Vulkan wants
// their aspects and layer counts to match). The region lies inside both
// images. Refuses what PlanSceneFrameCopy() refuses.
inline std::optional<VkImageCopy> PlanSceneFrameVkImageCopy(
    const SceneSurfaceMapping& frame, const SceneFrameSurface& source,
    const SceneFrameSurface& dest, const ScenePixelRect& source_rect,
    std::int32_t dest_x, std::int32_t dest_y,
    const VkImageSubresourceLayers& source_layers,
    const VkImageSubresourceLayers& dest_layers,
    SceneFrameRefusal* why = nullptr) {
  const std::optional<ScenePixelCopyPlan> plan =
      PlanSceneFrameCopy(frame, source, dest, source_rect, dest_x, dest_y, why);
  if (!plan) return std::nullopt;
  VkImageCopy region{};
  region.srcSubresource = source_layers;
  region.srcOffset = {plan->source.left, plan->source.top, 0};
  region.dstSubresource = dest_layers;
  region.dstOffset = {plan->dest_x, plan->dest_y, 0};
  // A plan never collapses: both differences lie in 1 to 2^14.
  region.extent = {
      static_cast<std::uint32_t>(plan->source.right - plan->source.left),
      static_cast<std::uint32_t>(plan->source.bottom - plan->source.top), 1};
  return region;
}

// MapSceneFrameVkImageBlit()
//
// MapSceneFrameBlit(source_frame, source_surface, source_rect, dest_frame,
// dest_surface, dest_rect) as a VkImageBlit from an image of
// `source_surface` to one of `dest_surface`: dstOffsets the blit's host rect
// `dest`, srcOffsets its four source edges, z from 0 to 1, the subresources
// as given. vkCmdBlitImage() takes integer source offsets, so a blit is
// returned only when each source edge is a whole number as an exact
// rational, not merely as a float: at 1/2, 1280 x 720 onto 640 x 360 reads
// source columns 0 to 640 onto 0 to 320; at 853 x 480 it reads 0 to 852
// onto 0 to 426, but {0, 0, 1279, 720} onto {0, 0, 640, 360} does not.
// The region lies inside both images. At 2:1 every destination pixel centre falls on a
// source pixel edge, so VK_FILTER_NEAREST reads either pixel beside it, as
// the device rounds.
//
// Refuses what MapSceneFrameBlit() refuses, and then
//   - kNotWholePixels when a source edge is not a whole number: draw
//     instead, sampling at MapSceneFrameBlit()'s source edges;
//   - kOutsideSurface when a whole source edge lies outside 0 to the source
//     surface's host size, which Vulkan forbids and rounding the
//     destination edges can cause: {0, 0, 2, 1} of a 2 x 1 surface at 1:1
//     onto {0, 0, 2, 1} of one at 1/3 reads source columns 0 to 3.
inline std::optional<VkImageBlit> MapSceneFrameVkImageBlit(
    const SceneSurfaceMapping& source_frame,
    const SceneFrameSurface& source_surface, const ScenePixelRect& source_rect,
    const SceneSurfaceMapping& dest_frame,
    const SceneFrameSurface& dest_surface, const ScenePixelRect& dest_rect,
    const VkImageSubresourceLayers& source_layers,
    const VkImageSubresourceLayers& dest_layers,
    SceneFrameRefusal* why = nullptr) {
  const std::optional<SceneFrameBlit> blit =
      MapSceneFrameBlit(source_frame, source_surface, source_rect, dest_frame,
                        dest_surface, dest_rect, why);
  if (!blit) return std::nullopt;
  using internal::SceneAxisName;
  const internal::SceneMappingAxis x = internal::SceneBlitAxis(
      SceneAxisName::kX, source_frame, &source_surface, source_rect, dest_frame,
      &dest_surface, dest_rect);
  const internal::SceneMappingAxis y = internal::SceneBlitAxis(
      SceneAxisName::kY, source_frame, &source_surface, source_rect, dest_frame,
      &dest_surface, dest_rect);
  const auto whole = [](const internal::SceneMappingAxis& axis,
                        std::int32_t edge) {
    return internal::WholeSceneBlitSourceEdge(
        internal::SceneBlitSourcePosition(axis, edge));
  };
  const std::optional<std::int64_t> left = whole(x, blit->dest.left);
  const std::optional<std::int64_t> right = whole(x, blit->dest.right);
  const std::optional<std::int64_t> top = whole(y, blit->dest.top);
  const std::optional<std::int64_t> bottom = whole(y, blit->dest.bottom);
  if (!left || !right || !top || !bottom) {
    return internal::SceneFrameRefuse(why, SceneFrameRefusal::kNotWholePixels);
  }
  if (*left < 0 || *top < 0 || *right > source_surface.host_width ||
      *bottom > source_surface.host_height) {
    return internal::SceneFrameRefuse(why, SceneFrameRefusal::kOutsideSurface);
  }
  // The scale is positive, so left < right and top < bottom, all four now in
  // 0 to 2^14.
  VkImageBlit region{};
  region.srcSubresource = source_layers;
  region.srcOffsets[0] = {static_cast<std::int32_t>(*left),
                          static_cast<std::int32_t>(*top), 0};
  region.srcOffsets[1] = {static_cast<std::int32_t>(*right),
                          static_cast<std::int32_t>(*bottom), 1};
  region.dstSubresource = dest_layers;
  region.dstOffsets[0] = {blit->dest.left, blit->dest.top, 0};
  region.dstOffsets[1] = {blit->dest.right, blit->dest.bottom, 1};
  return region;
}

// MapSceneFrameVkClearRect()
//
// MapSceneFrameClearRect(frame, surface, guest_rect) as a VkClearRect for
// vkCmdClearAttachments(): rect offset {left, top}, extent {right - left,
// bottom - top}, never zero and inside the surface's host size, and the
// layers base_array_layer to base_array_layer + layer_count - 1 of the
// attachments. The host pixels it clears are those a draw under
// MapSceneFrameVkScissor() of the same guest rect writes. That the layers
// lie inside the render pass's is the renderer's to check. Refuses what
// MapSceneFrameClearRect() refuses (kCollapses for an empty scissor, which
// Vulkan forbids as a clear rect), then
//   - kNotInApi: a layer_count of 0, which Vulkan forbids too.
inline std::optional<VkClearRect> MapSceneFrameVkClearRect(
    const SceneSurfaceMapping& frame, const SceneFrameSurface& surface,
    const ScenePixelRect& guest_rect, std::uint32_t base_array_layer,
    std::uint32_t layer_count, SceneFrameRefusal* why = nullptr) {
  const std::optional<ScenePixelRect> host =
      MapSceneFrameClearRect(frame, surface, guest_rect, why);
  if (!host) return std::nullopt;
  if (layer_count == 0) {
    return internal::SceneFrameRefuse(why, SceneFrameRefusal::kNotInApi);
  }
  // Both differences lie in 1 to kMaxSceneSurfaceDimension.
  VkClearRect clear{};
  clear.rect = {{host->left, host->top},
                {static_cast<std::uint32_t>(host->right - host->left),
                 static_cast<std::uint32_t>(host->bottom - host->top)}};
  clear.baseArrayLayer = base_array_layer;
  clear.layerCount = layer_count;
  return clear;
}

// PlanSceneFrameVkImageResolve()
//
// PlanSceneFrameResolve(frame, source, dest, source_rect, dest_x, dest_y) as
// a VkImageResolve for vkCmdResolveImage() from a multisampled image of
// `source` to a single-sampled one of `dest`: srcOffset {left, top, 0},
// dstOffset {dest_x, dest_y, 0}, extent {width, height, 1}, the
// subresources as given (colour aspect, layer counts that match). The
// region lies inside both images. Refuses what PlanSceneFrameResolve()
// refuses.
inline std::optional<VkImageResolve> PlanSceneFrameVkImageResolve(
    const SceneSurfaceMapping& frame, const SceneFrameSurface& source,
    const SceneFrameSurface& dest, const ScenePixelRect& source_rect,
    std::int32_t dest_x, std::int32_t dest_y,
    const VkImageSubresourceLayers& source_layers,
    const VkImageSubresourceLayers& dest_layers,
    SceneFrameRefusal* why = nullptr) {
  const std::optional<ScenePixelCopyPlan> plan = PlanSceneFrameResolve(
      frame, source, dest, source_rect, dest_x, dest_y, why);
  if (!plan) return std::nullopt;
  VkImageResolve region{};
  region.srcSubresource = source_layers;
  region.srcOffset = {plan->source.left, plan->source.top, 0};
  region.dstSubresource = dest_layers;
  region.dstOffset = {plan->dest_x, plan->dest_y, 0};
  // A plan never collapses: both differences lie in 1 to 2^14.
  region.extent = {
      static_cast<std::uint32_t>(plan->source.right - plan->source.left),
      static_cast<std::uint32_t>(plan->source.bottom - plan->source.top), 1};
  return region;
}

}  // namespace scene_resolution

#endif  // SCENE_MAPPING_SCENE_FRAME_VULKAN_H_

// SPDX-License-Identifier: MIT

#include <cstdint>
#include <optional>
#include <string>

#include <vulkan/vulkan_core.h>

#include <gtest/gtest.h>

#include "scene_mapping/scene_frame.h"
#include "scene_mapping/scene_frame_vulkan.h"
#include "scene_mapping/scene_mapping.h"
#include "testing/mapping_records.h"
#include "testing/scene_frame_kit.h"

namespace scene_resolution {
namespace {

using test::kColour;
using test::kDepth;
using test::kFrame;
using test::kNeverStoredByClearsAndResolves;
using test::R;
using Why = SceneFrameRefusal;

// The colour target drawn in a frame at 1/2.
constexpr SceneFrameSurface kHalfColour{1280, 720, 640, 360};
// Invalid because the host width is 0; each of the four sizes must lie in 1 to 16384.
constexpr SceneSurfaceMapping kInvalidFrame{1280, 720, 0, 480};

// Distinct subresources, so that a field taken from the wrong one shows.
constexpr VkImageSubresourceLayers kSourceLayers{VK_IMAGE_ASPECT_COLOR_BIT, 1,
                                                 2, 3};
// Mip level and base layer differ from the source's (4 and 5 against 1 and 2), while the aspect
// and the count of 3 layers are equal on both sides.
constexpr VkImageSubresourceLayers kDestLayers{VK_IMAGE_ASPECT_COLOR_BIT, 4, 5,
                                               3};

// Copies the refusal's text into a string, which the checks below stream into their failure
// messages.
std::string Text(Why why) { return std::string(SceneFrameRefusalText(why)); }

// Each result is held against hand-worked numbers and then against the scissor of the same guest
// rect, so that a clear and a draw cover the same host pixels.
TEST(MapSceneFrameVkClearRect, GivesTheScissorsRectAndTheLayers) {
  struct Row {
    const char* name;
    SceneFrameSurface surface;
    ScenePixelRect guest;
    std::uint32_t base_layer;
    std::uint32_t layers;
    VkRect2D want;
  };
  // Edges go to the host pixel whose centre they reach. In "odd edges", columns 3 and 1277 fall at
  // 1.999 and 851.001 and give 2 and 851, so 849 columns; rows 5 and 719 fall at 3.33 and 479.33
  // and give 3 and 479, so 476 rows.
  const Row rows[] = {
      {"whole colour target",
       kColour,
       R(0, 0, 1280, 720),
       0,
       1,
       {{0, 0}, {853, 480}}},
      {"odd edges", kColour, R(3, 5, 1277, 719), 2, 3, {{2, 3}, {849, 476}}},
      {"padding rows",
       kDepth,
       R(7, 721, 1279, 735),
       0,
       1,
       {{5, 481}, {847, 9}}},
      {"clamped to the surface",
       kColour,
       R(-30, -60, 1300, 760),
       1,
       VK_REMAINING_ARRAY_LAYERS,
       {{0, 0}, {853, 480}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Preset to a reason these calls do not store, so that the check after the call shows that
    // success leaves it untouched.
    Why why = kNeverStoredByClearsAndResolves;
    const std::optional<VkClearRect> got = MapSceneFrameVkClearRect(
        kFrame, row.surface, row.guest, row.base_layer, row.layers, &why);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(why, kNeverStoredByClearsAndResolves);
    EXPECT_EQ(got->rect.offset.x, row.want.offset.x);
    EXPECT_EQ(got->rect.offset.y, row.want.offset.y);
    EXPECT_EQ(got->rect.extent.width, row.want.extent.width);
    EXPECT_EQ(got->rect.extent.height, row.want.extent.height);
    EXPECT_EQ(got->baseArrayLayer, row.base_layer);
    // The count is handed on as given: VK_REMAINING_ARRAY_LAYERS stays that value and is not
    // resolved to a number of layers.
    EXPECT_EQ(got->layerCount, row.layers);
    // The scissor a draw under the same guest rect gets.
    const std::optional<VkRect2D> scissor =
        MapSceneFrameVkScissor(kFrame, row.surface, row.guest);
    ASSERT_TRUE(scissor.has_value());
    EXPECT_EQ(got->rect.offset.x, scissor->offset.x);
    EXPECT_EQ(got->rect.offset.y, scissor->offset.y);
    EXPECT_EQ(got->rect.extent.width, scissor->extent.width);
    EXPECT_EQ(got->rect.extent.height, scissor->extent.height);
  }
}

// A layer count of 0 is reported only when the frame and the rect raise nothing themselves; the
// last two rows break two rules at once to fix that order.
TEST(MapSceneFrameVkClearRect, RefusesTheFramesCausesThenNoLayers) {
  struct Row {
    const char* name;
    SceneSurfaceMapping frame;
    SceneFrameSurface surface;
    ScenePixelRect guest;
    std::uint32_t layers;
    Why want;
  };
  // A scissor may be empty, but a VkClearRect needs a non-zero extent, so rects that vanish are
  // refused here. R(1, 1, 2, 2) has edges at 0.67 and 1.33, which both give 1, and columns 1300 to
  // 1400 are clamped away at the surface's right edge.
  const Row rows[] = {
      {"invalid frame", kInvalidFrame, kColour, R(0, 0, 10, 10), 1,
       Why::kInvalidFrame},
      {"surface of another frame", kFrame, kHalfColour, R(0, 0, 10, 10), 1,
       Why::kForeignSurface},
      {"inverted", kFrame, kColour, R(10, 0, 5, 10), 1, Why::kInvertedRect},
      {"empty on the host: a zero extent", kFrame, kColour, R(1, 1, 2, 2), 1,
       Why::kCollapses},
      {"outside the surface", kFrame, kColour, R(1300, 0, 1400, 10), 1,
       Why::kCollapses},
      {"no layers", kFrame, kColour, R(0, 0, 10, 10), 0, Why::kNotInApi},
      {"the frame's causes before no layers", kFrame, kColour, R(1, 1, 2, 2), 0,
       Why::kCollapses},
      {"an invalid frame before no layers", kInvalidFrame, kColour,
       R(0, 0, 10, 10), 0, Why::kInvalidFrame},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Why why = kNeverStoredByClearsAndResolves;
    EXPECT_FALSE(MapSceneFrameVkClearRect(row.frame, row.surface, row.guest, 0,
                                          row.layers, &why));
    EXPECT_EQ(why, row.want) << Text(why);
    // The refusal must not depend on the caller asking for the reason, so each row runs again
    // without the pointer.
    EXPECT_FALSE(MapSceneFrameVkClearRect(row.frame, row.surface, row.guest, 0,
                                          row.layers));
  }
}

// Compares field by field, since Vulkan's C structs have no operator==.
void ExpectSameLayers(const VkImageSubresourceLayers& got,
                      const VkImageSubresourceLayers& want) {
  EXPECT_EQ(got.aspectMask, want.aspectMask);
  EXPECT_EQ(got.mipLevel, want.mipLevel);
  EXPECT_EQ(got.baseArrayLayer, want.baseArrayLayer);
  EXPECT_EQ(got.layerCount, want.layerCount);
}

TEST(PlanSceneFrameVkImageResolve, GivesThePlanAsARegionWithDepthOne) {
  struct Row {
    const char* name;
    SceneFrameSurface source;
    SceneFrameSurface dest;
    ScenePixelRect rect;
    std::int32_t dest_x;
    std::int32_t dest_y;
    ScenePixelCopyPlan want;
  };
  // Both footprints must have one size on the host, as a resolve does not scale. In the shifted
  // row, columns 211 to 517 become 141 to 345 and columns 214 to 520 become 143 to 347, 204 wide
  // on each side.
  const Row rows[] = {
      {"whole surface", kColour, kColour, R(0, 0, 1280, 720), 0, 0,
       test::Plan(R(0, 0, 853, 480), 0, 0)},
      {"shifted by the frame's period", kColour, kDepth, R(211, 3, 517, 17),
       214, 9, test::Plan(R(141, 2, 345, 11), 143, 6)},
      {"from the padding rows", kDepth, kColour, R(3, 720, 300, 736), 6, 702,
       test::Plan(R(2, 480, 200, 491), 4, 468)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Why why = kNeverStoredByClearsAndResolves;
    const std::optional<VkImageResolve> got = PlanSceneFrameVkImageResolve(
        kFrame, row.source, row.dest, row.rect, row.dest_x, row.dest_y,
        kSourceLayers, kDestLayers, &why);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(why, kNeverStoredByClearsAndResolves);
    ExpectSameLayers(got->srcSubresource, kSourceLayers);
    ExpectSameLayers(got->dstSubresource, kDestLayers);
    EXPECT_EQ(got->srcOffset.x, row.want.source.left);
    EXPECT_EQ(got->srcOffset.y, row.want.source.top);
    EXPECT_EQ(got->srcOffset.z, 0);
    EXPECT_EQ(got->dstOffset.x, row.want.dest_x);
    EXPECT_EQ(got->dstOffset.y, row.want.dest_y);
    EXPECT_EQ(got->dstOffset.z, 0);
    // Widened to 64 bits, so that the unsigned extent and the signed edges compare without a sign
    // conversion.
    EXPECT_EQ(std::int64_t{got->extent.width},
              std::int64_t{row.want.source.right} - row.want.source.left);
    EXPECT_EQ(std::int64_t{got->extent.height},
              std::int64_t{row.want.source.bottom} - row.want.source.top);
    // A 2D image is one texel deep, so the region needs depth 1 and both z offsets 0.
    EXPECT_EQ(got->extent.depth, 1u);
  }
}

TEST(PlanSceneFrameVkImageResolve, PassesTheFrameRefusalOn) {
  // The rows come from the shared test kit, and each brings its own frame, surfaces, rect and
  // expected reason; only the layers are fixed here.
  for (const test::OneToOneRefusal& row : test::OneToOneRefusals()) {
    SCOPED_TRACE(row.name);
    Why why = kNeverStoredByClearsAndResolves;
    EXPECT_FALSE(PlanSceneFrameVkImageResolve(
        row.frame, row.source, row.dest, row.rect, row.dest_x, row.dest_y,
        kSourceLayers, kDestLayers, &why));
    EXPECT_EQ(why, row.want) << Text(why);
    EXPECT_FALSE(PlanSceneFrameVkImageResolve(row.frame, row.source, row.dest,
                                              row.rect, row.dest_x, row.dest_y,
                                              kSourceLayers, kDestLayers));
  }
}

}  // namespace
}  // namespace scene_resolution

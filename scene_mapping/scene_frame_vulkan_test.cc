// SPDX-License-Identifier: MIT

#include "scene_mapping/scene_frame_vulkan.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include <vulkan/vulkan_core.h>

#include <gtest/gtest.h>

#include "scene_mapping/scene_frame.h"
#include "scene_mapping/scene_mapping.h"
#include "testing/mapping_records.h"
#include "testing/scene_frame_kit.h"

namespace scene_resolution {
namespace {

using test::kColour;
using test::kDepth;
using test::kFrame;
using test::kHalf;
using test::kNeverStoredByVulkanDrawsAndCopies;
using test::R;

// A frame at 1/2 and its colour and half-size targets.
constexpr SceneSurfaceMapping kHalfFrame{1280, 720, 640, 360};
// Also stands in as a foreign surface beside kFrame, which draws 1280 x 720 at 853 x 480 and not
// at 640 x 360.
constexpr SceneFrameSurface kHalfColour{1280, 720, 640, 360};
// Half the colour target in each direction, on the guest and on the host alike, so a 2:1 blit
// between the two has whole edges throughout.
constexpr SceneFrameSurface kHalfHalf{640, 360, 320, 180};
// Invalid because the host width is 0, below the smallest accepted size of 1.
constexpr SceneSurfaceMapping kInvalidFrame{1280, 720, 0, 480};

// Distinct subresources, so that a field taken from the wrong one shows.
constexpr VkImageSubresourceLayers kSourceLayers{VK_IMAGE_ASPECT_COLOR_BIT, 1,
                                                 2, 3};
// Every field but the layer count differs from the source's, the aspect included. The values are
// only compared by these tests and never reach a device.
constexpr VkImageSubresourceLayers kDestLayers{VK_IMAGE_ASPECT_DEPTH_BIT, 4, 5,
                                               3};

// Feeds the viewport test a field that is not finite.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Gives the refusal as a string for the failure messages of the checks below.
std::string Text(SceneFrameRefusal why) {
  return std::string(SceneFrameRefusalText(why));
}

// Writes an offset as {x, y, z}, because the Vulkan struct has no stream operator of its own.
std::string Text(const VkOffset3D& offset) {
  return "{" + std::to_string(offset.x) + ", " + std::to_string(offset.y) +
         ", " + std::to_string(offset.z) + "}";
}

// Compares each field by itself, so that a failure names the one that was mixed up between source
// and destination.
void ExpectSameLayers(const VkImageSubresourceLayers& got,
                      const VkImageSubresourceLayers& want) {
  EXPECT_EQ(got.aspectMask, want.aspectMask);
  EXPECT_EQ(got.mipLevel, want.mipLevel);
  EXPECT_EQ(got.baseArrayLayer, want.baseArrayLayer);
  EXPECT_EQ(got.layerCount, want.layerCount);
}

// One check for all three coordinates, so that a mismatch prints both offsets whole and not just
// the coordinate that differs.
void ExpectOffset(const VkOffset3D& got, const VkOffset3D& want) {
  EXPECT_TRUE(got.x == want.x && got.y == want.y && got.z == want.z)
      << "got " << Text(got) << ", want " << Text(want);
}

// Comparing bits tells -0.0f from 0.0f, which == on floats treats as equal.
std::uint32_t Bits(float value) { return std::bit_cast<std::uint32_t>(value); }

// The result must match both the hand-worked numbers and what MapSceneFrameViewport() returns for
// the same input, so the Vulkan form may not round or reorder anything.
TEST(MapSceneFrameVkViewport, GivesTheFrameViewportBitForBit) {
  struct Row {
    const char* name;
    SceneViewport viewport;
    VkViewport want;
  };
  // Edges are snapped to whole host pixels: x from 300 to 900 falls at 199.92 and 599.77 and
  // becomes 200 to 600, so 400 wide. A negative height and a minimum depth above the maximum are
  // valid here, although MapScenePixelViewportSnapped() is documented to refuse both.
  const Row rows[] = {
      {"whole surface", {0, 0, 1280, 720, 0, 1}, {0, 0, 853, 480, 0, 1}},
      {"part, depth range inside",
       {300, 150, 600, 300, 0.25f, 0.75f},
       {200, 100, 400, 200, 0.25f, 0.75f}},
      {"Y flip", {0, 720, 1280, -720, 0, 1}, {0, 480, 853, -480, 0, 1}},
      {"reversed Z", {0, 0, 1280, 720, 1, 0}, {0, 0, 853, 480, 1, 0}},
      {"negative zero depth",
       {0, 0, 1280, 720, -0.0f, 1},
       {0, 0, 853, 480, -0.0f, 1}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SceneFrameRefusal why = kNeverStoredByVulkanDrawsAndCopies;
    const std::optional<VkViewport> got =
        MapSceneFrameVkViewport(kFrame, row.viewport, &why);
    const std::optional<SceneViewport> frame =
        MapSceneFrameViewport(kFrame, row.viewport);
    ASSERT_TRUE(got.has_value() && frame.has_value());
    EXPECT_EQ(why, kNeverStoredByVulkanDrawsAndCopies);
    // The three arrays list the fields in one order, so that index i means the same field in each;
    // 0 is x and 5 is the maximum depth.
    const float got_fields[] = {got->x,      got->y,        got->width,
                                got->height, got->minDepth, got->maxDepth};
    const float want_fields[] = {row.want.x,        row.want.y,
                                 row.want.width,    row.want.height,
                                 row.want.minDepth, row.want.maxDepth};
    const float frame_fields[] = {frame->x,         frame->y,
                                  frame->width,     frame->height,
                                  frame->min_depth, frame->max_depth};
    for (int i = 0; i < 6; ++i) {
      SCOPED_TRACE("field " + std::to_string(i));
      // The first check fixes the numbers, the second ties them to the frame layer. With bits
      // compared, the negative zero depth has to keep its sign.
      EXPECT_EQ(Bits(got_fields[i]), Bits(want_fields[i]));
      EXPECT_EQ(Bits(got_fields[i]), Bits(frame_fields[i]));
    }
  }
}

// Rows whose cause the frame function stores (the frame layer's reasons).
TEST(MapSceneFrameVkViewport, PassesTheFrameRefusalOn) {
  struct Row {
    const char* name;
    SceneSurfaceMapping frame;
    SceneViewport viewport;
    SceneFrameRefusal want;
  };
  // Each row breaks a single rule, so the expected reason does not depend on the order of the
  // checks. A depth of 1.01 lies just past the upper bound of 1.
  const Row rows[] = {
      {"invalid frame",
       kInvalidFrame,
       {0, 0, 1280, 720, 0, 1},
       SceneFrameRefusal::kInvalidFrame},
      {"NaN x",
       kFrame,
       {kNaN, 0, 1280, 720, 0, 1},
       SceneFrameRefusal::kViewportNotFinite},
      {"zero width",
       kFrame,
       {0, 0, 0, 720, 0, 1},
       SceneFrameRefusal::kViewportEmpty},
      {"depth above 1",
       kFrame,
       {0, 0, 1280, 720, 0, 1.01f},
       SceneFrameRefusal::kViewportOutOfRange},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SceneFrameRefusal why = kNeverStoredByVulkanDrawsAndCopies;
    EXPECT_FALSE(MapSceneFrameVkViewport(row.frame, row.viewport, &why));
    EXPECT_EQ(why, row.want) << Text(why);
    EXPECT_FALSE(MapSceneFrameVkViewport(row.frame, row.viewport));
  }
}

// An empty scissor is a valid answer, not a refusal: Vulkan takes a zero extent, and a draw under
// it writes nothing. The offset still has to lie on the surface.
TEST(MapSceneFrameVkScissor, GivesTheClampedHostRect) {
  struct Row {
    const char* name;
    SceneFrameSurface surface;
    ScenePixelRect guest;
    VkRect2D want;
  };
  // When either extent is 0, both are returned as 0. Columns 30 to 300 would give 20 to 200, but
  // with no rows left the result is {0, 0} at (20, 40). Columns from 1300 on are clamped to the
  // host edge 853, while the top, 10, still maps to 7.
  const Row rows[] = {
      {"whole surface", kColour, R(0, 0, 1280, 720), {{0, 0}, {853, 480}}},
      {"part", kColour, R(300, 150, 900, 450), {{200, 100}, {400, 200}}},
      {"padded rows", kDepth, R(0, 720, 1280, 736), {{0, 480}, {853, 11}}},
      {"reaching outside: clamped",
       kColour,
       R(-30, -60, 1300, 760),
       {{0, 0}, {853, 480}}},
      {"collapses: empty at its place",
       kColour,
       R(1, 1, 2, 2),
       {{1, 1}, {0, 0}}},
      {"empty rows, columns left: both extents 0",
       kColour,
       R(30, 60, 300, 60),
       {{20, 40}, {0, 0}}},
      {"right of the surface: empty at the clamped edge",
       kColour,
       R(1300, 10, 1400, 100),
       {{853, 7}, {0, 0}}},
      {"above and left: empty at the origin",
       kColour,
       R(-100, -100, -50, -50),
       {{0, 0}, {0, 0}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SceneFrameRefusal why = kNeverStoredByVulkanDrawsAndCopies;
    const std::optional<VkRect2D> got =
        MapSceneFrameVkScissor(kFrame, row.surface, row.guest, &why);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(why, kNeverStoredByVulkanDrawsAndCopies);
    EXPECT_EQ(got->offset.x, row.want.offset.x);
    EXPECT_EQ(got->offset.y, row.want.offset.y);
    EXPECT_EQ(got->extent.width, row.want.extent.width);
    EXPECT_EQ(got->extent.height, row.want.extent.height);
  }
}

TEST(MapSceneFrameVkScissor, PassesTheFrameRefusalOn) {
  struct Row {
    const char* name;
    SceneSurfaceMapping frame;
    SceneFrameSurface surface;
    ScenePixelRect guest;
    SceneFrameRefusal want;
  };
  // An inverted rect is refused even though an empty one is accepted: left 10 with right 5 is an
  // error in the request, not a scissor that covers nothing.
  const Row rows[] = {
      {"invalid frame", kInvalidFrame, kColour, R(0, 0, 10, 10),
       SceneFrameRefusal::kInvalidFrame},
      {"surface of another frame", kFrame, kHalfColour, R(0, 0, 10, 10),
       SceneFrameRefusal::kForeignSurface},
      {"inverted", kFrame, kColour, R(10, 0, 5, 10),
       SceneFrameRefusal::kInvertedRect},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SceneFrameRefusal why = kNeverStoredByVulkanDrawsAndCopies;
    EXPECT_FALSE(
        MapSceneFrameVkScissor(row.frame, row.surface, row.guest, &why));
    EXPECT_EQ(why, row.want) << Text(why);
    EXPECT_FALSE(MapSceneFrameVkScissor(row.frame, row.surface, row.guest));
  }
}

// Every row must yield footprints of equal size on both surfaces, because vkCmdCopyImage has a
// single extent for source and destination.
TEST(PlanSceneFrameVkImageCopy, GivesThePlanAsARegionWithDepthOne) {
  struct Row {
    const char* name;
    SceneFrameSurface source;
    SceneFrameSurface dest;
    ScenePixelRect rect;
    std::int32_t dest_x;
    std::int32_t dest_y;
    VkOffset3D want_source;
    VkOffset3D want_dest;
    VkExtent3D want_extent;
  };
  // Column 640 falls at exactly 426.5 and goes to 426, since halves round down; rounding them up
  // would make the second row 427 wide. In the shifted row, columns 3 to 300 become 2 to 200 and
  // columns 6 to 303 become 4 to 202, so both are 198 wide.
  const Row rows[] = {
      {"whole surface",
       kColour,
       kDepth,
       R(0, 0, 1280, 720),
       0,
       0,
       {0, 0, 0},
       {0, 0, 0},
       {853, 480, 1}},
      {"same place",
       kColour,
       kDepth,
       R(0, 700, 640, 720),
       0,
       700,
       {0, 467, 0},
       {0, 467, 0},
       {426, 13, 1}},
      {"shifted",
       kDepth,
       kColour,
       R(3, 720, 300, 736),
       6,
       702,
       {2, 480, 0},
       {4, 468, 0},
       {198, 11, 1}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SceneFrameRefusal why = kNeverStoredByVulkanDrawsAndCopies;
    const std::optional<VkImageCopy> got = PlanSceneFrameVkImageCopy(
        kFrame, row.source, row.dest, row.rect, row.dest_x, row.dest_y,
        kSourceLayers, kDestLayers, &why);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(why, kNeverStoredByVulkanDrawsAndCopies);
    ExpectSameLayers(got->srcSubresource, kSourceLayers);
    ExpectSameLayers(got->dstSubresource, kDestLayers);
    ExpectOffset(got->srcOffset, row.want_source);
    ExpectOffset(got->dstOffset, row.want_dest);
    EXPECT_EQ(got->extent.width, row.want_extent.width);
    EXPECT_EQ(got->extent.height, row.want_extent.height);
    // A copy between 2D images covers one slice, so the depth is 1 whatever the rect is.
    EXPECT_EQ(got->extent.depth, 1u);
  }
}

TEST(PlanSceneFrameVkImageCopy, PassesTheFrameRefusalOn) {
  struct Row {
    const char* name;
    SceneSurfaceMapping frame;
    SceneFrameSurface source;
    ScenePixelRect rect;
    std::int32_t dest_x;
    std::int32_t dest_y;
    SceneFrameRefusal want;
  };
  // The destination is kColour in every row. In the last one, columns 0 to 100 become 0 to 67, but
  // the footprint's 1 to 101 becomes 1 to 67, which is 66 wide. A copy cannot scale, so the pair
  // is refused and not trimmed.
  const Row rows[] = {
      {"invalid frame", kInvalidFrame, kColour, R(0, 0, 10, 10), 0, 0,
       SceneFrameRefusal::kInvalidFrame},
      {"surface of another frame", kFrame, kHalfColour, R(0, 0, 10, 10), 0, 0,
       SceneFrameRefusal::kForeignSurface},
      {"inverted", kFrame, kColour, R(10, 0, 5, 10), 0, 0,
       SceneFrameRefusal::kInvertedRect},
      {"empty", kFrame, kColour, R(10, 0, 10, 10), 0, 0,
       SceneFrameRefusal::kEmptyRect},
      {"footprint outside", kFrame, kColour, R(0, 0, 100, 100), 1200, 0,
       SceneFrameRefusal::kOutsideSurface},
      {"collapses", kFrame, kColour, R(1, 1, 2, 2), 1, 1,
       SceneFrameRefusal::kCollapses},
      {"67 and 66 columns", kFrame, kColour, R(0, 0, 100, 100), 1, 1,
       SceneFrameRefusal::kFootprintsDiffer},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SceneFrameRefusal why = kNeverStoredByVulkanDrawsAndCopies;
    EXPECT_FALSE(PlanSceneFrameVkImageCopy(row.frame, row.source, kColour,
                                           row.rect, row.dest_x, row.dest_y,
                                           kSourceLayers, kDestLayers, &why));
    EXPECT_EQ(why, row.want) << Text(why);
    EXPECT_FALSE(PlanSceneFrameVkImageCopy(row.frame, row.source, kColour,
                                           row.rect, row.dest_x, row.dest_y,
                                           kSourceLayers, kDestLayers));
  }
}

// A blit between two surfaces, each of its frame.
struct BlitRequest {
  // Source and destination each carry a frame, because a blit may join two different scales, such
  // as 1/2 onto 1:1.
  SceneSurfaceMapping source_frame;
  SceneFrameSurface source_surface;
  // In guest pixels of the source surface, as dest_rect is in those of the destination; the host
  // edges are worked out by the mapping.
  ScenePixelRect source_rect;
  SceneSurfaceMapping dest_frame;
  SceneFrameSurface dest_surface;
  ScenePixelRect dest_rect;
};

// Sends a request through the Vulkan form with the fixed layers. Leaving out `why` exercises the
// call of a caller that does not ask for the reason.
std::optional<VkImageBlit> VkBlit(const BlitRequest& blit,
                                  SceneFrameRefusal* why = nullptr) {
  return MapSceneFrameVkImageBlit(
      blit.source_frame, blit.source_surface, blit.source_rect, blit.dest_frame,
      blit.dest_surface, blit.dest_rect, kSourceLayers, kDestLayers, why);
}

// Sends the same request through the frame layer, which gives the source edges as floats and the
// destination as an integer rect. The tests use it to see what the Vulkan form was given to
// convert.
std::optional<SceneFrameBlit> FrameBlit(const BlitRequest& blit) {
  return MapSceneFrameBlit(blit.source_frame, blit.source_surface,
                           blit.source_rect, blit.dest_frame, blit.dest_surface,
                           blit.dest_rect);
}

// The surface of `frame` `width` columns wide and one row high.
SceneFrameSurface Line(const SceneSurfaceMapping& frame, std::uint32_t width) {
  // Dereferences the result at once, so `width` must be one that the frame can map.
  return *MapSceneFrameSurface(frame, width, 1);
}

// VkImageBlit holds its source corners as integers, so only blits whose source edges fall on whole
// host pixels can be expressed; every row here is one of those.
TEST(MapSceneFrameVkImageBlit, GivesWholeSourceEdgesAndTheHostRect) {
  struct Row {
    const char* name;
    BlitRequest blit;
    // Element 0 is the top left corner with z 0, element 1 the exclusive bottom right corner with
    // z 1, which spans the single slice of a 2D image.
    VkOffset3D want_source[2];
    VkOffset3D want_dest[2];
  };
  // In the second row, the 640 destination columns end at 426.5 and are drawn as 426. Those 426
  // pixels read twice as many source columns, so the source ends at 852 and not at 853; stretching
  // all 853 over them would shift the image against the geometry.
  const Row rows[] = {
      {"2:1 at 1/2",
       {kHalfFrame, kHalfColour, R(0, 0, 1280, 720), kHalfFrame, kHalfHalf,
        R(0, 0, 640, 360)},
       {{0, 0, 0}, {640, 360, 1}},
       {{0, 0, 0}, {320, 180, 1}}},
      {"2:1 at 853 x 480: 426 columns read 852",
       {kFrame, kColour, R(0, 0, 1280, 720), kFrame, kHalf, R(0, 0, 640, 360)},
       {{0, 0, 0}, {852, 480, 1}},
       {{0, 0, 0}, {426, 240, 1}}},
      {"parts of surfaces, 1/2 onto 1:1",
       {kHalfFrame,
        kHalfColour,
        R(100, 60, 300, 180),
        {640, 360, 640, 360},
        {640, 360, 640, 360},
        R(10, 20, 110, 80)},
       {{50, 30, 0}, {150, 90, 1}},
       {{10, 20, 0}, {110, 80, 1}}},
      {"1:1 onto 1/2, upscaled 2:1",
       {{640, 360, 640, 360},
        {640, 360, 640, 360},
        R(0, 0, 320, 180),
        kHalfFrame,
        kHalfColour,
        R(0, 0, 1280, 720)},
       {{0, 0, 0}, {320, 180, 1}},
       {{0, 0, 0}, {640, 360, 1}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SceneFrameRefusal why = kNeverStoredByVulkanDrawsAndCopies;
    const std::optional<VkImageBlit> got = VkBlit(row.blit, &why);
    const std::optional<SceneFrameBlit> frame = FrameBlit(row.blit);
    // Both are dereferenced below, so the test stops here if either is missing.
    ASSERT_TRUE(got.has_value() && frame.has_value());
    EXPECT_EQ(why, kNeverStoredByVulkanDrawsAndCopies);
    ExpectSameLayers(got->srcSubresource, kSourceLayers);
    ExpectSameLayers(got->dstSubresource, kDestLayers);
    for (int i = 0; i < 2; ++i) {
      ExpectOffset(got->srcOffsets[i], row.want_source[i]);
      ExpectOffset(got->dstOffsets[i], row.want_dest[i]);
    }
    // The frame layer's own edges, which are whole here.
    EXPECT_EQ(static_cast<float>(got->srcOffsets[0].x), frame->source_left);
    EXPECT_EQ(static_cast<float>(got->srcOffsets[0].y), frame->source_top);
    EXPECT_EQ(static_cast<float>(got->srcOffsets[1].x), frame->source_right);
    EXPECT_EQ(static_cast<float>(got->srcOffsets[1].y), frame->source_bottom);
    ExpectOffset(got->dstOffsets[0], {frame->dest.left, frame->dest.top, 0});
    ExpectOffset(got->dstOffsets[1],
                 {frame->dest.right, frame->dest.bottom, 1});
  }
}

// The causes the adapter adds: a source edge between host pixels, decided
// on the exact rational, and whole source edges outside the source image.
TEST(MapSceneFrameVkImageBlit, RefusesWhatVkCmdBlitImageCannotTake) {
  // Only the ratios of these small frames matter: 1:1, 1/2 and 1/3. The surfaces made from them
  // below may be wider than the frame itself.
  const SceneSurfaceMapping one{1, 1, 1, 1};
  const SceneSurfaceMapping half{2, 1, 1, 1};
  const SceneSurfaceMapping third{3, 1, 1, 1};
  const SceneSurfaceMapping rows_third{1, 3, 1, 1};
  // 9451 columns drawn at 9453 onto 11519 at 10782: the float edges are
  // 9452 and 9453, the exact ones are not whole.
  const SceneSurfaceMapping wide{9451, 1, 9453, 1};
  const SceneSurfaceMapping narrow{11519, 1, 10782, 1};
  struct Row {
    const char* name;
    BlitRequest blit;
    SceneFrameRefusal want;
  };
  // In the -1 to 1 row, destination columns 1 to 2 at 1/2 cover host pixel 0, which spans guest
  // columns 0 to 2. Source column 0 belongs to destination column 1, so the pixel reads from -1 to
  // 1. vkCmdBlitImage needs source corners inside the image, so this is refused.
  const Row rows[] = {
      {"2:1 at 853 x 480 from 1279 columns: 851.33 is not whole",
       {kFrame, kColour, R(0, 0, 1279, 720), kFrame, kHalf, R(0, 0, 640, 360)},
       SceneFrameRefusal::kNotWholePixels},
      {"whole as floats, not as exact rationals",
       {wide, Line(wide, 9451), R(9450, 0, 9451, 1), narrow,
        Line(narrow, 11519), R(0, 0, 11519, 1)},
       SceneFrameRefusal::kNotWholePixels},
      {"not whole and outside: whole pixels come first",
       {one, Line(one, 1), R(0, 0, 1, 1), half, Line(half, 3), R(1, 0, 3, 1)},
       SceneFrameRefusal::kNotWholePixels},
      {"source edges -1 to 1 on a 2-pixel image",
       {one, Line(one, 2), R(0, 0, 1, 1), half, Line(half, 2), R(1, 0, 2, 1)},
       SceneFrameRefusal::kOutsideSurface},
      {"source edges 0 to 3 on a 2-pixel image",
       {one, Line(one, 2), R(0, 0, 2, 1), third, Line(third, 2), R(0, 0, 2, 1)},
       SceneFrameRefusal::kOutsideSurface},
      // The same on rows: a 4 x 2 surface onto one of a frame at 1/3 on
      // rows only, whose 4 x 1 host image reads source rows 0 to 3.
      {"source rows 0 to 3 on a 2-row image",
       {one, *MapSceneFrameSurface(one, 4, 2), R(0, 0, 4, 2), rows_third,
        *MapSceneFrameSurface(rows_third, 4, 2), R(0, 0, 4, 2)},
       SceneFrameRefusal::kOutsideSurface},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The frame layer maps each of these; Vulkan cannot take it.
    ASSERT_TRUE(FrameBlit(row.blit).has_value());
    SceneFrameRefusal why = kNeverStoredByVulkanDrawsAndCopies;
    EXPECT_FALSE(VkBlit(row.blit, &why));
    EXPECT_EQ(why, row.want) << Text(why);
    EXPECT_FALSE(VkBlit(row.blit));
  }
  // The checks from here on pick rows by index, so a row added or moved above must be matched
  // here. They pin the float edges that make those rows worth testing.
  const std::optional<SceneFrameBlit> floats = FrameBlit(rows[1].blit);
  EXPECT_EQ(floats->source_left, 9452.0f);
  EXPECT_EQ(floats->source_right, 9453.0f);
  const std::optional<SceneFrameBlit> outside = FrameBlit(rows[4].blit);
  EXPECT_EQ(outside->source_left, 0.0f);
  EXPECT_EQ(outside->source_right, 3.0f);
  // The columns, 0 to 4, fit the 4-pixel width, so the refusal can only come from the rows, where
  // 3 exceeds the height of 2.
  const std::optional<SceneFrameBlit> outside_rows = FrameBlit(rows[5].blit);
  EXPECT_EQ(outside_rows->source_left, 0.0f);
  EXPECT_EQ(outside_rows->source_right, 4.0f);
  EXPECT_EQ(outside_rows->source_top, 0.0f);
  EXPECT_EQ(outside_rows->source_bottom, 3.0f);
}

TEST(MapSceneFrameVkImageBlit, PassesTheFrameRefusalOn) {
  // This request maps as it stands, so each copy below is refused for the one field it changes.
  const BlitRequest good{kFrame, kColour, R(0, 0, 1280, 720),
                         kFrame, kHalf,   R(0, 0, 640, 360)};
  struct Row {
    const char* name;
    BlitRequest blit;
    SceneFrameRefusal want;
  };
  BlitRequest invalid = good;
  // The fault sits in the destination frame, while the next one sits in the source surface, so
  // both sides of the blit are seen to be checked.
  invalid.dest_frame = kInvalidFrame;
  BlitRequest foreign = good;
  foreign.source_surface = kHalfColour;
  BlitRequest inverted = good;
  inverted.source_rect = R(10, 0, 5, 720);
  BlitRequest empty = good;
  // Top and bottom are both 10. Unlike a scissor, a blit with an empty rect is refused, as it
  // leaves no scale to work out.
  empty.dest_rect = R(0, 10, 640, 10);
  BlitRequest outside = good;
  // One column past the 640 of the surface; the rect is refused and not clamped as a scissor would
  // be.
  outside.dest_rect = R(0, 0, 641, 360);
  BlitRequest collapses = good;
  // Not empty on the guest, but the edges 1 and 2 both land on host edge 1, so no host pixel is
  // left to write.
  collapses.dest_rect = R(1, 1, 2, 2);
  const Row rows[] = {
      {"invalid frame", invalid, SceneFrameRefusal::kInvalidFrame},
      {"surface of another frame", foreign, SceneFrameRefusal::kForeignSurface},
      {"inverted", inverted, SceneFrameRefusal::kInvertedRect},
      {"empty", empty, SceneFrameRefusal::kEmptyRect},
      {"outside its surface", outside, SceneFrameRefusal::kOutsideSurface},
      {"collapses on the host", collapses, SceneFrameRefusal::kCollapses},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SceneFrameRefusal why = kNeverStoredByVulkanDrawsAndCopies;
    // The reason must arrive unchanged from the frame layer, and the second call must refuse in
    // the same way with nowhere to store it.
    EXPECT_FALSE(VkBlit(row.blit, &why));
    EXPECT_EQ(why, row.want) << Text(why);
    EXPECT_FALSE(VkBlit(row.blit));
  }
}

}  // namespace
}  // namespace scene_resolution

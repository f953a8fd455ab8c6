// SPDX-License-Identifier: MIT

// Clears and resolves of a frame on lavapipe, under the validation layer.
// Clears: guest rects of the 1280 x 720 colour target and of the 1280 x 736
// depth buffer the guest padded, at 853 x 480, cleared by
// vkCmdClearAttachments() with MapSceneFrameVkClearRect(); each host pixel
// must be cleared exactly when its owner guest pixel, as the guest strips
// draw it, lies in the rect, and exactly where a draw under
// MapSceneFrameVkScissor() of the same rect writes. Resolves: the strips
// drawn into a 4x multisampled colour target, resolved by
// vkCmdResolveImage() with PlanSceneFrameVkImageResolve() into the
// single-sampled padded target at offsets; every host pixel of it must hold
// its owners, or inside a footprint those the guest copy moves there.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <vulkan/vulkan_core.h>

#include <gtest/gtest.h>

#include "scene_mapping/scene_frame.h"
#include "scene_mapping/scene_frame_vulkan.h"
#include "scene_mapping/scene_mapping.h"
#include "tests/gpu/gpu_test_support.h"
#include "tests/gpu/lavapipe_renderer.h"
#include "tests/gpu/scene_frame_support.h"

namespace scene_resolution::gpu {
namespace {

constexpr SceneSurfaceMapping kFrame{1280, 720, 853, 480};

// A value no strip writes: every owner and position is at least 0.
constexpr float kCleared = -7.0f;

constexpr VkImageSubresourceLayers kColourLayer{VK_IMAGE_ASPECT_COLOR_BIT, 0, 0,
                                                1};

class FrameClearResolveOnLavapipe : public FrameLavapipeTest {
 protected:
  FrameClearResolveOnLavapipe() : FrameLavapipeTest(true) {}

  void SetUp() override {
    FrameLavapipeTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const std::optional<SceneFrameSurface> colour =
        MapSceneFrameSurface(kFrame, 1280, 720);
    const std::optional<SceneFrameSurface> padded =
        MapSceneFrameSurface(kFrame, 1280, 736);
    ASSERT_TRUE(colour.has_value() && padded.has_value());
    colour_ = *colour;
    padded_ = *padded;
  }

  SceneFrameSurface colour_;
  SceneFrameSurface padded_;
};

// Counts over every host pixel of every pass.
struct ClearCounts {
  std::uint64_t checked = 0;
  std::uint64_t cleared = 0;
  std::uint64_t cleared_not_owned = 0;  // cleared, owner outside the rect
  std::uint64_t owned_not_cleared = 0;  // owner inside, not cleared
  std::uint64_t clear_not_draw = 0;     // cleared and drawn disagree
  std::uint64_t depth_wrong = 0;
  std::string first;
};

// The guest rects of one surface: odd edges, one-pixel spans, the padding
// rows, rects reaching outside; some collapse on the host.
struct SurfaceRects {
  const char* name;
  bool padded;
  std::vector<ScenePixelRect> rects;
};

TEST_F(FrameClearResolveOnLavapipe, ClearsWriteWhatTheSameScissorLetsADraw) {
  const std::vector<SurfaceRects> surfaces = {
      {"colour target",
       false,
       {{1, 1, 4, 4},
        {3, 5, 1277, 719},
        {211, 3, 517, 17},
        {640, 357, 643, 363},
        {320, 300, 640, 420},
        {1279, 0, 1280, 720},
        {0, 719, 1280, 720},
        {-5, -5, 3, 1290},
        {2, 1, 3, 2},
        {100, 100, 101, 101}}},
      {"padded depth buffer",
       true,
       {{0, 720, 1280, 736},
        {7, 721, 1279, 735},
        {1, 718, 3, 736},
        {5, 733, 9, 736},
        {-3, 700, 1283, 739},
        {0, 0, 1280, 736},
        {100, 466, 640, 725},
        {3, 721, 4, 722}}},
  };
  // The strips: each host pixel's owners as the device draws them.
  const FrameStrips colour_strips = MakeFrameStrips(kFrame, colour_, false);
  const FrameStrips padded_strips = MakeFrameStrips(kFrame, padded_, false);
  ClearCounts counts;
  int cleared_rects = 0;
  int refused_rects = 0;
  for (const SurfaceRects& surface_rects : surfaces) {
    SCOPED_TRACE(surface_rects.name);
    const SceneFrameSurface& surface = surface_rects.padded ? padded_ : colour_;
    std::vector<FramePass> passes = {{surface, surface_rects.padded
                                                   ? padded_strips.draws
                                                   : colour_strips.draws}};
    std::vector<ScenePixelRect> drawn_rects;
    for (const ScenePixelRect& rect : surface_rects.rects) {
      SceneFrameRefusal why{};
      const std::optional<VkClearRect> clear =
          MapSceneFrameVkClearRect(kFrame, surface, rect, 0, 1, &why);
      const std::optional<VkRect2D> scissor =
          MapSceneFrameVkScissor(kFrame, surface, rect);
      ASSERT_TRUE(scissor.has_value());
      if (!clear.has_value()) {
        // Only a rect with no host pixel centre, whose scissor draws
        // nothing.
        EXPECT_EQ(why, SceneFrameRefusal::kCollapses);
        EXPECT_TRUE(scissor->extent.width == 0 || scissor->extent.height == 0);
        ++refused_rects;
        continue;
      }
      ++cleared_rects;
      // A draw of the whole surface under the rect's scissor into target
      // 0, then the clear of target 1 and of the depth target, whose draw
      // wrote 0.5 under the same scissor.
      std::optional<QuadDraw> draw =
          ImageDraw(kFrame, surface,
                    {0, 0, static_cast<float>(surface.guest_width),
                     static_cast<float>(surface.guest_height), 0, 1});
      ASSERT_TRUE(draw.has_value());
      draw->scissor = *scissor;
      draw->depth = 0.5f;
      FramePass pass{surface, {*draw}};
      AttachmentClear colour_clear;
      colour_clear.target = 1;
      colour_clear.value.color = {{kCleared, kCleared, kCleared, kCleared}};
      colour_clear.rects = {*clear};
      pass.clears.push_back(colour_clear);
      if (surface_rects.padded) {
        pass.depth = DepthTarget{0.0f, DepthCompare::Always};
        AttachmentClear depth_clear;
        depth_clear.depth = true;
        depth_clear.value.depthStencil = {1.0f, 0};
        depth_clear.rects = {*clear};
        pass.clears.push_back(depth_clear);
      }
      passes.push_back(pass);
      drawn_rects.push_back(rect);
    }
    std::vector<PassPixels> pixels;
    ASSERT_NO_FATAL_FAILURE(RenderFramePasses(kFrame, passes, {}, &pixels));
    const OwnerFaults owners =
        FindOwnerFaults(pixels[0].targets[0], kFrame, surface, {});
    ASSERT_EQ(owners.wrong_owner + owners.column_not_once + owners.row_not_once,
              0u)
        << owners.first;
    for (std::size_t r = 0; r < drawn_rects.size(); ++r) {
      const ScenePixelRect& rect = drawn_rects[r];
      const PassPixels& pass = pixels[r + 1];
      for (std::uint32_t y = 0; y < surface.host_height; ++y) {
        for (std::uint32_t x = 0; x < surface.host_width; ++x) {
          const std::size_t texel = std::size_t{y} * surface.host_width + x;
          const float* owner = &pixels[0].targets[0][texel * 4];
          const auto column = static_cast<std::int64_t>(owner[1]);
          const auto row = static_cast<std::int64_t>(owner[3]);
          const bool owned = column >= rect.left && column < rect.right &&
                             row >= rect.top && row < rect.bottom;
          const bool cleared = pass.targets[1][texel * 4] == kCleared &&
                               pass.targets[1][texel * 4 + 3] == kCleared;
          const bool drawn = pass.targets[0][texel * 4] == 1.0f;
          ++counts.checked;
          counts.cleared += cleared ? 1u : 0u;
          counts.cleared_not_owned += cleared && !owned ? 1u : 0u;
          counts.owned_not_cleared += owned && !cleared ? 1u : 0u;
          counts.clear_not_draw += cleared != drawn ? 1u : 0u;
          if (surface_rects.padded) {
            const float want = cleared ? 1.0f : (drawn ? 0.5f : 0.0f);
            counts.depth_wrong += pass.depth[texel] == want ? 0u : 1u;
            counts.cleared += cleared && pass.depth[texel] == 1.0f ? 1u : 0u;
          }
          if (counts.first.empty() &&
              (cleared != owned || cleared != drawn ||
               (surface_rects.padded &&
                pass.depth[texel] !=
                    (cleared ? 1.0f : (drawn ? 0.5f : 0.0f))))) {
            counts.first =
                std::string(surface_rects.name) + ", rect {" +
                std::to_string(rect.left) + ", " + std::to_string(rect.top) +
                ", " + std::to_string(rect.right) + ", " +
                std::to_string(rect.bottom) + "}, pixel (" + std::to_string(x) +
                ", " + std::to_string(y) + "): owner (" +
                std::to_string(column) + ", " + std::to_string(row) +
                "), cleared " + std::to_string(cleared) + ", drawn " +
                std::to_string(drawn);
          }
        }
      }
    }
  }
  EXPECT_EQ(counts.cleared_not_owned, 0u) << counts.first;
  EXPECT_EQ(counts.owned_not_cleared, 0u) << counts.first;
  EXPECT_EQ(counts.clear_not_draw, 0u) << counts.first;
  EXPECT_EQ(counts.depth_wrong, 0u) << counts.first;
  EXPECT_EQ(refused_rects, 3);
  std::printf(
      "1280x720_on_853x480: %d guest rects cleared on the colour target and "
      "the padded depth buffer, %d refused as collapsing; %llu host pixels "
      "checked, %llu clears of a colour or depth pixel; each pixel checked "
      "against its owner and the draw under the rect's scissor\n",
      cleared_rects, refused_rects,
      static_cast<unsigned long long>(counts.checked),
      static_cast<unsigned long long>(counts.cleared));
}

TEST_F(FrameClearResolveOnLavapipe, ResolvesMoveTheOwnersTheGuestCopyMoves) {
  // Into the padded target: 6 columns right and 6 rows down, a shift that
  // keeps every owner over these columns at 853; and 321 rows down, 107 of
  // the frame's 3-row periods, reaching into the padding rows.
  const GuestCopy moves[] = {
      {{30, 600, 330, 690}, 36, 606},
      {{500, 10, 1200, 400}, 500, 331},
  };
  std::vector<TargetResolve> resolves;
  std::vector<GuestCopy> planned;
  for (const GuestCopy& move : moves) {
    SceneFrameRefusal why{};
    const std::optional<VkImageResolve> region = PlanSceneFrameVkImageResolve(
        kFrame, colour_, padded_, move.rect, move.dest_x, move.dest_y,
        kColourLayer, kColourLayer, &why);
    ASSERT_TRUE(region.has_value()) << SceneFrameRefusalText(why);
    resolves.push_back({0, 0, 1, 0, *region});
    planned.push_back(move);
  }
  std::vector<PassPixels> pixels;
  ASSERT_NO_FATAL_FAILURE(RenderFramePasses(
      kFrame,
      {{colour_, MakeFrameStrips(kFrame, colour_, false).draws, std::nullopt,
        VK_SAMPLE_COUNT_4_BIT},
       {padded_, MakeFrameStrips(kFrame, padded_, false).draws}},
      {}, &pixels, {}, resolves));
  const OwnerFaults faults =
      FindOwnerFaults(pixels[1].targets[0], kFrame, padded_, planned);
  EXPECT_EQ(faults.column_not_once, 0u) << faults.first;
  EXPECT_EQ(faults.row_not_once, 0u) << faults.first;
  EXPECT_EQ(faults.wrong_owner, 0u) << faults.first;
  const std::uint64_t checked =
      std::uint64_t{padded_.host_width} * padded_.host_height;
  std::printf(
      "1280x720_on_853x480: 2 resolves of the 4x multisampled colour target "
      "into the padded target; %llu host pixels checked, %llu of them "
      "resolved, each holding the owners the guest copy moves there\n",
      static_cast<unsigned long long>(checked),
      static_cast<unsigned long long>(faults.moved));
  EXPECT_GT(faults.moved, 0u);
}

}  // namespace
}  // namespace scene_resolution::gpu

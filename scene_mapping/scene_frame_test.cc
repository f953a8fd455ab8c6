// SPDX-License-Identifier: MIT

#include "scene_mapping/scene_frame.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "scene_mapping/scene_mapping.h"
#include "testing/mapping_records.h"
#include "testing/random.h"
#include "testing/scene_frame_clear_resolve_reference.h"
#include "testing/scene_frame_kit.h"
#include "testing/scene_mapping_reference.h"

namespace scene_resolution {
namespace {

using test::kColour;
using test::kDepth;
using test::kFrame;
using test::kHalf;
using test::kInt32Max;
using test::kInt32Min;
using test::Plan;
using test::R;

// Last frame of a dynamic resolution, at 1079 x 607.
constexpr SceneSurfaceMapping kLastFrame{1280, 720, 1079, 607};

// Put into viewport fields below to check that a non-finite one is refused with its own cause,
// ahead of the checks on emptiness and range: an infinite max_depth is also above 1, yet must be
// reported as not finite.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A surface's host size is its guest size times the frame's ratio, rounded to the nearest whole
// pixel with an exact half going down. A host pixel counts only when its centre lies strictly
// before the surface's far edge, so 640 * 853 / 1280 = 426.5 gives 426 columns: the centre of
// column 426 sits on the edge itself and is left out.
TEST(MapSceneFrameSurface, GivesEachSurfaceTheHostPixelCentresInsideIt) {
  struct Row {
    const char* name;
    SceneSurfaceMapping frame;
    std::uint32_t guest_width;
    std::uint32_t guest_height;
    std::optional<SceneFrameSurface> want;
  };
  // Worked values: 736 * 480 / 720 = 490.67 gives 491 rows, 736 * 607 / 720 = 620.49 gives 620,
  // and 3 rows at 1/2 are 1.5 and give 1. One column at 1/2 is 0.5 and gives 0, which is refused
  // rather than returned as an empty surface. The limit of 16384 applies to guest and host sizes
  // alike, so the rows sit on it and one step past it.
  const Row rows[] = {
      {"colour", kFrame, 1280, 720, kColour},
      {"padded depth: 490.67 rows", kFrame, 1280, 736, kDepth},
      {"half size: 426.5 columns", kFrame, 640, 360, kHalf},
      {"quarter size", kFrame, 320, 180, SceneFrameSurface{320, 180, 213, 120}},
      {"padded depth at 1079 x 607", kLastFrame, 1280, 736,
       SceneFrameSurface{1280, 736, 1079, 620}},
      {"one pixel at 2/3", kFrame, 1, 1, SceneFrameSurface{1, 1, 1, 1}},
      {"larger than the frame's guest",
       {2, 2, 1, 1},
       16384,
       3,
       SceneFrameSurface{16384, 3, 8192, 1}},
      {"1 x 1 at 1/2: no centre inside", {2, 2, 1, 1}, 1, 1, std::nullopt},
      {"1 x 3 at 1/2: no column", {2, 2, 1, 1}, 1, 3, std::nullopt},
      {"largest host",
       {1, 1, 16384, 16384},
       1,
       1,
       SceneFrameSurface{1, 1, 16384, 16384}},
      {"host above the limit", {1, 1, 16384, 16384}, 2, 1, std::nullopt},
      {"guest width 0", kFrame, 0, 720, std::nullopt},
      {"guest height 0", kFrame, 1280, 0, std::nullopt},
      {"guest above the limit", kFrame, 16385, 720, std::nullopt},
      {"invalid frame", {1280, 720, 0, 480}, 1280, 720, std::nullopt},
      {"frame above the limit",
       {1280, 16385, 853, 480},
       1280,
       720,
       std::nullopt},
  };
  // Comparing whole optionals checks refusals and sizes in one step: an unexpected value fails a
  // nullopt row just as a wrong size fails the others.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(
        MapSceneFrameSurface(row.frame, row.guest_width, row.guest_height),
        row.want);
  }
}

// Each edge is mapped at the frame's ratio first and clamped to the surface's host size after.
// Guest rows 700 to 736 are 466.67 and 490.67 on the host, so 467 and 491 on the padded depth
// buffer, and 467 to 480 on the colour target. Mapping at the surface's own ratio instead would
// move the shared edge at 700.
TEST(MapSceneFrameScissor, MapsAtTheFramesRatioAndClampsToTheSurface) {
  struct Row {
    const char* name;
    SceneFrameSurface surface;
    ScenePixelRect rect;
    std::optional<ScenePixelRect> want;
  };
  // An empty result is still a scissor here, and only inverted rects, foreign surfaces and invalid
  // frames are refused. R(1, 1, 2, 2) maps 0.67 and 1.33 both to 1, so it collapses to an empty
  // rect. A surface must have exactly the host size the frame gives its guest size: 736 rows with
  // 490 instead of 491 are refused. With the extreme edges, edge times host size no longer fits 32
  // bits.
  const Row rows[] = {
      {"whole colour target", kColour, R(0, 0, 1280, 720), R(0, 0, 853, 480)},
      {"whole depth buffer", kDepth, R(0, 0, 1280, 736), R(0, 0, 853, 491)},
      {"whole half target", kHalf, R(0, 0, 640, 360), R(0, 0, 426, 240)},
      {"right half: 426.5 goes right", kColour, R(640, 0, 1280, 720),
       R(426, 0, 853, 480)},
      {"depth rows 700 to 736", kDepth, R(0, 700, 1280, 736),
       R(0, 467, 853, 491)},
      {"depth rows 700 to 736 on colour: clamped", kColour,
       R(0, 700, 1280, 736), R(0, 467, 853, 480)},
      {"rows 720 to 736 on colour: empty", kColour, R(0, 720, 1280, 736),
       R(0, 480, 853, 480)},
      {"collapses between two host edges", kColour, R(1, 1, 2, 2),
       R(1, 1, 1, 1)},
      {"empty width", kColour, R(10, 10, 10, 20), R(7, 7, 7, 13)},
      {"empty height", kColour, R(10, 20, 30, 20), R(7, 13, 20, 13)},
      {"empty at the origin", kColour, R(0, 0, 0, 0), R(0, 0, 0, 0)},
      {"below 0: clamped", kColour, R(-100, -50, 100, 50), R(0, 0, 67, 33)},
      {"beyond the surface: clamped", kHalf, R(600, 300, 700, 400),
       R(400, 200, 426, 240)},
      {"outside to the left: empty", kColour, R(-300, 0, -1, 720),
       R(0, 0, 0, 480)},
      {"outside to the right: empty", kHalf, R(640, 0, 1280, 360),
       R(426, 0, 426, 240)},
      {"every 32-bit edge", kColour,
       R(kInt32Min, kInt32Min, kInt32Max, kInt32Max), R(0, 0, 853, 480)},
      {"inverted columns", kColour, R(20, 10, 10, 20), std::nullopt},
      {"inverted rows", kColour, R(10, 20, 20, 10), std::nullopt},
      {"inverted rows, empty columns", kColour, R(10, 20, 10, 10),
       std::nullopt},
      {"depth of a per-surface mapping: 490 rows",
       {1280, 736, 853, 490},
       R(0, 0, 10, 10),
       std::nullopt},
      {"padded to 738 rows: 492 is the frame's",
       {1280, 738, 853, 492},
       R(0, 700, 10, 738),
       R(0, 467, 7, 492)},
      {"738 rows on 491", {1280, 738, 853, 491}, R(0, 0, 10, 10), std::nullopt},
      {"surface of an identity frame",
       {1280, 720, 1280, 720},
       R(0, 0, 10, 10),
       std::nullopt},
      {"half target one column wider",
       {640, 360, 427, 240},
       R(0, 0, 10, 10),
       std::nullopt},
      {"default surface", {}, R(0, 0, 0, 0), std::nullopt},
  };
  // The rows share kFrame, so what varies is the surface and the rect. An invalid frame needs a
  // call of its own, after the loop.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(MapSceneFrameScissor(kFrame, row.surface, row.rect), row.want);
  }
  EXPECT_EQ(MapSceneFrameScissor({1280, 720, 853, 0}, kColour, R(0, 0, 1, 1)),
            std::nullopt);
}

// The heart of the frame: every guest row edge the colour target and the
// padded depth buffer share lands on one host row in both, and so does every
// column edge of the half target at the frame's ratio.
TEST(MapSceneFrameScissor, SurfacesOfOneFrameShareEveryHostEdge) {
  // On the rows these frames have the ratios 2/3, 607/720 and 1/2. At 1/2 each odd guest edge
  // falls on a host pixel centre, so a tie broken differently on the two surfaces would show at
  // once.
  const SceneSurfaceMapping frames[] = {
      kFrame, kLastFrame, {1280, 720, 640, 360}};
  for (const SceneSurfaceMapping& frame : frames) {
    SCOPED_TRACE(test::Describe(frame));
    const auto colour = MapSceneFrameSurface(frame, 1280, 720);
    const auto depth = MapSceneFrameSurface(frame, 1280, 736);
    ASSERT_TRUE(colour && depth);
    // Strips one guest row high put each edge from 0 to 720 to the test. The loop must end at 720:
    // the colour target has no rows beyond it, so a lower strip would be clamped there but not on
    // the depth buffer, and the two would rightly differ.
    for (std::int32_t row = 0; row < 720; ++row) {
      const ScenePixelRect strip = R(0, row, 1280, row + 1);
      const auto on_colour = MapSceneFrameScissor(frame, *colour, strip);
      const auto on_depth = MapSceneFrameScissor(frame, *depth, strip);
      ASSERT_TRUE(on_colour && on_depth) << row;
      // Empty strips are compared as well. At 2/3 the guest row from 1 to 2 maps to host row 1 at
      // both ends, and both surfaces must agree on where that empty strip sits.
      ASSERT_EQ(*on_colour, *on_depth) << row;
    }
  }
  // Per-surface mappings do not: guest row edge 371 lands on host row 247
  // in the colour target and on host row 248 in the padded depth buffer.
  EXPECT_EQ(MapScenePixelEdge(371, 720, 480, SceneEdgeRounding::PixelCenter),
            247);
  // 371 * 491 / 736 is 247.501, just over the half, and goes up to 248, while 371 * 480 / 720 is
  // 247.33 and goes down to 247. The padded size rounded to 491 rows gives a slightly different
  // ratio from 2/3, and that is enough to part the two surfaces by a row.
  EXPECT_EQ(MapScenePixelEdge(371, 736, 491, SceneEdgeRounding::PixelCenter),
            248);
}

// A flipped viewport has its y at the bottom edge and a negative height. Both of its edges are
// snapped like those of an upright one, then written back in the same form: y is the host bottom
// and the height is minus the number of host rows.
TEST(MapSceneFrameViewport, SnapsUprightFlippedAndReversedViewports) {
  struct Row {
    const char* name;
    SceneViewport viewport;
    std::optional<SceneViewport> want;
  };
  // Traced: y = 50.25 with height -50.25 spans 0 to 50.25, so the bottom is 33.5 and, being a tie,
  // goes to 33; the columns 0.5 to 10.5 become 0 to 7. With y = 10 and height -40 the top is -30,
  // which maps to -20, for a height of -27: viewports are not clamped to a surface. Bottom 2 and
  // top 1.5 are 1.33 and 1 on the host, both row 1, so that viewport is refused.
  const Row rows[] = {
      {"whole colour target",
       {0, 0, 1280, 720, 0, 1},
       SceneViewport{0, 0, 853, 480, 0, 1}},
      {"whole depth buffer, flipped",
       {0, 736, 1280, -736, 0, 1},
       SceneViewport{0, 491, 853, -491, 0, 1}},
      {"whole colour target, flipped",
       {0, 720, 1280, -720, 0, 1},
       SceneViewport{0, 480, 853, -480, 0, 1}},
      {"right half, flipped",
       {640, 360, 640, -360, 0.25f, 0.75f},
       SceneViewport{426, 240, 427, -240, 0.25f, 0.75f}},
      {"flipped, fractional edges",
       {0.5f, 50.25f, 10, -50.25f, 0, 1},
       SceneViewport{0, 33, 7, -33, 0, 1}},
      {"flipped below 0",
       {0, 10, 1280, -40, 0, 1},
       SceneViewport{0, 7, 853, -27, 0, 1}},
      {"reversed depth",
       {0, 0, 1280, 720, 1, 0},
       SceneViewport{0, 0, 853, 480, 1, 0}},
      {"reversed depth, flipped",
       {0, 720, 1280, -720, 0.875f, 0.125f},
       SceneViewport{0, 480, 853, -480, 0.875f, 0.125f}},
      {"height -0", {0, 0, 1280, -0.0f, 0, 1}, std::nullopt},
      {"height 0", {0, 0, 1280, 0, 0, 1}, std::nullopt},
      {"flipped, collapses", {0, 2, 1280, -0.5f, 0, 1}, std::nullopt},
      {"flipped, width 0", {0, 720, 0, -720, 0, 1}, std::nullopt},
      {"flipped, negative width", {0, 720, -1280, -720, 0, 1}, std::nullopt},
      {"flipped, height -infinity", {0, 720, 1280, -kInf, 0, 1}, std::nullopt},
      {"flipped, y NaN", {0, kNaN, 1280, -720, 0, 1}, std::nullopt},
      {"flipped, x infinite", {kInf, 720, 1280, -720, 0, 1}, std::nullopt},
      {"flipped, depth NaN", {0, 720, 1280, -720, kNaN, 1}, std::nullopt},
      {"reversed depth above 1", {0, 0, 1280, 720, 1.01f, 0}, std::nullopt},
      {"reversed depth below 0", {0, 0, 1280, 720, 1, -0.01f}, std::nullopt},
      {"flipped, depth above 1", {0, 720, 1280, -720, 0, 1.01f}, std::nullopt},
      {"flipped, reversed depth below 0",
       {0, 720, 1280, -720, 0.5f, -0.01f},
       std::nullopt},
      {"flipped beyond 32 bits", {0, 4.0e9f, 1280, -1, 0, 1}, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto got = MapSceneFrameViewport(kFrame, row.viewport);
    // Plain == on floats takes 0 and -0 for equal, so a zero of the wrong sign in a mapped field
    // would slip through it.
    EXPECT_TRUE(test::SameBits(got, row.want))
        << test::Describe(got) << " want " << test::Describe(row.want);
  }
  // The viewport itself is a good one, so a refusal here can only come from the frame, whose host
  // width is 0.
  EXPECT_FALSE(
      MapSceneFrameViewport({1280, 720, 0, 480}, {0, 720, 1280, -720, 0, 1}));
  // The upright twin's host y, 2^24 + 1, is not a float.
  EXPECT_FALSE(
      MapSceneFrameViewport({1, 1, 1, 1}, {0, 0x1p24f + 2, 1, -1, 0, 1}));
  // At ratio 1 the bottom edge is 2^24 and the top 2^24 - 2^23 = 2^23. Both are exact floats, so
  // the limit itself is still accepted. In the call before, the bottom 2^24 + 2 is a float, but
  // the top 2^24 + 1 is not.
  EXPECT_TRUE(
      MapSceneFrameViewport({1, 1, 1, 1}, {0, 0x1p24f, 1, -0x1p23f, 0, 1}));
}

// A reversed depth range is copied bit for bit, both zeros included.
TEST(MapSceneFrameViewport, CopiesAReversedDepthRangeBitForBit) {
  // -0.0f is not less than 0, so it passes the depth range check and must come back with its sign.
  // The range check must not clamp or rewrite the value.
  const auto got = MapSceneFrameViewport(kFrame, {0, 0, 1280, 720, 1, -0.0f});
  ASSERT_TRUE(got.has_value());
  // Compared as bit patterns because == cannot see the sign of a zero: 0x3f800000 is 1.0f and
  // 0x80000000 is -0.0f.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(got->min_depth), 0x3f800000u);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(got->max_depth), 0x80000000u);
}

// A flipped viewport covers exactly the host rows of its upright twin, so a
// flipped draw is the upright one mirrored pixel for pixel.
TEST(MapSceneFrameViewport, FlippedCoversTheRowsOfItsUprightTwin) {
  test::Random random(0xf11b);
  // Besides the two usual frames, one halves each size, where odd whole edges are ties, and one
  // enlarges by 16384 / 720, where hardly any viewport collapses.
  const SceneSurfaceMapping frames[] = {
      kFrame, kLastFrame, {2, 2, 1, 1}, {720, 720, 16384, 16384}};
  for (int i = 0; i < 200000; ++i) {
    const SceneSurfaceMapping& frame = frames[random.Between(0, 3)];
    // Quarter-pixel edges, so that y + height is an exact float.
    const float top = static_cast<float>(random.Between(-4000, 4000)) / 4;
    // At least a quarter pixel high, so the viewport is never empty in guest pixels. It can still
    // collapse on the host, and then both forms must be refused.
    const float height = static_cast<float>(random.Between(1, 4000)) / 4;
    const SceneViewport upright{0, top, 1280, height, 0, 1};
    // The same guest rows described from the other end. Both numbers are multiples of 1/4 no
    // larger than 2000, so y plus the negative height gives back `top` without rounding.
    const SceneViewport flipped{0, top + height, 1280, -height, 0, 1};
    const auto want = MapScenePixelViewportSnapped(frame, upright);
    const auto got = MapSceneFrameViewport(frame, flipped);
    // Refusals must agree before values are compared. A flipped viewport accepted where its
    // upright twin collapses, or the reverse, fails here and not in the skip below.
    ASSERT_EQ(got.has_value(), want.has_value())
        << test::Describe(frame) << " " << test::Describe(flipped);
    if (!got) {
      continue;
    }
    // Exact comparison holds because the snapped values are whole numbers below 2^16 in size: the
    // largest edge, 2000 * 16384 / 720, is about 45511. Their sum is an exact float.
    ASSERT_EQ(got->y, want->y + want->height) << test::Describe(flipped);
    ASSERT_EQ(got->height, -want->height) << test::Describe(flipped);
    ASSERT_EQ(got->x, want->x);
    ASSERT_EQ(got->width, want->width);
  }
}

// A copy moves host pixels one to one, so the host size of the rect at its source must equal that
// of its footprint at the destination. The two can differ although both cover the same number of
// guest pixels, because each edge is snapped where it lies; such a copy is refused, not resized.
TEST(PlanSceneFrameCopy, PlansCopiesBetweenSurfacesOfOneFrame) {
  struct Row {
    const char* name;
    SceneFrameSurface source;
    SceneFrameSurface dest;
    ScenePixelRect rect;
    std::int32_t dest_x;
    std::int32_t dest_y;
    std::optional<ScenePixelCopyPlan> want;
  };
  // Guest rows 700 to 720 are host rows 467 to 480, 13 of them. Moved to 715 they are 476.67 to
  // 490, so 477 to 490, also 13. Moved to 716 they are 477.33 to 490.67, so 477 to 491, which is
  // 14 and refused. Likewise R(0, 0, 2, 2) is one host pixel at the origin but two by two at (2,
  // 2). The extreme destination plus 10 does not fit 32 bits, so the far edge needs wider
  // arithmetic.
  const Row rows[] = {
      {"whole colour into depth", kColour, kDepth, R(0, 0, 1280, 720), 0, 0,
       Plan(R(0, 0, 853, 480), 0, 0)},
      {"depth rows 700 to 720 into colour", kDepth, kColour,
       R(0, 700, 1280, 720), 0, 700, Plan(R(0, 467, 853, 480), 0, 467)},
      {"depth rows 700 to 736 within depth", kDepth, kDepth,
       R(0, 700, 1280, 736), 0, 700, Plan(R(0, 467, 853, 491), 0, 467)},
      {"depth rows 720 to 736 to the top", kDepth, kDepth, R(0, 720, 1280, 736),
       0, 0, Plan(R(0, 480, 853, 491), 0, 0)},
      {"depth rows 700 to 736 into colour: beyond its rows", kDepth, kColour,
       R(0, 700, 1280, 736), 0, 700, std::nullopt},
      {"colour rows 700 to 720 into depth row 715", kColour, kDepth,
       R(0, 700, 1280, 720), 0, 715, Plan(R(0, 467, 853, 480), 0, 477)},
      {"into depth row 716: 14 host rows against 13", kColour, kDepth,
       R(0, 700, 1280, 720), 0, 716, std::nullopt},
      {"right half in place", kColour, kColour, R(640, 0, 1280, 720), 640, 0,
       Plan(R(426, 0, 853, 480), 426, 0)},
      {"half target into the colour target", kHalf, kColour, R(0, 0, 640, 360),
       0, 0, Plan(R(0, 0, 426, 240), 0, 0)},
      {"footprints one pixel apart", kColour, kColour, R(0, 0, 2, 2), 2, 2,
       std::nullopt},
      {"one host pixel", kColour, kColour, R(0, 0, 2, 2), 0, 0,
       Plan(R(0, 0, 1, 1), 0, 0)},
      {"collapses", kColour, kDepth, R(1, 0, 2, 1), 0, 0, std::nullopt},
      {"destination collapses", kColour, kDepth, R(0, 0, 1, 1), 1, 1,
       std::nullopt},
      {"right beyond the guest width", kColour, kColour, R(0, 0, 1281, 720), 0,
       0, std::nullopt},
      {"left below 0", kColour, kColour, R(-1, 0, 10, 10), 0, 0, std::nullopt},
      {"destination below 0", kColour, kColour, R(0, 0, 10, 10), 0, -5,
       std::nullopt},
      {"footprint beyond the half target", kColour, kHalf, R(0, 0, 100, 100),
       600, 0, std::nullopt},
      {"empty", kColour, kColour, R(10, 10, 10, 20), 0, 0, std::nullopt},
      {"inverted", kColour, kColour, R(20, 10, 10, 20), 0, 0, std::nullopt},
      {"source of another frame",
       {1280, 736, 853, 490},
       kColour,
       R(0, 0, 10, 10),
       0,
       0,
       std::nullopt},
      {"destination of another frame",
       kColour,
       {1280, 738, 853, 491},
       R(0, 0, 10, 10),
       0,
       0,
       std::nullopt},
      {"extreme destination", kColour, kColour, R(0, 0, 10, 10), kInt32Max,
       kInt32Max, std::nullopt},
  };
  // Unlike a scissor, a copy is never clamped: a rect or footprint that reaches over a surface's
  // edge is refused outright, and so is one that maps to no host pixel.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(PlanSceneFrameCopy(kFrame, row.source, row.dest, row.rect,
                                 row.dest_x, row.dest_y),
              row.want);
  }
  EXPECT_EQ(PlanSceneFrameCopy({1280, 720, 853, 0}, kColour, kColour,
                               R(0, 0, 10, 10), 0, 0),
            std::nullopt);
}

// PlanScenePixelCopy() rounds to nearest: it copies from host column 427
// where the scissor of the same rect starts at 426. The frame copy plans
// exactly the scissors of its rect and footprint, for every in-place copy.
TEST(PlanSceneFrameCopy, PlansTheScissorsOfItsRectAndFootprint) {
  // The left edge 640 maps to 426.5, exactly halfway, which is where the two rounding rules part.
  // The copy and the scissor must use the same rule, or a copied region and a drawn one would be a
  // column apart.
  const ScenePixelRect right_half = R(640, 0, 1280, 720);
  const auto nearest = PlanScenePixelCopy(kFrame, kFrame, right_half, 640, 0);
  ASSERT_TRUE(nearest.has_value());
  EXPECT_EQ(nearest->source.left, 427);
  EXPECT_EQ(MapSceneFrameScissor(kFrame, kColour, right_half)->left, 426);

  // Two frames shrink by uneven ratios, one has the ratio 3/4 and one enlarges by 3/2, so the
  // agreement is checked on both sides of 1.
  for (const SceneSurfaceMapping& frame :
       {kFrame, kLastFrame, SceneSurfaceMapping{1280, 720, 960, 540},
        SceneSurfaceMapping{1280, 720, 1920, 1080}}) {
    const auto colour = MapSceneFrameSurface(frame, 1280, 720);
    ASSERT_TRUE(colour.has_value());
    // Only the left edge moves; the right edge stays at the surface's end, which maps to the full
    // host width. Passing `x` as the destination too makes the footprint the same guest rect as
    // the source.
    for (std::int32_t x = 0; x < 1280; ++x) {
      const ScenePixelRect rect = R(x, 0, 1280, 720);
      const auto plan = PlanSceneFrameCopy(frame, *colour, *colour, rect, x, 0);
      const auto scissor = MapSceneFrameScissor(frame, *colour, rect);
      ASSERT_TRUE(scissor.has_value());
      // An empty scissor is a valid answer, but a copy with no host pixel to move is not, so here
      // the two functions must differ.
      if (scissor->left == scissor->right) {
        ASSERT_FALSE(plan.has_value()) << x;
        continue;
      }
      ASSERT_TRUE(plan.has_value()) << test::Describe(frame) << " " << x;
      ASSERT_EQ(plan->source, *scissor) << x;
      // Rect and footprint share their guest edges, so their host edges must be equal as well.
      // This also implies equal sizes, which is why an in-place copy cannot be refused for
      // differing footprints.
      ASSERT_EQ(plan->dest_x, scissor->left) << x;
    }
  }
}

// Between the colour target and the padded depth buffer every same-place
// copy is planned, onto the same host pixels, unless it collapses.
TEST(PlanSceneFrameCopy, PlansSamePlaceCopiesBetweenPaddedSurfaces) {
  test::Random random(0xc0b7);
  for (const SceneSurfaceMapping& frame : {kFrame, kLastFrame}) {
    const auto colour = MapSceneFrameSurface(frame, 1280, 720);
    const auto depth = MapSceneFrameSurface(frame, 1280, 736);
    ASSERT_TRUE(colour && depth);
    for (int i = 0; i < 100000; ++i) {
      // Each far edge is drawn from one past its near edge up to the colour target's size, so the
      // rect is never empty or inverted and fits both surfaces. A collapse is then the one cause
      // of refusal left.
      const std::int32_t left = random.Coordinate(0, 1279);
      const std::int32_t right = random.Coordinate(left + 1, 1280);
      const std::int32_t top = random.Coordinate(0, 719);
      const std::int32_t bottom = random.Coordinate(top + 1, 720);
      const ScenePixelRect rect = R(left, top, right, bottom);
      // The depth buffer is the destination, with the same guest position as the source. Its
      // larger guest height must not matter, since both surfaces map at the frame's ratio and not
      // at their own.
      const auto plan =
          PlanSceneFrameCopy(frame, *colour, *depth, rect, left, top);
      const auto scissor = MapSceneFrameScissor(frame, *colour, rect);
      ASSERT_TRUE(scissor.has_value());
      // The colour target's scissor serves as the oracle: a rect collapses when its two edges snap
      // to one host edge on either axis.
      const bool collapses =
          scissor->left == scissor->right || scissor->top == scissor->bottom;
      // Tested in both directions. A needless refusal fails just as a plan for a collapsed rect
      // does.
      ASSERT_EQ(plan.has_value(), !collapses) << test::Describe(rect);
      if (plan) {
        ASSERT_EQ(*plan, Plan(*scissor, scissor->left, scissor->top))
            << test::Describe(rect);
      }
    }
  }
}

// The destination rect is snapped to whole host pixels, and each snapped edge is carried back
// through the guest blit to a fractional source position. The source rect itself is not snapped.
// Onto 426 columns of a half target that is really 426.5 wide, the right edge therefore reads
// source position 852 and not 853.
TEST(MapSceneFrameBlit, GivesTheExactSourcePositionOfEveryDestinationEdge) {
  struct Row {
    const char* name;
    SceneSurfaceMapping source_frame;
    ScenePixelRect source_rect;
    SceneSurfaceMapping dest_frame;
    ScenePixelRect dest_rect;
    std::optional<SceneFrameBlit> want;
  };
  // Traced for the 2:1 part: the destination's left edge 10 is 6.6640625 on the host and snaps to
  // 7, a shift of 0.3359375. The source scale is 2, so its left edge 66.640625 moves by 0.671875
  // to 67.3125. In the ties row the exact positions are 2^25 + 2 and 2^25 + 16382, each midway
  // between floats 4 apart. Source columns 16383 to 16384 hold no host pixel centre, yet the blit
  // is given: only a destination that collapses is refused.
  const Row rows[] = {
      {"2:1 downsample: 853 columns onto 426 read 852", kFrame,
       R(0, 0, 1280, 720), kFrame, R(0, 0, 640, 360),
       SceneFrameBlit{R(0, 0, 426, 240), 0, 0, 852, 480}},
      {"1:2 upsample: the half target's 426.5 columns", kFrame,
       R(0, 0, 640, 360), kFrame, R(0, 0, 1280, 720),
       SceneFrameBlit{R(0, 0, 853, 480), 0, 0, 426.5f, 240}},
      {"last frame at 1079 x 607 onto this one", kLastFrame, R(0, 0, 1280, 720),
       kFrame, R(0, 0, 1280, 720),
       SceneFrameBlit{R(0, 0, 853, 480), 0, 0, 1079, 607}},
      {"a part, 2:1", kFrame, R(100, 50, 300, 150), kFrame, R(10, 20, 110, 70),
       SceneFrameBlit{R(7, 13, 73, 47), 67.3125f, 32.66666793823242f, 199.3125f,
                      100.66666412353516f}},
      {"a part, across frames", kLastFrame, R(333, 1, 999, 719), kFrame,
       R(17, 3, 1001, 700),
       SceneFrameBlit{R(11, 2, 667, 467), 280.427001953125f,
                      0.8430555462837219f, 842.0635986328125f,
                      606.5911865234375f}},
      {"ties to even: 2^25 + 2 down, 2^25 + 16382 up",
       {1, 1, 16384, 16384},
       R(2048, 2048, 2049, 2049),
       {3, 3, 2, 2},
       R(1, 1, 4097, 4097),
       SceneFrameBlit{R(1, 1, 2731, 2731), 33554432.0f, 33554432.0f,
                      33570816.0f, 33570816.0f}},
      {"destination collapses", kFrame, R(0, 0, 1280, 720), kFrame,
       R(1, 1, 2, 2), std::nullopt},
      {"empty source", kFrame, R(0, 0, 0, 720), kFrame, R(0, 0, 640, 360),
       std::nullopt},
      {"inverted source", kFrame, R(0, 720, 1280, 0), kFrame, R(0, 0, 640, 360),
       std::nullopt},
      {"inverted destination", kFrame, R(0, 0, 1280, 720), kFrame,
       R(640, 0, 0, 360), std::nullopt},
      {"source below 0", kFrame, R(-1, 0, 1280, 720), kFrame, R(0, 0, 640, 360),
       std::nullopt},
      {"destination beyond 16384", kFrame, R(0, 0, 1280, 720), kFrame,
       R(0, 0, 16385, 360), std::nullopt},
      {"source at 16384", kFrame, R(16383, 0, 16384, 720), kFrame,
       R(0, 0, 640, 360),
       SceneFrameBlit{R(0, 0, 426, 240), 10917.7333984375f, 0,
                      10918.3994140625f, 480}},
      {"invalid source frame",
       {1280, 720, 853, 0},
       R(0, 0, 1280, 720),
       kFrame,
       R(0, 0, 640, 360),
       std::nullopt},
      {"invalid destination frame",
       kFrame,
       R(0, 0, 1280, 720),
       {16385, 720, 853, 480},
       R(0, 0, 640, 360),
       std::nullopt},
  };
  // Without surfaces the rects are bounded by 0 and 16384 alone, not by the frame's guest size,
  // which is why a source at 16383 passes with a frame 1280 wide.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto got = MapSceneFrameBlit(row.source_frame, row.source_rect,
                                       row.dest_frame, row.dest_rect);
    EXPECT_TRUE(test::SameBits(got, row.want))
        << test::Describe(got) << " want " << test::Describe(row.want);
  }
}

// Sampling between the returned edges lands where the guest blit samples:
// the destination pixel centres interpolated from the float edges lie
// within float rounding of the exact positions, where stretching one mapped
// rect onto the other is a whole source pixel off.
TEST(MapSceneFrameBlit, InterpolatedCentresMatchTheGuestBlit) {
  // The whole colour target onto the half target, where snapping drops half a column: the
  // destination gets 426 of its 426.5 columns.
  const auto blit =
      MapSceneFrameBlit(kFrame, R(0, 0, 1280, 720), kFrame, R(0, 0, 640, 360));
  ASSERT_TRUE(blit.has_value());
  double worst = 0.0;
  double worst_stretched = 0.0;
  // The host width of the destination, 426, over which a sampler interpolates from the left source
  // edge to the right one.
  const double span = blit->dest.right - blit->dest.left;
  for (std::int32_t e = blit->dest.left; e < blit->dest.right; ++e) {
    const double centre = e + 0.5;
    const double t = (centre - blit->dest.left) / span;
    // Linear interpolation as a draw would do it: t is 0 at the destination's left edge and 1 at
    // its right one. With the edges 0 and 852 the scale is exactly 2 source columns per
    // destination column.
    const double sampled =
        blit->source_left + t * (blit->source_right - blit->source_left);
    // Exact: guest position centre * 3 / 2 in the half target, twice that
    // in the colour target, back at 2/3.
    const double exact = centre * 2;
    // The naive alternative, the 853 mapped source columns spread over the 426 destination
    // columns. The error grows to the right: at the last centre, 425.5, it samples about 851.999
    // where the guest blit is at 851.
    const double stretched = t * 853;
    worst = std::max(worst, std::abs(sampled - exact));
    worst_stretched = std::max(worst_stretched, std::abs(stretched - exact));
  }
  // The pair of limits matters: the first shows that the returned edges are right, the second that
  // the case can tell them from plain stretching.
  EXPECT_LT(worst, 1e-9);
  EXPECT_GT(worst_stretched, 0.99);
}

// Random frames and surfaces, biased toward the limits and toward sizes
// that fit each other.
SceneSurfaceMapping RandomFrame(test::Random& random) {
  // One draw in three takes a fixed frame, for ratios that random sizes would seldom hit: exact
  // halves and the largest enlargement. One in ten of the others may have sizes out of range, so
  // that refusals for the frame are exercised without drowning the rest.
  if (random.OneIn(3)) {
    static constexpr SceneSurfaceMapping kFrames[] = {kFrame,
                                                      kLastFrame,
                                                      {1280, 720, 640, 360},
                                                      {2, 2, 1, 1},
                                                      {1, 1, 16384, 16384}};
    return kFrames[random.Between(0, 4)];
  }
  return test::RandomMapping(random, random.OneIn(10)
                                         ? test::Dimensions::kSometimesInvalid
                                         : test::Dimensions::kValid);
}

// Draws a guest size and takes its host size from the reference model, so that a fault in the
// tested function cannot leak into its own inputs.
SceneFrameSurface RandomSurface(test::Random& random,
                                const SceneSurfaceMapping& frame) {
  const std::uint32_t width =
      test::RandomDimension(random, test::Dimensions::kSometimesInvalid);
  const std::uint32_t height =
      test::RandomDimension(random, test::Dimensions::kSometimesInvalid);
  // Where the model has no surface for this size, the guest size stands in as the host size, which
  // gives the callers a surface they may have to refuse.
  auto surface = test::FrameSurface(frame, width, height)
                     .value_or(SceneFrameSurface{width, height, width, height});
  // Two draws in ten shift one host size by a single pixel, the smallest error that makes a
  // surface foreign to its frame. Adding 0xffffffff wraps around in unsigned arithmetic and
  // subtracts 1.
  switch (random.Between(0, 9)) {
    case 0:
      surface.host_width += random.OneIn(2) ? 1 : 0xffffffffu;
      break;
    case 1:
      surface.host_height += random.OneIn(2) ? 1 : 0xffffffffu;
      break;
    default:
      break;
  }
  return surface;
}

// Half of the draws spread over the whole size with a margin of 2. The rest aim at what uniform
// draws rarely hit: any 32-bit value, the surroundings of 0 and those of the far edge.
std::int32_t RandomEdge(test::Random& random, std::uint32_t size) {
  // Capped a little above the limit, so that edges just past 16384 still occur while s + 3 stays a
  // small number. The wider type keeps s - 3 from wrapping when the size is 0.
  const std::int64_t s = std::min(size, kMaxSceneSurfaceDimension + 2);
  switch (random.Between(0, 5)) {
    case 0:
      return static_cast<std::int32_t>(random.Bits32());
    case 1:
      return random.Coordinate(-3, 3);
    case 2:
      return random.Coordinate(s - 3, s + 3);
    default:
      return random.Coordinate(-2, s + 2);
  }
}

// Mostly inside a surface of `width` x `height`, sometimes at its edges or
// anywhere, one time in eight maybe inverted.
ScenePixelRect RandomRect(test::Random& random, std::uint32_t width,
                          std::uint32_t height) {
  // Fills the two edges of one axis through its reference parameters, so that columns and rows are
  // drawn by the same rules but apart from each other.
  const auto span = [&random](std::uint32_t size, std::int32_t& near,
                              std::int32_t& far) {
    const std::int64_t s = std::min(size, kMaxSceneSurfaceDimension);
    // Half the time the span is ordered, not empty and inside the surface, and half of those are
    // at most 8 pixels long, where collapses and differing footprints are likely. A size of 0 has
    // no such span and falls through to the free draw.
    if (s >= 1 && random.OneIn(2)) {
      near = random.Coordinate(0, s - 1);
      far = random.Coordinate(
          near + 1, random.OneIn(2) ? s : std::min<std::int64_t>(s, near + 8));
      return;
    }
    // Drawn independently, so the edges may cross, meet or leave the surface.
    near = RandomEdge(random, size);
    far = RandomEdge(random, size);
  };
  ScenePixelRect r;
  span(width, r.left, r.right);
  span(height, r.top, r.bottom);
  // Seven times in eight crossed edges are put in order; otherwise inverted rects would hide the
  // causes checked after them. Equal edges are left as they are, so empty rects still occur.
  if (!random.OneIn(8)) {
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
  }
  return r;
}

// A footprint position for a rect of `extent`: mostly where it fits.
std::int32_t RandomDestination(test::Random& random, std::uint32_t size,
                               std::int64_t extent) {
  // Three times in four a footprint that can fit is placed inside the surface. An extent below 1,
  // from an empty or inverted rect, or one larger than the surface leaves no valid range to draw
  // from, so those always take the free edge.
  const std::int64_t s = std::min(size, kMaxSceneSurfaceDimension);
  if (extent >= 1 && extent <= s && !random.OneIn(4)) {
    return random.Coordinate(0, s - extent);
  }
  return RandomEdge(random, size);
}

// Each round builds one frame, two surfaces and their rects, and passes them through the frame
// functions in turn. Each result is held against a model that gives the expected value and the
// causes of refusal separately. The functions share their inputs, so a rect that a scissor accepts
// is also tried as a clear, a copy, a resolve and a blit source.
TEST(SceneFrame, MatchesTheReferenceOnRandomInputs) {
  test::Random random(0xf7a3e);
  int scissors = 0;
  int clears = 0;
  int copies = 0;
  int resolves = 0;
  int blits = 0;
  int surface_blits = 0;
  // The floors at the end of the test are fractions of this count, so it can be changed alone.
  constexpr int kInputs = 200000;
  for (int i = 0; i < kInputs; ++i) {
    const SceneSurfaceMapping frame = RandomFrame(random);
    const std::uint32_t guest_width =
        test::RandomDimension(random, test::Dimensions::kSometimesInvalid);
    const std::uint32_t guest_height =
        test::RandomDimension(random, test::Dimensions::kSometimesInvalid);
    // The call is wrapped in a lambda taking the cause pointer, so the helper decides what to pass
    // for it. nullopt means that no disagreement was found. The drawn guest size is used for this
    // check only; the surfaces below draw their own.
    ASSERT_EQ(test::DisagreementWithModel(
                  [&](SceneFrameRefusal* why) {
                    return MapSceneFrameSurface(frame, guest_width,
                                                guest_height, why);
                  },
                  test::FrameSurface(frame, guest_width, guest_height),
                  test::FrameSurfaceRefusals(frame, guest_width, guest_height)),
              std::nullopt)
        << test::Describe(frame) << " " << guest_width << "x" << guest_height;

    const SceneFrameSurface source = RandomSurface(random, frame);
    // One time in four the destination is the source itself, the case of a copy within one
    // surface.
    const SceneFrameSurface dest =
        random.OneIn(4) ? source : RandomSurface(random, frame);
    const ScenePixelRect rect =
        RandomRect(random, source.guest_width, source.guest_height);
    // A lambda, so that the text is built only when an assertion fails: its message operands are
    // not evaluated on success.
    const auto trace = [&] {
      return testing::Message()
             << test::Describe(frame) << ", " << test::Describe(source) << ", "
             << test::Describe(dest) << ", rect " << test::Describe(rect);
    };
    const auto scissor = MapSceneFrameScissor(frame, source, rect);
    ASSERT_EQ(test::DisagreementWithModel(
                  [&](SceneFrameRefusal* why) {
                    return MapSceneFrameScissor(frame, source, rect, why);
                  },
                  test::FrameScissor(frame, source, rect),
                  test::FrameScissorRefusals(frame, source, rect)),
              std::nullopt)
        << trace();
    // Only scissors with area are counted. An empty one is a value too, and counting it would let
    // the floor below be met by trivial results.
    if (scissor && scissor->left < scissor->right &&
        scissor->top < scissor->bottom) {
      ++scissors;
    }
    // A clear writes what the scissor lets a draw write, or is refused.
    const auto clear = MapSceneFrameClearRect(frame, source, rect);
    ASSERT_EQ(test::DisagreementWithModel(
                  [&](SceneFrameRefusal* why) {
                    return MapSceneFrameClearRect(frame, source, rect, why);
                  },
                  test::FrameClearRect(frame, source, rect),
                  test::FrameClearRectRefusals(frame, source, rect)),
              std::nullopt)
        << trace();
    clears += clear ? 1 : 0;
    // The extent is taken in 64 bits because the edges can be any 32-bit values: the largest minus
    // the smallest would overflow a 32-bit subtraction.
    const std::int32_t dest_x = RandomDestination(
        random, dest.guest_width, std::int64_t{rect.right} - rect.left);
    const std::int32_t dest_y = RandomDestination(
        random, dest.guest_height, std::int64_t{rect.bottom} - rect.top);
    const auto plan =
        PlanSceneFrameCopy(frame, source, dest, rect, dest_x, dest_y);
    ASSERT_EQ(
        test::DisagreementWithModel(
            [&](SceneFrameRefusal* why) {
              return PlanSceneFrameCopy(frame, source, dest, rect, dest_x,
                                        dest_y, why);
            },
            test::FrameCopyPlan(frame, source, dest, rect, dest_x, dest_y),
            test::FrameCopyRefusals(frame, source, dest, rect, dest_x, dest_y)),
        std::nullopt)
        << trace() << " to (" << dest_x << ", " << dest_y << ")";
    copies += plan ? 1 : 0;
    // The resolve gets exactly the arguments of the copy before it, so that the two sets of rules
    // are tried on the same requests.
    const auto resolve =
        PlanSceneFrameResolve(frame, source, dest, rect, dest_x, dest_y);
    ASSERT_EQ(test::DisagreementWithModel(
                  [&](SceneFrameRefusal* why) {
                    return PlanSceneFrameResolve(frame, source, dest, rect,
                                                 dest_x, dest_y, why);
                  },
                  test::FrameResolve(frame, source, dest, rect, dest_x, dest_y),
                  test::FrameResolveRefusals(frame, source, dest, rect, dest_x,
                                             dest_y)),
              std::nullopt)
        << trace() << " to (" << dest_x << ", " << dest_y << ")";
    resolves += resolve ? 1 : 0;

    // A blit may cross frames, as from last frame's target to this one's. Half the time the frame
    // is kept, because `dest` was made for `frame` and would seldom belong to another.
    const SceneSurfaceMapping dest_frame =
        random.OneIn(2) ? frame : RandomFrame(random);
    const ScenePixelRect dest_rect =
        RandomRect(random, dest.guest_width, dest.guest_height);
    const auto onto = [&] {
      return testing::Message()
             << trace() << " onto " << test::Describe(dest_frame) << " "
             << test::Describe(dest_rect);
    };
    // The overload without surfaces. The model gets null surfaces accordingly, and the rects may
    // reach past `source` and `dest` as long as they stay within the general limit.
    const auto blit = MapSceneFrameBlit(frame, rect, dest_frame, dest_rect);
    ASSERT_EQ(
        test::DisagreementWithModel(
            [&](SceneFrameRefusal* why) {
              return MapSceneFrameBlit(frame, rect, dest_frame, dest_rect, why);
            },
            test::FrameBlit(frame, rect, dest_frame, dest_rect),
            test::FrameBlitRefusals(frame, nullptr, rect, dest_frame, nullptr,
                                    dest_rect)),
        std::nullopt)
        << onto();
    blits += blit ? 1 : 0;
    // Between surfaces: the source surface and `dest`, whose frame may be
    // another one's.
    const auto surface_blit =
        MapSceneFrameBlit(frame, source, rect, dest_frame, dest, dest_rect);
    ASSERT_EQ(
        test::DisagreementWithModel(
            [&](SceneFrameRefusal* why) {
              return MapSceneFrameBlit(frame, source, rect, dest_frame, dest,
                                       dest_rect, why);
            },
            test::FrameBlit(frame, source, rect, dest_frame, dest, dest_rect),
            test::FrameBlitRefusals(frame, &source, rect, dest_frame, &dest,
                                    dest_rect)),
        std::nullopt)
        << onto();
    surface_blits += surface_blit ? 1 : 0;
    // A check independent of the model: however the position was computed, snapping moves a
    // destination edge by at most half a host pixel, so the source position can move by no more
    // than the image of that half pixel.
    if (surface_blit) {
      // Each source position within half a destination host pixel, in
      // source host pixels, of the exact image of its source edge.
      const auto near = [&](float got, std::int32_t edge, std::uint32_t sp,
                            std::uint32_t sq, std::int64_t sw, std::uint32_t dp,
                            std::uint32_t dq, std::int64_t dw) {
        // Where the guest source edge itself falls in source host pixels, before the snapping of
        // the destination is taken into account.
        const double exact = static_cast<double>(edge) * sp / sq;
        // Half a destination host pixel is 0.5 * dq / dp guest pixels, times sw / dw in the
        // source's guest pixels, times sp / sq in its host pixels. For the 2:1 blit within one
        // frame that is 1, and the right edge uses all of it: 852 against an exact image of 853.
        const double half = 0.5 * sp / sq * static_cast<double>(sw) /
                            static_cast<double>(dw) * dq / dp;
        // The float rounding of `got` too: half a spacing at its size.
        return std::abs(got - exact) <=
               half + (std::abs(exact) + half) * 0x1p-23;
      };
      // Lengths are widened before subtracting, as the lambda multiplies and divides them. A blit
      // was returned, so both rects have positive area and dw and dh cannot be 0.
      const std::int64_t sw = std::int64_t{rect.right} - rect.left;
      const std::int64_t sh = std::int64_t{rect.bottom} - rect.top;
      const std::int64_t dw = std::int64_t{dest_rect.right} - dest_rect.left;
      const std::int64_t dh = std::int64_t{dest_rect.bottom} - dest_rect.top;
      // The left and right edges go with widths and the columns' ratio, the top and bottom ones
      // with heights and the rows' ratio. An axis mixed up in the mapping shows here, since the
      // two ratios differ in many frames.
      ASSERT_TRUE(near(surface_blit->source_left, rect.left, frame.host_width,
                       frame.guest_width, sw, dest_frame.host_width,
                       dest_frame.guest_width, dw) &&
                  near(surface_blit->source_right, rect.right, frame.host_width,
                       frame.guest_width, sw, dest_frame.host_width,
                       dest_frame.guest_width, dw) &&
                  near(surface_blit->source_top, rect.top, frame.host_height,
                       frame.guest_height, sh, dest_frame.host_height,
                       dest_frame.guest_height, dh) &&
                  near(surface_blit->source_bottom, rect.bottom,
                       frame.host_height, frame.guest_height, sh,
                       dest_frame.host_height, dest_frame.guest_height, dh))
          << trace() << " onto " << test::Describe(dest_frame) << " "
          << test::Describe(dest_rect) << ": " << test::Describe(surface_blit);
    }
  }
  // Each function must give values often enough for the comparison to mean
  // something.
  EXPECT_GT(scissors, kInputs / 10) << scissors;
  EXPECT_GT(clears, kInputs / 10) << clears;
  // Copies and resolves have a lower floor than scissors and clears because they need more at
  // once: two surfaces of the frame, a footprint inside the second and equal host sizes.
  EXPECT_GT(copies, kInputs / 100) << copies;
  EXPECT_GT(resolves, kInputs / 100) << resolves;
  EXPECT_GT(blits, kInputs / 10) << blits;
  // Low for a similar reason: half the time `dest` meets a newly drawn frame, which it seldom
  // fits.
  EXPECT_GT(surface_blits, kInputs / 100) << surface_blits;
}

// Mixes the kinds of value that matter to a viewport edge. Arbitrary bit patterns bring NaN,
// infinities and huge numbers; small halves bring zeros and ties; plus and minus the guest size
// bring whole-surface and flipped viewports.
float RandomViewportFloat(test::Random& random, std::uint32_t guest) {
  switch (random.Between(0, 9)) {
    case 0:
      return std::bit_cast<float>(random.Bits32());
    case 1:
      return static_cast<float>(random.Between(-4, 4)) / 2;
    case 2:
      // Capped at 2^24, up to which each whole number is an exact float, so the conversion does
      // not round.
      return -static_cast<float>(std::min(guest, 1u << 24));
    case 3:
      return static_cast<float>(std::min(guest, 1u << 24));
    default: {
      // A whole number of at most 2^20 in size over a power of two up to 2^12: both the conversion
      // and the division are exact, so these edges have true binary fractions.
      const float f = static_cast<float>(random.Between(-(1 << 20), 1 << 20)) /
                      static_cast<float>(1 << random.Between(0, 12));
      return f;
    }
  }
}

// Drawn separately for the two bounds, so reversed ranges come up as often as ordered ones. Both
// zeros are included because a depth must be copied with its sign, and the default draws stay
// within 0 to 1, both ends possible.
float RandomDepth(test::Random& random) {
  switch (random.Between(0, 5)) {
    case 0:
      return std::bit_cast<float>(random.Bits32());
    case 1:
      return random.OneIn(2) ? 0.0f : -0.0f;
    case 2:
      return 1.0f;
    default:
      return static_cast<float>(random.Between(0, 1 << 20)) / (1 << 20);
  }
}

// Runs viewports apart from the other functions because they take neither a surface nor a rect,
// and most of their causes of refusal belong to them alone.
TEST(MapSceneFrameViewport, MatchesTheReferenceOnRandomViewports) {
  test::Random random(0x7f11b);
  int mapped = 0;
  int flipped = 0;
  constexpr int kViewports = 100000;
  for (int i = 0; i < kViewports; ++i) {
    const SceneSurfaceMapping frame = RandomFrame(random);
    // The order is x, y, width, height, then the two depths. Width and height use the same
    // generator as the positions, so negative heights, and with them flips, arise without a
    // special case.
    const SceneViewport viewport{
        RandomViewportFloat(random, frame.guest_width),
        RandomViewportFloat(random, frame.guest_height),
        RandomViewportFloat(random, frame.guest_width),
        RandomViewportFloat(random, frame.guest_height),
        RandomDepth(random),
        RandomDepth(random)};
    const auto got = MapSceneFrameViewport(frame, viewport);
    ASSERT_EQ(test::DisagreementWithModel(
                  [&](SceneFrameRefusal* why) {
                    return MapSceneFrameViewport(frame, viewport, why);
                  },
                  test::FrameViewport(frame, viewport),
                  test::FrameViewportRefusals(frame, viewport)),
              std::nullopt)
        << test::Describe(frame) << " " << test::Describe(viewport);
    mapped += got ? 1 : 0;
    // A flipped result is known by its negative height. `got` is tested first because a refused
    // viewport has no height to read.
    flipped += got && got->height < 0 ? 1 : 0;
  }
  EXPECT_GT(mapped, kViewports / 10) << mapped;
  // A lower floor than for mapped viewports, as a flip also needs a negative height; without it
  // the comparison might hold on upright viewports alone.
  EXPECT_GT(flipped, kViewports / 40) << flipped;
}

}  // namespace
}  // namespace scene_resolution

namespace scene_resolution {
namespace {

using test::R;
using Why = SceneFrameRefusal;

using test::kNeverStoredByFrameFunctions;

// One refusal row: what the call must store, or kNeverStoredByFrameFunctions
// for a success.
struct WhyRow {
  const char* name;
  Why want;
};

// The order is the frame, then the guest size, then the resulting host size. Rows with two faults
// pin it down: a guest width of 0 would also give no host pixel, but the caller is told about the
// guest size.
TEST(MapSceneFrameSurface, StoresTheFirstCauseThatApplies) {
  struct Row {
    WhyRow row;
    SceneSurfaceMapping frame;
    std::uint32_t guest_width;
    std::uint32_t guest_height;
  };
  // Each guest size above the limit is refused as such, while 1 x 2 in a frame of 16384 host
  // pixels for one guest pixel has a valid guest size and 32768 host rows, so the host size is at
  // fault.
  const Row rows[] = {
      {{"a surface", kNeverStoredByFrameFunctions}, kFrame, 1280, 736},
      {{"invalid frame", Why::kInvalidFrame}, {1280, 720, 0, 480}, 1280, 720},
      {{"guest width 0", Why::kGuestSizeOutOfRange}, kFrame, 0, 720},
      {{"guest height above the limit", Why::kGuestSizeOutOfRange},
       kFrame,
       1280,
       16385},
      {{"1 x 1 at 1/2: no host pixel", Why::kHostSizeOutOfRange},
       {2, 2, 1, 1},
       1,
       1},
      {{"host above the limit", Why::kHostSizeOutOfRange},
       {1, 1, 16384, 16384},
       1,
       2},
      {{"invalid frame before a guest size of 0", Why::kInvalidFrame},
       {0, 720, 853, 480},
       0,
       720},
      {{"guest size of 0 before no host pixel", Why::kGuestSizeOutOfRange},
       {2, 2, 1, 1},
       0,
       1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.row.name);
    // Set to a value the functions never store. It must survive a success untouched and be
    // overwritten by a refusal, so the single comparison below covers both.
    Why why = kNeverStoredByFrameFunctions;
    const auto got = MapSceneFrameSurface(row.frame, row.guest_width,
                                          row.guest_height, &why);
    // The wanted cause also says whether a value is expected, so a row cannot ask for a value and
    // a refusal at once.
    EXPECT_EQ(got.has_value(), row.row.want == kNeverStoredByFrameFunctions);
    EXPECT_EQ(why, row.row.want) << test::Describe(why);
    // The same answer without `why`.
    EXPECT_EQ(got, MapSceneFrameSurface(row.frame, row.guest_width,
                                        row.guest_height));
  }
}

// The order is the frame, the surface, the rect. The surface can only be judged against a valid
// frame, and so comes second. An empty rect is no refusal for a scissor, in contrast to a copy or
// a blit.
TEST(MapSceneFrameScissor, StoresTheFirstCauseThatApplies) {
  struct Row {
    WhyRow row;
    SceneSurfaceMapping frame;
    SceneFrameSurface surface;
    ScenePixelRect rect;
  };
  // The second row maps guest 1 and 2 both to host edge 1: an empty scissor, and yet a success
  // that must leave the cause alone. The surface of four zeros is reported as foreign, not as a
  // guest size out of range, because a scissor only asks whether the surface is one of the
  // frame's.
  const Row rows[] = {
      {{"a scissor", kNeverStoredByFrameFunctions},
       kFrame,
       kDepth,
       R(0, 700, 1280, 736)},
      {{"an empty scissor", kNeverStoredByFrameFunctions},
       kFrame,
       kColour,
       R(1, 1, 2, 2)},
      {{"invalid frame", Why::kInvalidFrame},
       {1280, 720, 853, 0},
       kColour,
       R(0, 0, 1, 1)},
      {{"surface of a per-surface mapping", Why::kForeignSurface},
       kFrame,
       {1280, 736, 853, 490},
       R(0, 0, 1, 1)},
      {{"surface of sizes out of range", Why::kForeignSurface},
       kFrame,
       {0, 0, 0, 0},
       R(0, 0, 1, 1)},
      {{"inverted", Why::kInvertedRect}, kFrame, kColour, R(0, 20, 10, 10)},
      {{"invalid frame before a foreign surface", Why::kInvalidFrame},
       {1280, 720, 853, 0},
       {1280, 736, 853, 490},
       R(0, 0, 1, 1)},
      {{"foreign surface before an inverted rect", Why::kForeignSurface},
       kFrame,
       {1280, 736, 853, 490},
       R(20, 0, 10, 10)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.row.name);
    Why why = kNeverStoredByFrameFunctions;
    const auto got =
        MapSceneFrameScissor(row.frame, row.surface, row.rect, &why);
    EXPECT_EQ(got.has_value(), row.row.want == kNeverStoredByFrameFunctions);
    EXPECT_EQ(why, row.row.want) << test::Describe(why);
    // `why` is optional, and leaving it out must change nothing but the report.
    EXPECT_EQ(got, MapSceneFrameScissor(row.frame, row.surface, row.rect));
  }
}

// The order is the frame, non-finite fields, emptiness, range, collapse. Finiteness must come
// early because a comparison with NaN is false, so a later check such as width > 0 would name a
// misleading cause.
TEST(MapSceneFrameViewport, StoresTheFirstCauseThatApplies) {
  struct Row {
    WhyRow row;
    SceneSurfaceMapping frame;
    SceneViewport viewport;
  };
  // A width of 0 or less is empty, but a height only when it is 0 of either sign, since a negative
  // one means a flip. The viewport from column 1 with width 1 is not empty in guest pixels: its
  // edges 0.67 and 1.33 both snap to host column 1, so it collapses instead.
  const Row rows[] = {
      {{"upright", kNeverStoredByFrameFunctions},
       kFrame,
       {0, 0, 1280, 720, 0, 1}},
      {{"flipped, reversed", kNeverStoredByFrameFunctions},
       kFrame,
       {0, 720, 1280, -720, 1, 0}},
      {{"invalid frame", Why::kInvalidFrame},
       {1280, 720, 0, 480},
       {0, 0, 1280, 720, 0, 1}},
      {{"x NaN", Why::kViewportNotFinite}, kFrame, {kNaN, 0, 1280, 720, 0, 1}},
      {{"max_depth infinite", Why::kViewportNotFinite},
       kFrame,
       {0, 0, 1280, 720, 0, kInf}},
      {{"width 0", Why::kViewportEmpty}, kFrame, {0, 0, 0, 720, 0, 1}},
      {{"width negative", Why::kViewportEmpty}, kFrame, {0, 0, -5, 720, 0, 1}},
      {{"height -0", Why::kViewportEmpty}, kFrame, {0, 0, 1280, -0.0f, 0, 1}},
      {{"depth above 1", Why::kViewportOutOfRange},
       kFrame,
       {0, 0, 1280, 720, 0, 1.01f}},
      {{"reversed depth below 0", Why::kViewportOutOfRange},
       kFrame,
       {0, 0, 1280, 720, 1, -0.01f}},
      {{"host edge beyond 32 bits", Why::kViewportOutOfRange},
       kFrame,
       {0, 4.0e9f, 1280, -1, 0, 1}},
      {{"host y beyond exact floats", Why::kViewportOutOfRange},
       {1, 1, 1, 1},
       {0, 0x1p24f + 2, 1, -1, 0, 1}},
      {{"snaps to zero height", Why::kCollapses},
       kFrame,
       {0, 2, 1280, -0.5f, 0, 1}},
      {{"snaps to zero width", Why::kCollapses}, kFrame, {1, 0, 1, 720, 0, 1}},
      {{"invalid frame before NaN", Why::kInvalidFrame},
       {0, 720, 853, 480},
       {kNaN, 0, 1280, 720, 0, 1}},
      {{"NaN before width 0", Why::kViewportNotFinite},
       kFrame,
       {0, kNaN, 0, 720, 0, 1}},
      {{"width 0 before depth above 1", Why::kViewportEmpty},
       kFrame,
       {0, 0, 0, 720, 0, 2}},
      {{"depth above 1 before a collapse", Why::kViewportOutOfRange},
       kFrame,
       {1, 0, 1, 720, 0, 2}},
      // At 3/2, x = 2^24 + 2 lands on host column 3 * 2^23 + 3, no float,
      // and x + 0.25 on the same column.
      {{"out of range before a collapse", Why::kViewportOutOfRange},
       {2, 1, 3, 1},
       {0x1p24f + 2, 0, 0.25f, 1, 0, 1}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.row.name);
    Why why = kNeverStoredByFrameFunctions;
    const auto got = MapSceneFrameViewport(row.frame, row.viewport, &why);
    EXPECT_EQ(got.has_value(), row.row.want == kNeverStoredByFrameFunctions);
    EXPECT_EQ(why, row.row.want) << test::Describe(why);
    // Compared by bits and not by ==, so the signs of zeros must agree as well.
    EXPECT_TRUE(
        test::SameBits(got, MapSceneFrameViewport(row.frame, row.viewport)));
  }
}

// The order is the frame, the surfaces, the rect's shape, the bounds, collapses and last the
// footprint sizes. Each check relies on the ones before it: host sizes are worth comparing only
// once both spans lie inside their surfaces and hold a pixel.
TEST(PlanSceneFrameCopy, StoresTheFirstCauseThatApplies) {
  // One host row short of the 491 that the frame gives 736 guest rows, so a single pixel is enough
  // to make a surface foreign.
  constexpr SceneFrameSurface kForeign{1280, 736, 853, 490};
  struct Row {
    WhyRow row;
    SceneSurfaceMapping frame;
    SceneFrameSurface source;
    SceneFrameSurface dest;
    ScenePixelRect rect;
    std::int32_t dest_x;
    std::int32_t dest_y;
  };
  // In the last row columns 1 to 2 collapse at the source, both edges snapping to 1, while their
  // footprint 2 to 4 is host columns 1 to 3. The sizes 0 and 2 differ too, but the collapse is
  // what the caller must hear of, since a blit would not help. The extreme footprint must be found
  // outside the surface and not wrap around to a small edge.
  const Row rows[] = {
      {{"a copy", kNeverStoredByFrameFunctions},
       kFrame,
       kColour,
       kDepth,
       R(0, 0, 1280, 720),
       0,
       0},
      {{"invalid frame", Why::kInvalidFrame},
       {1280, 720, 853, 0},
       kColour,
       kColour,
       R(0, 0, 10, 10),
       0,
       0},
      {{"foreign source", Why::kForeignSurface},
       kFrame,
       kForeign,
       kColour,
       R(0, 0, 10, 10),
       0,
       0},
      {{"foreign destination", Why::kForeignSurface},
       kFrame,
       kColour,
       kForeign,
       R(0, 0, 10, 10),
       0,
       0},
      {{"inverted", Why::kInvertedRect},
       kFrame,
       kColour,
       kColour,
       R(20, 10, 10, 20),
       0,
       0},
      {{"empty", Why::kEmptyRect},
       kFrame,
       kColour,
       kColour,
       R(10, 10, 10, 20),
       0,
       0},
      {{"rect beyond the guest width", Why::kOutsideSurface},
       kFrame,
       kColour,
       kColour,
       R(0, 0, 1281, 720),
       0,
       0},
      {{"rect below 0", Why::kOutsideSurface},
       kFrame,
       kColour,
       kColour,
       R(-1, 0, 10, 10),
       0,
       0},
      {{"footprint below 0", Why::kOutsideSurface},
       kFrame,
       kColour,
       kColour,
       R(0, 0, 10, 10),
       0,
       -5},
      {{"footprint beyond the destination", Why::kOutsideSurface},
       kFrame,
       kColour,
       kHalf,
       R(0, 0, 100, 100),
       600,
       0},
      {{"extreme footprint", Why::kOutsideSurface},
       kFrame,
       kColour,
       kColour,
       R(0, 0, 10, 10),
       kInt32Max,
       kInt32Max},
      {{"rect collapses", Why::kCollapses},
       kFrame,
       kColour,
       kDepth,
       R(1, 0, 2, 1),
       0,
       0},
      {{"footprint collapses", Why::kCollapses},
       kFrame,
       kColour,
       kDepth,
       R(0, 0, 1, 1),
       1,
       1},
      {{"67 columns against 66", Why::kFootprintsDiffer},
       kFrame,
       kColour,
       kColour,
       R(0, 0, 100, 100),
       1,
       1},
      // Two causes: the first in the order wins.
      {{"invalid frame before a foreign surface", Why::kInvalidFrame},
       {0, 720, 853, 480},
       kForeign,
       kColour,
       R(0, 0, 10, 10),
       0,
       0},
      {{"foreign surface before an inverted rect", Why::kForeignSurface},
       kFrame,
       kColour,
       kForeign,
       R(20, 10, 10, 20),
       0,
       0},
      {{"inverted before empty", Why::kInvertedRect},
       kFrame,
       kColour,
       kColour,
       R(20, 10, 10, 10),
       0,
       0},
      {{"empty before outside", Why::kEmptyRect},
       kFrame,
       kColour,
       kColour,
       R(-5, 10, -5, 20),
       0,
       0},
      {{"outside before a collapse", Why::kOutsideSurface},
       kFrame,
       kColour,
       kColour,
       R(1, 0, 2, 1),
       -1,
       0},
      {{"a collapse before different footprints", Why::kCollapses},
       kFrame,
       kColour,
       kColour,
       R(1, 0, 2, 2),
       2,
       0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.row.name);
    Why why = kNeverStoredByFrameFunctions;
    const auto got = PlanSceneFrameCopy(row.frame, row.source, row.dest,
                                        row.rect, row.dest_x, row.dest_y, &why);
    EXPECT_EQ(got.has_value(), row.row.want == kNeverStoredByFrameFunctions);
    EXPECT_EQ(why, row.row.want) << test::Describe(why);
    // The plan must not depend on whether the caller asked for the cause.
    EXPECT_EQ(got, PlanSceneFrameCopy(row.frame, row.source, row.dest, row.rect,
                                      row.dest_x, row.dest_y));
    // The model lists the same first cause.
    const test::Refusals causes = test::FrameCopyRefusals(
        row.frame, row.source, row.dest, row.rect, row.dest_x, row.dest_y);
    // The expected causes in the rows are written by hand. Asking the model as well ties them to
    // the order that the random tests rely on.
    EXPECT_EQ(test::WhyDisagrees(got.has_value(), why, causes), std::nullopt);
  }
  // The example: {0, 0, 100, 100} to (1, 1) is 67 host columns at
  // its source and 66 at its footprint.
  EXPECT_EQ(MapSceneFrameScissor(kFrame, kColour, R(0, 0, 100, 100))->right,
            67);
  // Edges 1 and 101 are 0.67 and 67.31 on the host and snap to 1 and 67, so 66 columns. Edge 100
  // is 66.64 and snaps to 67 with the left edge at 0, so 67 columns.
  EXPECT_EQ(MapSceneFrameScissor(kFrame, kColour, R(1, 1, 101, 101))->right -
                MapSceneFrameScissor(kFrame, kColour, R(1, 1, 101, 101))->left,
            66);
}

// Both blits: rows with surfaces run the overload with surfaces, rows
// without the one without.
TEST(MapSceneFrameBlit, StoresTheFirstCauseThatApplies) {
  // Foreign to kFrame by one host row: 490 where the frame gives 491.
  constexpr SceneFrameSurface kForeign{1280, 736, 853, 490};
  struct Row {
    WhyRow row;
    SceneSurfaceMapping source_frame;
    // Empty for a blit without surfaces. In each row either both surfaces are given or neither, as
    // the choice of overload below depends on both.
    std::optional<SceneFrameSurface> source_surface;
    ScenePixelRect source_rect;
    SceneSurfaceMapping dest_frame;
    std::optional<SceneFrameSurface> dest_surface;
    ScenePixelRect dest_rect;
  };
  // The colour target of kLastFrame. It is valid beside that frame and foreign beside kFrame,
  // which has the same guest size but another host size; one row uses it on both sides to show
  // that each surface is held against its own frame.
  const SceneFrameSurface last_colour{1280, 720, 1079, 607};
  // Both frames are checked before either surface, and the source rect's shape before the
  // destination's: an empty source wins over an inverted destination. Bounds come after shapes, so
  // 20000 to -1 is inverted and not outside. The destination 1000 to 2000 lies within 16384 but
  // outside its surface, so it is refused only because a surface is given.
  const Row rows[] = {
      {{"a blit", kNeverStoredByFrameFunctions},
       kFrame,
       {},
       R(0, 0, 1280, 720),
       kFrame,
       {},
       R(0, 0, 640, 360)},
      {{"a blit between surfaces", kNeverStoredByFrameFunctions},
       kLastFrame,
       last_colour,
       R(0, 0, 1280, 720),
       kFrame,
       kHalf,
       R(0, 0, 640, 360)},
      {{"invalid source frame", Why::kInvalidFrame},
       {1280, 720, 853, 0},
       {},
       R(0, 0, 1280, 720),
       kFrame,
       {},
       R(0, 0, 640, 360)},
      {{"invalid destination frame, surfaces", Why::kInvalidFrame},
       kFrame,
       kColour,
       R(0, 0, 1280, 720),
       {16385, 720, 853, 480},
       kHalf,
       R(0, 0, 640, 360)},
      {{"foreign source surface", Why::kForeignSurface},
       kFrame,
       kForeign,
       R(0, 0, 10, 10),
       kFrame,
       kHalf,
       R(0, 0, 10, 10)},
      {{"destination surface of the other frame", Why::kForeignSurface},
       kLastFrame,
       last_colour,
       R(0, 0, 10, 10),
       kFrame,
       last_colour,
       R(0, 0, 10, 10)},
      {{"inverted source", Why::kInvertedRect},
       kFrame,
       {},
       R(0, 720, 1280, 0),
       kFrame,
       {},
       R(0, 0, 640, 360)},
      {{"empty source", Why::kEmptyRect},
       kFrame,
       {},
       R(0, 0, 0, 720),
       kFrame,
       {},
       R(0, 0, 640, 360)},
      {{"inverted destination", Why::kInvertedRect},
       kFrame,
       kColour,
       R(0, 0, 1280, 720),
       kFrame,
       kHalf,
       R(640, 0, 0, 360)},
      {{"empty destination", Why::kEmptyRect},
       kFrame,
       {},
       R(0, 0, 1280, 720),
       kFrame,
       {},
       R(0, 5, 640, 5)},
      {{"source below 0", Why::kOutsideSurface},
       kFrame,
       {},
       R(-1, 0, 1280, 720),
       kFrame,
       {},
       R(0, 0, 640, 360)},
      {{"destination beyond 16384", Why::kOutsideSurface},
       kFrame,
       {},
       R(0, 0, 1280, 720),
       kFrame,
       {},
       R(0, 0, 16385, 360)},
      {{"destination beyond its surface", Why::kOutsideSurface},
       kFrame,
       kColour,
       R(0, 0, 1280, 720),
       kFrame,
       kColour,
       R(1000, 0, 2000, 720)},
      {{"source beyond its surface's rows", Why::kOutsideSurface},
       kFrame,
       kColour,
       R(0, 700, 1280, 736),
       kFrame,
       kDepth,
       R(0, 700, 1280, 736)},
      {{"destination collapses", Why::kCollapses},
       kFrame,
       {},
       R(0, 0, 1280, 720),
       kFrame,
       {},
       R(1, 1, 2, 2)},
      {{"destination collapses, surfaces", Why::kCollapses},
       kFrame,
       kColour,
       R(0, 0, 1280, 720),
       kFrame,
       kColour,
       R(1, 1, 2, 2)},
      // Two causes: the first in the order wins.
      {{"invalid frame before a foreign surface", Why::kInvalidFrame},
       {1280, 720, 0, 480},
       kForeign,
       R(0, 0, 10, 10),
       kFrame,
       kHalf,
       R(0, 0, 10, 10)},
      {{"foreign surface before an inverted rect", Why::kForeignSurface},
       kFrame,
       kColour,
       R(10, 0, 0, 10),
       kFrame,
       kForeign,
       R(0, 0, 10, 10)},
      {{"empty source before an inverted destination", Why::kEmptyRect},
       kFrame,
       {},
       R(0, 0, 0, 10),
       kFrame,
       {},
       R(10, 0, 0, 10)},
      {{"inverted before outside 0 to 16384", Why::kInvertedRect},
       kFrame,
       {},
       R(20000, 0, -1, 10),
       kFrame,
       {},
       R(0, 0, 10, 10)},
      {{"outside before a collapse", Why::kOutsideSurface},
       kFrame,
       kColour,
       R(0, 0, 1281, 10),
       kFrame,
       kColour,
       R(1, 1, 2, 2)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.row.name);
    Why why = kNeverStoredByFrameFunctions;
    std::optional<SceneFrameBlit> got;
    std::optional<SceneFrameBlit> without_why;
    // One table serves both overloads, so rows that differ only in having surfaces can be read
    // side by side. The call is repeated without `why` to compare the two answers afterwards.
    if (row.source_surface && row.dest_surface) {
      got = MapSceneFrameBlit(row.source_frame, *row.source_surface,
                              row.source_rect, row.dest_frame,
                              *row.dest_surface, row.dest_rect, &why);
      without_why = MapSceneFrameBlit(row.source_frame, *row.source_surface,
                                      row.source_rect, row.dest_frame,
                                      *row.dest_surface, row.dest_rect);
    } else {
      got = MapSceneFrameBlit(row.source_frame, row.source_rect, row.dest_frame,
                              row.dest_rect, &why);
      without_why = MapSceneFrameBlit(row.source_frame, row.source_rect,
                                      row.dest_frame, row.dest_rect);
    }
    EXPECT_EQ(got.has_value(), row.row.want == kNeverStoredByFrameFunctions);
    EXPECT_EQ(why, row.row.want) << test::Describe(why);
    EXPECT_TRUE(test::SameBits(got, without_why));
    // A null surface tells the model to bound that rect by the general limit, as the overload
    // without surfaces does.
    const test::Refusals causes = test::FrameBlitRefusals(
        row.source_frame, row.source_surface ? &*row.source_surface : nullptr,
        row.source_rect, row.dest_frame,
        row.dest_surface ? &*row.dest_surface : nullptr, row.dest_rect);
    EXPECT_EQ(test::WhyDisagrees(got.has_value(), why, causes), std::nullopt);
  }
}

// Inside their surfaces, the blit with surfaces is the blit without them:
// the same destination rect and the same source positions, bit for bit.
TEST(MapSceneFrameBlit, BetweenSurfacesGivesTheBlitWithoutThem) {
  const SceneFrameSurface last_colour{1280, 720, 1079, 607};
  // The destination reaches guest row 736, the last of the padded depth buffer, which maps to host
  // row 491. A surface must only add checks, and must not change the ratio or clamp an edge.
  const auto with =
      MapSceneFrameBlit(kLastFrame, last_colour, R(333, 1, 999, 719), kFrame,
                        kDepth, R(17, 3, 1001, 736));
  const auto without = MapSceneFrameBlit(kLastFrame, R(333, 1, 999, 719),
                                         kFrame, R(17, 3, 1001, 736));
  ASSERT_TRUE(with.has_value());
  EXPECT_TRUE(test::SameBits(with, without));
  // Nothing clamps the destination rect. It stays inside because its guest edge is at most the
  // surface's and both are snapped by the same rule, which never puts the smaller one further out.
  EXPECT_LE(with->dest.bottom, static_cast<std::int32_t>(kDepth.host_height));
}

// Every text is one sentence of its own that says what to do: lower case,
// a colon before the advice, no final full stop.
TEST(SceneFrameRefusalText, GivesEachCauseItsOwnAdvice) {
  // Listed by hand, so a new cause has to be added here to have its text checked.
  const Why causes[] = {Why::kInvalidFrame,       Why::kGuestSizeOutOfRange,
                        Why::kHostSizeOutOfRange, Why::kForeignSurface,
                        Why::kInvertedRect,       Why::kEmptyRect,
                        Why::kOutsideSurface,     Why::kCollapses,
                        Why::kFootprintsDiffer,   Why::kViewportNotFinite,
                        Why::kViewportEmpty,      Why::kViewportOutOfRange,
                        Why::kNotWholePixels,     Why::kNotInApi};
  std::vector<std::string_view> seen;
  for (const Why cause : causes) {
    const std::string_view text = SceneFrameRefusalText(cause);
    SCOPED_TRACE(std::string(text));
    // The fallback text for values that name no cause. A cause without a text of its own would end
    // up with it.
    EXPECT_NE(text, "unknown refusal");
    EXPECT_NE(text.find(": "), std::string_view::npos);
    EXPECT_FALSE(text.empty() || text.back() == '.');
    EXPECT_TRUE(text.front() >= 'a' && text.front() <= 'z');
    // Looks for the text among those already seen and then adds it, so each pair of causes is
    // compared once.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), text), 0);
    seen.push_back(text);
  }
  EXPECT_EQ(SceneFrameRefusalText(Why::kFootprintsDiffer),
            "the host footprints differ in size: blit instead");
  // A number that names no cause must still give a text that can be printed, because the value may
  // come from a cast.
  EXPECT_EQ(SceneFrameRefusalText(static_cast<Why>(99)), "unknown refusal");
}

}  // namespace
}  // namespace scene_resolution

namespace scene_resolution {
namespace {

using test::R;

// The source position of one blit edge computed in double, then made a
// float: a second rounding, which the blit must not make.
float TwiceRounded(const test::BlitAxis& a, std::int64_t edge) {
  // The edges are converted before subtracting, so this follows the exact formula for the source
  // position step by step, only in double.
  const double sw = static_cast<double>(a.source_far) - a.source_near;
  const double dw = static_cast<double>(a.dest_far) - a.dest_near;
  const double dp = a.dest_frame_host;
  const double dq = a.dest_frame_guest;
  // The quotient is first rounded to the 53 bits of a double and then to the 24 of a float. When
  // the first rounding lands midway between two floats, the second no longer knows on which side
  // the exact value lay and picks the even neighbour.
  return static_cast<float>(
      a.source_frame_host *
      (a.source_near * dp * dw +
       (static_cast<double>(edge) * dq - dp * a.dest_near) * sw) /
      (a.source_frame_guest * dp * dw));
}

// Far out the two roundings part: each row's exact source_left or
// source_right rounds to one float, the double-then-float one to its
// neighbour.
TEST(MapSceneFrameBlit, RoundsTheExactPositionOnceFarOut) {
  struct Row {
    SceneSurfaceMapping source_frame;
    ScenePixelRect source_rect;
    SceneSurfaceMapping dest_frame;
    ScenePixelRect dest_rect;
    float source_left;
    float source_right;
  };
  // Between 2^24 and 2^25 floats are 2 apart, so 33553975 is a midpoint: a little above it the
  // right answer is 33553976, and the lost remainder turns it into 33553974. The other rows are as
  // large, where the spacing of floats is coarse; closer to the origin such a midpoint is much
  // harder to hit.
  const Row rows[] = {
      // Exactly 33553975 plus a little: the double is the tie 33553975,
      // which goes to the even 33553974.
      {{5, 5, 13975, 13975},
       R(0, 0, 12005, 12005),
       {16383, 16383, 16383, 16383},
       R(0, 0, 16383, 16383),
       0.0f,
       33553976.0f},
      {{5, 15, 13305, 9119},
       R(9455, 9455, 14669, 14669),
       {3726, 3719, 12213, 10210},
       R(558, 558, 7153, 7153),
       25159756.0f,
       39034244.0f},
      {{9, 7, 16293, 13660},
       R(13197, 13197, 14023, 14023),
       {3852, 4271, 10700, 12518},
       R(0, 0, 16125, 16125),
       23890968.0f,
       25386316.0f},
      {{10, 11, 15801, 9250},
       R(8165, 8165, 12560, 12560),
       {57, 3010, 8309, 6666},
       R(5073, 5073, 15700, 15700),
       12901516.0f,
       19846054.0f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(test::Describe(row.source_frame) + " " +
                 test::Describe(row.source_rect));
    const auto got = MapSceneFrameBlit(row.source_frame, row.source_rect,
                                       row.dest_frame, row.dest_rect);
    ASSERT_TRUE(got.has_value());
    // Compared exactly, without a tolerance, because the wrong answer is the neighbouring float
    // and any tolerance would accept it.
    EXPECT_EQ(got->source_left, row.source_left);
    EXPECT_EQ(got->source_right, row.source_right);
    EXPECT_TRUE(
        test::SameBits(got, test::FrameBlit(row.source_frame, row.source_rect,
                                            row.dest_frame, row.dest_rect)))
        << test::Describe(got);
    // The row parts the two roundings on one edge at least.
    const test::BlitAxis x = test::BlitAxisX(row.source_frame, row.source_rect,
                                             row.dest_frame, row.dest_rect);
    // Guards the table itself: a row where both methods agree would pass with either of them and
    // prove nothing. The edges used are those of the returned destination rect, the ones the blit
    // computed its positions for.
    EXPECT_TRUE(TwiceRounded(x, got->dest.left) != row.source_left ||
                TwiceRounded(x, got->dest.right) != row.source_right);
  }
}

}  // namespace
}  // namespace scene_resolution

namespace scene_resolution {
namespace {

using test::R;

// The header's bound on an axis of the frame's ratio host / guest: with
// p / q that ratio in lowest terms, ceil((q - 1) / p).
std::int64_t ShiftedCopyBound(std::uint32_t host, std::uint32_t guest) {
  // In lowest terms the bound depends on the ratio alone: 480 / 720 and 2 / 3 give the same p and
  // q.
  const std::int64_t g = std::gcd(host, guest);
  const std::int64_t p = host / g;
  const std::int64_t q = guest / g;
  // Rounds up in whole numbers by adding p - 1 before the division. For 853 / 1280 it is (1279 +
  // 852) / 853 = 2, for 2 / 3 it is (2 + 1) / 2 = 1. With q = 1, a whole enlargement, it is 0: a
  // shifted copy is then exact.
  return (q - 1 + p - 1) / p;
}

// The largest distance, in guest pixels on one axis, between the guest
// pixel a planned copy shows in each footprint pixel and the one the guest
// copy puts there. `near` is the guest rect's near edge, `dest` its
// footprint's, `source_host` and `dest_host` the plan's near host edges,
// `extent` its host extent.
std::int64_t LargestDistance(std::int32_t near, std::int32_t dest,
                             std::int64_t source_host, std::int64_t dest_host,
                             std::int64_t extent, std::uint32_t host,
                             std::uint32_t guest) {
  std::int64_t largest = 0;
  // How far the guest copy moves its pixels, negative for a move to the left or upwards.
  const std::int64_t shift = std::int64_t{dest} - near;
  // Walks the host pixels of the footprint. `extent` serves for both sides, which is sound because
  // a copy is planned only when its two host sizes are equal.
  for (std::int64_t h = dest_host; h < dest_host + extent; ++h) {
    // The plan fills host pixel h from the one at the same offset in the source, so what is seen
    // there is the guest pixel owning that source pixel.
    const std::int64_t shown = test::GuestPixelOwningHostPixel(
        h - dest_host + source_host, host, guest);
    // After a guest copy, h would show the guest pixel that owns it, and that pixel's content came
    // from `shift` further back.
    const std::int64_t moved =
        test::GuestPixelOwningHostPixel(h, host, guest) - shift;
    largest = std::max(largest, std::abs(shown - moved));
  }
  return largest;
}

// The largest distances of one copy, in guest pixels, kept by axis because the frame's ratios, and
// so the bounds, can differ between columns and rows.
struct Distances {
  std::int64_t columns;
  std::int64_t rows;
};

Distances CopyDistances(const SceneSurfaceMapping& frame,
                        const ScenePixelRect& rect, std::int32_t dest_x,
                        std::int32_t dest_y, const ScenePixelCopyPlan& plan) {
  // Columns pair left edges with widths, rows pair top edges with heights. The host extents are
  // read from the plan's source rect, as the plan gives only a corner for the destination.
  return {LargestDistance(rect.left, dest_x, plan.source.left, plan.dest_x,
                          plan.source.right - plan.source.left,
                          frame.host_width, frame.guest_width),
          LargestDistance(rect.top, dest_y, plan.source.top, plan.dest_y,
                          plan.source.bottom - plan.source.top,
                          frame.host_height, frame.guest_height)};
}

// Whether a shift of this many guest pixels is a whole number of host pixels, in which case both
// footprints snap alike and the copy is exact. At 480 / 720 a shift of 3 is 2 host rows: 3 * 480
// is divisible by 720. At 853 / 1280 only multiples of 1280 qualify. A negative shift works too,
// since only a remainder of 0 is asked for.
bool WholePeriods(std::int64_t shift, std::uint32_t host, std::uint32_t guest) {
  return shift * host % guest == 0;
}

TEST(PlanSceneFrameCopy, ShiftedCopiesStayWithinTheBound) {
  // The bound's own formula is pinned to values worked out by hand first, because the rest of the
  // test trusts it. For 607 / 720 it is 719 / 607 rounded up, so 2.
  EXPECT_EQ(ShiftedCopyBound(853, 1280), 2);
  EXPECT_EQ(ShiftedCopyBound(480, 720), 1);
  EXPECT_EQ(ShiftedCopyBound(1079, 1280), 2);
  EXPECT_EQ(ShiftedCopyBound(607, 720), 2);
  EXPECT_EQ(ShiftedCopyBound(640, 1280), 1);
  EXPECT_EQ(ShiftedCopyBound(1920, 1080), 1);
  test::Random random(0x5b1f7);
  const SceneSurfaceMapping frames[] = {kFrame,
                                        kLastFrame,
                                        {1280, 720, 640, 360},
                                        {1280, 720, 1920, 1080},
                                        {3840, 2160, 1280, 720},
                                        {1280, 720, 160, 90}};
  int shifted = 0;
  int reached = 0;
  for (int i = 0; i < 20000; ++i) {
    const SceneSurfaceMapping& frame = frames[random.Between(0, 5)];
    const std::uint32_t width = frame.guest_width;
    // Half the time the destination has 16 more guest rows, like a padded depth buffer, so copies
    // also land below the source's last row.
    const std::uint32_t height =
        frame.guest_height + (random.OneIn(2) ? 16 : 0);
    const auto source = MapSceneFrameSurface(frame, width, frame.guest_height);
    const auto dest = MapSceneFrameSurface(frame, width, height);
    ASSERT_TRUE(source && dest);
    // Picks a length and then a start that keeps the span inside `size`. Half of the lengths are
    // at most 40, so short copies, which have more room to shift, are common; this needs sizes of
    // at least 40, and the frames above have 720 or more.
    const auto span = [&random](std::int64_t size) {
      const std::int64_t extent =
          random.Between(1, random.OneIn(2) ? 40 : size);
      return std::pair{random.Coordinate(0, size - extent),
                       static_cast<std::int32_t>(extent)};
    };
    const auto [left, columns] = span(width);
    const auto [top, rows] = span(frame.guest_height);
    const ScenePixelRect rect = R(left, top, left + columns, top + rows);
    // Chosen so that the footprint fits the destination. The requests left without a plan are thus
    // those that collapse or whose two host sizes differ, and there is nothing to measure for
    // them.
    const std::int32_t dest_x =
        random.Coordinate(0, std::int64_t{width} - columns);
    const std::int32_t dest_y =
        random.Coordinate(0, std::int64_t{height} - rows);
    const auto plan =
        PlanSceneFrameCopy(frame, *source, *dest, rect, dest_x, dest_y);
    if (!plan) {
      continue;
    }
    const Distances got = CopyDistances(frame, rect, dest_x, dest_y, *plan);
    const bool whole_x =
        WholePeriods(dest_x - left, frame.host_width, frame.guest_width);
    const bool whole_y =
        WholePeriods(dest_y - top, frame.host_height, frame.guest_height);
    // A shift by whole host pixels must be exact, which is stricter than the general bound. The
    // axes are judged apart, as a copy may be exact on one and not on the other.
    const std::int64_t bound_x =
        whole_x ? 0 : ShiftedCopyBound(frame.host_width, frame.guest_width);
    const std::int64_t bound_y =
        whole_y ? 0 : ShiftedCopyBound(frame.host_height, frame.guest_height);
    ASSERT_LE(got.columns, bound_x)
        << test::Describe(frame) << " " << test::Describe(rect) << " to ("
        << dest_x << ", " << dest_y << ")";
    ASSERT_LE(got.rows, bound_y)
        << test::Describe(frame) << " " << test::Describe(rect) << " to ("
        << dest_x << ", " << dest_y << ")";
    // Counts the plans that shift by a broken number of host pixels on at least one axis, the ones
    // the bound is about.
    shifted += whole_x && whole_y ? 0 : 1;
    // Counts the plans that meet the bound exactly. Axes with a whole shift are left out, since
    // there a distance of 0 equals a bound of 0 and would count each time.
    reached += (!whole_x && got.columns == bound_x) ||
                       (!whole_y && got.rows == bound_y)
                   ? 1
                   : 0;
  }
  // Without these floors the test could pass on copies that never strain the bound. The second
  // also shows that the bound is tight for some random copies.
  EXPECT_GT(shifted, 1000) << shifted;
  EXPECT_GT(reached, 10) << reached;
}

// Copies chosen to reach the bound, each on the axis it names.
TEST(PlanSceneFrameCopy, ChosenShiftedCopiesReachTheBound) {
  struct Row {
    const char* name;
    SceneSurfaceMapping frame;
    ScenePixelRect rect;
    std::int32_t dest_x;
    std::int32_t dest_y;
    Distances want;
  };
  // Traced for the first row: columns 632 to 640 are host 421 to 426, and 634 to 642 are host 423
  // to 428, so the copy moves 5 columns by 2. Host column 426 then shows source column 424, which
  // belongs to guest column 636. The guest copy has 640 - 2 = 638 there, a distance of 2. In the
  // second row host row 1 shows guest row 0 in place of 2 - 1 = 1.
  const Row rows[] = {
      {"2 columns at 853/1280",
       kFrame,
       R(632, 100, 640, 140),
       634,
       100,
       {2, 0}},
      {"1 row at 2/3", kFrame, R(100, 0, 140, 2), 100, 1, {0, 1}},
      {"2 columns at 1079/1280",
       kLastFrame,
       R(9, 200, 22, 240),
       16,
       200,
       {2, 0}},
      {"2 rows at 607/720", kLastFrame, R(200, 9, 240, 22), 200, 16, {0, 2}},
      {"1 column at 1/2",
       {1280, 720, 640, 360},
       R(0, 300, 2, 340),
       1,
       300,
       {1, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto colour = MapSceneFrameSurface(row.frame, 1280, 720);
    ASSERT_TRUE(colour.has_value());
    const auto plan = PlanSceneFrameCopy(row.frame, *colour, *colour, row.rect,
                                         row.dest_x, row.dest_y);
    ASSERT_TRUE(plan.has_value());
    const Distances got =
        CopyDistances(row.frame, row.rect, row.dest_x, row.dest_y, *plan);
    // Equality and not an upper limit: the shifted axis must reach its bound, and the axis that
    // stays in place must be exact.
    EXPECT_EQ(got.columns, row.want.columns);
    EXPECT_EQ(got.rows, row.want.rows);
  }
}

// Every small ratio reaches its bound: for host / guest = p / q in lowest
// terms with q up to 12 and p up to 14, some copy within a surface of
// 2q - 1 columns shows a guest pixel ceil((q - 1) / p) columns from the
// guest copy's, and none more.
TEST(PlanSceneFrameCopy, EverySmallRatioReachesItsBound) {
  // Starts at 2 because with q = 1 each guest pixel is a whole number of host pixels: each shift
  // would be skipped below as exact.
  for (std::uint32_t q = 2; q <= 12; ++q) {
    for (std::uint32_t p = 1; p <= 14; ++p) {
      // A ratio not in lowest terms, such as 2 / 4, only repeats one already covered, and the skip
      // below by multiples of q would be wrong for it.
      if (std::gcd(p, q) != 1) {
        continue;
      }
      // Guest width q and host width p, with a single row at ratio 1, so that the rows play no
      // part and distances arise on the columns alone.
      const SceneSurfaceMapping frame{q, 1, p, 1};
      // Signed, because the loops below subtract positions. At 2q - 1 columns even the shifts of a
      // single column run up to 2q - 2, so each remainder modulo q occurs.
      const auto width = static_cast<std::int32_t>(2 * q - 1);
      const auto surface =
          MapSceneFrameSurface(frame, static_cast<std::uint32_t>(width), 1);
      ASSERT_TRUE(surface.has_value()) << p << "/" << q;
      std::int64_t largest = 0;
      // Tries each non-empty span of the surface at each place where it fits, so the largest
      // distance found is the true maximum for this ratio and not a sample.
      for (std::int32_t left = 0; left < width; ++left) {
        for (std::int32_t right = left + 1; right <= width; ++right) {
          for (std::int32_t dest_x = 0; dest_x + right - left <= width;
               ++dest_x) {
            // Such shifts are whole host pixels and exact. The cast keeps the remainder signed:
            // with an unsigned q a negative shift would be converted to a large number first and
            // could give another remainder.
            if ((dest_x - left) % static_cast<std::int32_t>(q) == 0) {
              continue;
            }
            const ScenePixelRect rect = R(left, 0, right, 1);
            const auto plan =
                PlanSceneFrameCopy(frame, *surface, *surface, rect, dest_x, 0);
            // Requests without a plan are passed over: a collapse or unequal footprints leave no
            // copied pixel to measure.
            if (plan) {
              largest = std::max(
                  largest,
                  CopyDistances(frame, rect, dest_x, 0, *plan).columns);
            }
          }
        }
      }
      // Equality proves both halves of the claim at once: some copy gets this far off, and none
      // gets further. For 1 / 12 that is 11 columns, for 13 / 12 it is 1.
      EXPECT_EQ(largest, ShiftedCopyBound(p, q)) << p << "/" << q;
    }
  }
}

}  // namespace
}  // namespace scene_resolution

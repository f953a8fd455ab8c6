// SPDX-License-Identifier: MIT

#include <cstdint>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "scene_mapping/scene_mapping.h"
#include "testing/mapping_records.h"
#include "testing/random.h"
#include "testing/scene_mapping_reference.h"

namespace scene_resolution {

namespace {

using test::kInt32Max;
using test::kInt32Min;
using test::R;

// Tests the rect mapping three ways: a table of fixed rects with exact results, a million random
// inputs compared with test::Rect(), and rows of touching rects that must still touch on the host.
// The row test needs no expected rects, since it checks the pieces against one another and against
// the edges MapScenePixelEdge() gives. Both random tests count the outcomes they depend on and
// fail when these are too rare, so a generator that stops reaching them is noticed.
constexpr SceneSurfaceMapping kDlss{1280, 720, 853, 480};
constexpr SceneEdgeRounding kNearest = SceneEdgeRounding::Nearest;
constexpr SceneEdgeRounding kFloor = SceneEdgeRounding::Floor;
constexpr SceneEdgeRounding kCeil = SceneEdgeRounding::Ceil;
constexpr SceneEdgeRounding kPixelCenter = SceneEdgeRounding::PixelCenter;

// Edges are rounded one by one, so whether a thin rect survives depends on its position as well as
// its width. Columns scale by 853/1280, which puts edges 1, 2 and 3 at about 0.67, 1.33 and just
// under 2. Nearest gives 1, 1, 2 and loses column 1; Floor gives 0, 1, 1 and Ceil 1, 2, 2, and
// both lose column 2.
TEST(MapScenePixelRect, MapsEdgesOrRefuses) {
  struct Row {
    const char* name;
    SceneSurfaceMapping mapping;
    ScenePixelRect rect;
    SceneEdgeRounding rounding;
    // Empty when the mapping must refuse the rect, whatever the cause.
    std::optional<ScenePixelRect> want;
  };
  // The limit rows are exact. With guest 1 and host 16384, edge 131072 maps to 2^31, one too many,
  // while -131072 maps to -2^31, which still fits. For PixelCenter, -6700417 * 641 / 2 is -2^31 -
  // 1/2 and the half goes down, out of range; 16843009 * 255 / 2 is 2^31 - 1/2 and the half goes
  // down to 2^31 - 1, which fits.
  const Row rows[] = {
      {"whole surface", kDlss, R(0, 0, 1280, 720), kNearest, R(0, 0, 853, 480)},
      {"zero width", kDlss, R(10, 10, 10, 20), kNearest, std::nullopt},
      {"zero height", kDlss, R(10, 10, 20, 10), kNearest, std::nullopt},
      {"left beyond right", kDlss, R(50, 10, 20, 100), kNearest, std::nullopt},
      {"top beyond bottom", kDlss, R(10, 100, 50, 20), kNearest, std::nullopt},
      {"beyond the surface, nearest", kDlss, R(-100, -50, 1400, 800), kNearest,
       R(-67, -33, 933, 533)},
      {"beyond the surface, floor", kDlss, R(-100, -50, 1400, 800), kFloor,
       R(-67, -34, 932, 533)},
      {"beyond the surface, ceil", kDlss, R(-100, -50, 1400, 800), kCeil,
       R(-66, -33, 933, 534)},
      {"small, nearest", kDlss, R(10, 10, 20, 20), kNearest, R(7, 7, 13, 13)},
      {"small, floor", kDlss, R(10, 10, 20, 20), kFloor, R(6, 6, 13, 13)},
      {"small, ceil", kDlss, R(10, 10, 20, 20), kCeil, R(7, 7, 14, 14)},
      {"column 1, nearest collapses", kDlss, R(1, 0, 2, 720), kNearest,
       std::nullopt},
      {"column 1, floor", kDlss, R(1, 0, 2, 720), kFloor, R(0, 0, 1, 480)},
      {"column 1, ceil", kDlss, R(1, 0, 2, 720), kCeil, R(1, 0, 2, 480)},
      {"column 2, nearest", kDlss, R(2, 0, 3, 720), kNearest, R(1, 0, 2, 480)},
      {"column 2, floor collapses", kDlss, R(2, 0, 3, 720), kFloor,
       std::nullopt},
      {"column 2, ceil collapses", kDlss, R(2, 0, 3, 720), kCeil, std::nullopt},
      {"row collapses vertically", kDlss, R(0, 1, 1280, 2), kNearest,
       std::nullopt},
      {"collapses to nothing",
       {10000, 10000, 1, 1},
       R(0, 0, 1, 1),
       kNearest,
       std::nullopt},
      {"right just fits",
       {1, 1, 16384, 16384},
       R(0, 0, 131071, 1),
       kNearest,
       R(0, 0, 131071 * 16384, 16384)},
      {"right one beyond 2^31-1",
       {1, 1, 16384, 16384},
       R(0, 0, 131072, 1),
       kNearest,
       std::nullopt},
      {"bottom one beyond 2^31-1",
       {1, 1, 16384, 16384},
       R(0, 0, 1, 131072),
       kNearest,
       std::nullopt},
      {"left at -2^31",
       {1, 1, 16384, 16384},
       R(-131072, 0, 1, 1),
       kNearest,
       R(kInt32Min, 0, 16384, 16384)},
      {"left below -2^31",
       {1, 1, 16384, 16384},
       R(-131073, 0, 1, 1),
       kFloor,
       std::nullopt},
      {"whole 32-bit range at equal sizes",
       {7, 7, 7, 7},
       R(kInt32Min, kInt32Min, kInt32Max, kInt32Max),
       kFloor,
       R(kInt32Min, kInt32Min, kInt32Max, kInt32Max)},
      {"guest width 0",
       {0, 720, 853, 480},
       R(0, 0, 10, 10),
       kNearest,
       std::nullopt},
      {"host height 16385",
       {1280, 720, 853, 16385},
       R(0, 0, 10, 10),
       kNearest,
       std::nullopt},
      {"unknown rounding", kDlss, R(0, 0, 1280, 720),
       static_cast<SceneEdgeRounding>(4), std::nullopt},
      // Nearest widens a rect across zero by one; PixelCenter does not.
      {"across zero, nearest", kDlss, R(-640, 0, 640, 720), kNearest,
       R(-427, 0, 427, 480)},
      {"across zero, pixel centre", kDlss, R(-640, 0, 640, 720), kPixelCenter,
       R(-427, 0, 426, 480)},
      {"whole surface, pixel centre", kDlss, R(0, 0, 1280, 720), kPixelCenter,
       R(0, 0, 853, 480)},
      {"right half, pixel centre", kDlss, R(640, 360, 1280, 720), kPixelCenter,
       R(426, 240, 853, 480)},
      {"column 1, pixel centre collapses", kDlss, R(1, 0, 2, 720), kPixelCenter,
       std::nullopt},
      {"column 2, pixel centre", kDlss, R(2, 0, 3, 720), kPixelCenter,
       R(1, 0, 2, 480)},
      {"left at -2^31 - 1/2, pixel centre",
       {2, 2, 641, 641},
       R(-6700417, 0, 2, 2),
       kPixelCenter,
       std::nullopt},
      {"right at 2^31 - 1/2, pixel centre",
       {2, 2, 255, 255},
       R(0, 0, 16843009, 2),
       kPixelCenter,
       R(0, 0, kInt32Max, 255)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(MapScenePixelRect(row.mapping, row.rect, row.rounding), row.want);
    // The call without a rounding must agree with Nearest, so these rows also pin the default
    // argument.
    if (row.rounding == kNearest) {
      EXPECT_EQ(MapScenePixelRect(row.mapping, row.rect), row.want)
          << "default rounding";
    }
  }
}

// Draws an edge near either end of the 32-bit range, anywhere in it, within 2^18 of zero, or on
// and just around the guest surface. The 2^18 range straddles the overflow limit of the steepest
// mapping, 1 to 16384, where 2^17 is the first positive edge refused.
std::int32_t RandomEdge(test::Random& random, std::uint32_t guest) {
  switch (random.Between(0, 5)) {
    case 0:
      return random.Coordinate(kInt32Min, kInt32Min + 1000);
    case 1:
      return random.Coordinate(kInt32Max - 1000, kInt32Max);
    case 2:
      return static_cast<std::int32_t>(random.Bits32());
    case 3:
      return random.Coordinate(-(std::int64_t{1} << 18), std::int64_t{1} << 18);
    default:
      return random.Coordinate(-2, std::int64_t{guest} + 2);
  }
}

// Picks the right or bottom edge in relation to the left or top one already drawn, because
// independent draws would seldom give empty rects or rects a few pixels wide, the ones that
// collapse.
std::int32_t RandomFarEdge(test::Random& random, std::int32_t near,
                           std::uint32_t guest) {
  switch (random.Between(0, 3)) {
    case 0:
      return RandomEdge(random, guest);  // often inverted
    case 1:
      return near;  // empty
    default:
      // Adding up to 3 to an edge this close to the maximum would overflow a signed integer, so
      // the rect is left empty instead.
      return near > kInt32Max - 3 ? near
                                  : near + random.Coordinate(1, 3);  // thin
  }
}

TEST(MapScenePixelRect, MatchesExactReferenceOnRandomInputs) {
  test::Random random(0x2ec7);
  int mapped = 0;
  constexpr int kInputs = 1000000;
  for (int i = 0; i < kInputs; ++i) {
    const SceneSurfaceMapping mapping =
        test::RandomMapping(random, test::Dimensions::kSometimesInvalid);
    ScenePixelRect rect;
    rect.left = RandomEdge(random, mapping.guest_width);
    rect.top = RandomEdge(random, mapping.guest_height);
    rect.right = random.OneIn(3)
                     ? RandomFarEdge(random, rect.left, mapping.guest_width)
                     : RandomEdge(random, mapping.guest_width);
    rect.bottom = random.OneIn(3)
                      ? RandomFarEdge(random, rect.top, mapping.guest_height)
                      : RandomEdge(random, mapping.guest_height);
    // One input in a hundred takes its rounding from 32 random bits, which nearly always names no
    // mode and must be refused.
    const auto rounding = static_cast<SceneEdgeRounding>(
        random.OneIn(100) ? random.Bits32() : random.Size(0, 3));
    const auto want = test::Rect(mapping, rect, rounding);
    mapped += want ? 1 : 0;
    // Comparing the optionals checks refusals as well as values, and the assertion ends the test
    // at the first mismatch instead of repeating it over the remaining inputs.
    ASSERT_EQ(MapScenePixelRect(mapping, rect, rounding), want)
        << test::Describe(mapping) << " rect " << test::Describe(rect)
        << " rounding " << static_cast<std::uint32_t>(rounding);
  }
  // At least 50001 inputs must map; otherwise the comparison could pass with little more than
  // refusals matching refusals.
  EXPECT_GT(mapped, kInputs / 20);
}

// A row of guest rects that share their vertical edges, cut at random
// points of [start, end), maps to host rects that share theirs: the host
// span from the first mapped edge to the last is covered with no gap and no
// overlap. A rect that collapses covers nothing, and its neighbours meet.
TEST(MapScenePixelRect, AdjacentRectsTileTheHostSpan) {
  test::Random random(0x7113);
  std::vector<std::int32_t> cuts;
  int rows_with_collapse = 0;
  constexpr int kRows = 20000;
  for (int row = 0; row < kRows; ++row) {
    SceneSurfaceMapping mapping{random.Size(1, 16384), random.Size(1, 16384),
                                random.Size(1, 16384), random.Size(1, 16384)};
    // Half the rows use a mapping that shrinks to about two thirds, under which roughly one in
    // three pieces a single pixel wide collapses.
    if (random.OneIn(2)) {
      mapping = {1280, 720, 853, 480};
    }
    const auto rounding = static_cast<SceneEdgeRounding>(random.Size(0, 3));
    // A start on either side of zero lets a row cross it, where rounding by magnitude and sign
    // could open a gap. The width is widened before it is negated, as an unsigned negation would
    // wrap.
    const std::int32_t start = random.Coordinate(
        -std::int64_t{mapping.guest_width}, std::int64_t{mapping.guest_width});
    cuts.assign(1, start);
    const auto pieces = random.Between(1, 40);
    for (std::int64_t i = 0; i < pieces; ++i) {
      // Each step is at least 1, so no guest piece is empty and a refusal below can only mean a
      // collapse on the host.
      cuts.push_back(cuts.back() +
                     random.Coordinate(1, random.OneIn(2) ? 3 : 200));
    }
    const std::int32_t top = random.Coordinate(-50, 50);
    const std::int32_t bottom = top + random.Coordinate(1, 800);
    const auto host_start = MapScenePixelEdge(start, mapping.guest_width,
                                              mapping.host_width, rounding);
    const auto host_end = MapScenePixelEdge(cuts.back(), mapping.guest_width,
                                            mapping.host_width, rounding);
    // These edges fit in 32 bits for every size drawn: the last cut is at most 40 * 200 = 8000
    // past the start, which even a 1 to 16384 mapping takes to about 131 million.
    ASSERT_TRUE(host_start && host_end);
    const auto host_top = MapScenePixelEdge(top, mapping.guest_height,
                                            mapping.host_height, rounding);
    const auto host_bottom = MapScenePixelEdge(bottom, mapping.guest_height,
                                               mapping.host_height, rounding);
    ASSERT_TRUE(host_top && host_bottom);

    // The host column up to which the pieces so far reach. With Nearest at 853/1280, cuts 0, 1, 2,
    // 3 map to 0, 1, 1, 2: the first piece moves this to 1, the second collapses, and the third
    // must start at 1 and moves it to 2.
    std::int32_t covered_to = *host_start;
    bool collapsed = false;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
      const auto host = MapScenePixelRect(
          mapping, R(cuts[i], top, cuts[i + 1], bottom), rounding);
      // A collapsed piece leaves covered_to alone: when only its width is lost, both its edges map
      // to that column, so the next piece must begin there.
      if (!host) {
        collapsed = true;
        continue;
      }
      ASSERT_EQ(host->left, covered_to) << "gap or overlap before piece " << i;
      ASSERT_EQ(host->top, *host_top);
      ASSERT_EQ(host->bottom, *host_bottom);
      covered_to = host->right;
    }
    // When the row collapses vertically every piece is refused.
    ASSERT_EQ(covered_to, *host_top < *host_bottom ? *host_end : *host_start);
    rows_with_collapse += collapsed ? 1 : 0;
  }
  // More than 1000 rows must contain a collapse, or the case of neighbours meeting across a lost
  // piece would be barely exercised.
  EXPECT_GT(rows_with_collapse, kRows / 20);
}

}  // namespace
}  // namespace scene_resolution

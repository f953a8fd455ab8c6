// SPDX-License-Identifier: MIT

#include <algorithm>
#include <cstdint>
#include <optional>

#include <gtest/gtest.h>

#include "scene_mapping/scene_mapping.h"
#include "testing/mapping_records.h"
#include "testing/random.h"
#include "testing/scene_mapping_reference.h"

namespace scene_resolution {
namespace {

using test::kInt32Max;
using test::kInt32Min;
using test::Plan;
using test::R;

// Checks PlanScenePixelCopy, which turns a copy between two guest surfaces into host pixels or
// refuses it. A table fixes chosen cases by hand; then a million generated requests are compared
// with a reference result, and those that yield a plan are also checked for bounds and for
// agreement with MapScenePixelRect. For each request RandomPair draws two mappings through
// RandomAxis, and RandomSpan then draws the edges for one axis at a time, using the guest step
// stored with the pair to hit exact host coordinates often enough.
constexpr SceneSurfaceMapping kDlss{1280, 720, 853, 480};
constexpr SceneSurfaceMapping kIdentity{1280, 720, 1280, 720};

TEST(PlanScenePixelCopy, PlansExactCopiesAndRefusesTheRest) {
  struct Row {
    const char* name;
    SceneSurfaceMapping source_mapping;
    SceneSurfaceMapping dest_mapping;
    // In guest pixels, with right and bottom exclusive: a right edge of 1280 is still inside a
    // surface 1280 wide.
    ScenePixelRect rect;
    std::int32_t dest_x;
    std::int32_t dest_y;
    // In host pixels; empty where the copy must be refused.
    std::optional<ScenePixelCopyPlan> want;
  };
  // Edges round to the nearest host pixel, so equal guest sizes can differ on the host. At 1280 to
  // 853, guest 0 to 2 becomes host 0 to 1, but 2 to 4 becomes 1 to 3, and that copy is refused.
  // Guest 1 to 2 becomes 1 to 1, which is empty and refused too. At the far corner 1180 becomes
  // 786 and 1280 becomes 853, a width of 67 that matches 0 to 100 becoming 0 to 67.
  const Row rows[] = {
      {"whole surface", kDlss, kDlss, R(0, 0, 1280, 720), 0, 0,
       Plan(R(0, 0, 853, 480), 0, 0)},
      {"footprints one pixel apart", kDlss, kDlss, R(0, 0, 2, 2), 2, 2,
       std::nullopt},
      {"one host pixel", kDlss, kDlss, R(0, 0, 2, 2), 0, 0,
       Plan(R(0, 0, 1, 1), 0, 0)},
      {"different scales", kDlss, kIdentity, R(0, 0, 640, 360), 0, 0,
       std::nullopt},
      {"different scales, other way", kIdentity, kDlss, R(0, 0, 640, 360), 0, 0,
       std::nullopt},
      {"same scale, different sizes",
       {1280, 720, 640, 360},
       {640, 360, 320, 180},
       R(0, 0, 640, 360),
       0,
       0,
       Plan(R(0, 0, 320, 180), 0, 0)},
      {"right at the guest width", kDlss, kDlss, R(0, 0, 1280, 100), 0, 0,
       Plan(R(0, 0, 853, 67), 0, 0)},
      {"right beyond the guest width", kDlss, kDlss, R(0, 0, 1281, 720), 0, 0,
       std::nullopt},
      {"bottom beyond the guest height", kDlss, kDlss, R(0, 0, 10, 721), 0, 0,
       std::nullopt},
      {"negative left", kDlss, kDlss, R(-1, 0, 100, 100), 0, 0, std::nullopt},
      {"negative top", kDlss, kDlss, R(0, -1, 100, 100), 0, 0, std::nullopt},
      {"footprint beyond the width", kDlss, kDlss, R(0, 0, 100, 100), 1200, 0,
       std::nullopt},
      {"footprint beyond the height", kDlss, kDlss, R(0, 0, 100, 100), 0, 621,
       std::nullopt},
      {"footprint ends at the far corner", kDlss, kDlss, R(0, 0, 100, 100),
       1180, 620, Plan(R(0, 0, 67, 67), 786, 413)},
      {"negative dest_x", kDlss, kDlss, R(0, 0, 100, 100), -1, 0, std::nullopt},
      {"negative dest_y", kDlss, kDlss, R(0, 0, 100, 100), 0, -5, std::nullopt},
      {"empty", kDlss, kDlss, R(10, 10, 10, 20), 0, 0, std::nullopt},
      {"inverted", kDlss, kDlss, R(20, 10, 10, 20), 0, 0, std::nullopt},
      {"source collapses", kDlss, kDlss, R(1, 0, 2, 1), 0, 0, std::nullopt},
      {"source collapses vertically", kDlss, kDlss, R(0, 1, 10, 2), 0, 0,
       std::nullopt},
      {"destination collapses", kDlss, kDlss, R(0, 0, 1, 1), 1, 0,
       std::nullopt},
      {"identity", kIdentity, kIdentity, R(5, 6, 17, 19), 3, 4,
       Plan(R(5, 6, 17, 19), 3, 4)},
      {"enlarging",
       {640, 360, 1280, 720},
       {640, 360, 1280, 720},
       R(1, 1, 2, 2),
       3,
       3,
       Plan(R(2, 2, 4, 4), 6, 6)},
      {"invalid source mapping",
       {0, 720, 853, 480},
       kDlss,
       R(0, 0, 10, 10),
       0,
       0,
       std::nullopt},
      {"invalid destination mapping",
       kDlss,
       {1280, 720, 853, 16385},
       R(0, 0, 10, 10),
       0,
       0,
       std::nullopt},
      {"both invalid and alike",
       {0, 0, 0, 0},
       {0, 0, 0, 0},
       R(0, 0, 1, 1),
       0,
       0,
       std::nullopt},
      {"extreme rect", kIdentity, kIdentity,
       R(kInt32Min, kInt32Min, kInt32Max, kInt32Max), 0, 0, std::nullopt},
      {"extreme destination", kIdentity, kIdentity, R(0, 0, 1280, 720),
       kInt32Max, kInt32Max, std::nullopt},
      {"extreme destination, 1 wide", kIdentity, kIdentity, R(0, 0, 1, 1),
       kInt32Max, 0, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(PlanScenePixelCopy(row.source_mapping, row.dest_mapping, row.rect,
                                 row.dest_x, row.dest_y),
              row.want);
  }
  // One object as both mappings.
  EXPECT_EQ(PlanScenePixelCopy(kDlss, kDlss, R(0, 0, 1280, 720), 0, 0),
            Plan(R(0, 0, 853, 480), 0, 0));
}

// A pair of mappings of one scale on each axis, in lowest terms or not.
struct MappingPair {
  SceneSurfaceMapping source;
  SceneSurfaceMapping dest;
  // A multiple of the step maps to a whole host coordinate without rounding. RandomPair may change
  // a mapping afterwards, and the step is then not adjusted.
  std::uint32_t guest_step_x;  // guest pixels per exact host step
  std::uint32_t guest_step_y;
};

// Draws one ratio and scales it by two separate factors, so both surfaces share a scale but
// usually not a size. With 3 : 2 and the factors 5 and 8, the source is 15 to 10, the destination
// 24 to 16, and the step 3.
void RandomAxis(test::Random& random, std::uint32_t& source_guest,
                std::uint32_t& source_host, std::uint32_t& dest_guest,
                std::uint32_t& dest_host, std::uint32_t& guest_step) {
  // guest : host = b : a, in lowest terms or not.
  static constexpr std::uint32_t kRatios[][2] = {
      {1280, 853}, {3, 2},       {2, 3}, {1, 1},
      {4, 3},      {1079, 1920}, {2, 1}, {1, 2}};
  std::uint32_t b = 0;
  std::uint32_t a = 0;
  if (random.OneIn(4)) {
    b = random.Size(1, 300);
    a = random.Size(1, 300);
  } else {
    // The upper bound is the last index of kRatios and must follow when a ratio is added or
    // removed.
    const auto& ratio = kRatios[random.Between(0, 7)];
    b = ratio[0];
    a = ratio[1];
  }
  // The largest factor that keeps both the guest and the host size within the maximum, hence the
  // larger of the two terms. A ratio with a term above the maximum would give 0 and leave no
  // factor to draw.
  const std::uint32_t limit = kMaxSceneSurfaceDimension / std::max(a, b);
  source_guest = b * random.Size(1, std::min<std::uint32_t>(limit, 8));
  // The guest size is a multiple of b, so the division gives back the factor exactly: 3840 / 1280
  // is 3, and the host size is 3 * 853 = 2559.
  source_host = a * (source_guest / b);
  dest_guest = b * random.Size(1, std::min<std::uint32_t>(limit, 8));
  dest_host = a * (dest_guest / b);
  guest_step = b;
}

MappingPair RandomPair(test::Random& random) {
  MappingPair pair{};
  // The axes are drawn separately, so a pair usually scales x and y differently.
  RandomAxis(random, pair.source.guest_width, pair.source.host_width,
             pair.dest.guest_width, pair.dest.host_width, pair.guest_step_x);
  RandomAxis(random, pair.source.guest_height, pair.source.host_height,
             pair.dest.guest_height, pair.dest.host_height, pair.guest_step_y);
  // Three of the twenty values disturb or replace part of the pair; the others keep two surfaces
  // of one scale.
  switch (random.Between(0, 19)) {
    case 0:
      pair.dest.host_width += 1;  // a different scale, or out of range
      break;
    case 1:
      // Zero or an arbitrary 32-bit height, which is why RandomSpan caps the guest sizes before
      // using them.
      pair.source.guest_height = random.OneIn(2) ? 0 : random.Bits32();
      break;
    case 2:
      pair.dest = pair.source;
      break;
    default:
      break;
  }
  return pair;
}

// A near edge and a length for one axis: mostly inside the surfaces, often
// on whole host steps so that the footprints match, sometimes anywhere.
void RandomSpan(test::Random& random, std::uint32_t source_guest,
                std::uint32_t dest_guest, std::uint32_t step,
                std::int32_t& near, std::int32_t& far, std::int32_t& dest) {
  // A mapping made invalid on purpose may have any guest size here.
  const std::int64_t source_size =
      std::min(source_guest, kMaxSceneSurfaceDimension);
  const std::int64_t dest_size =
      std::min(dest_guest, kMaxSceneSurfaceDimension);
  // A length up to the smaller size fits in both surfaces.
  const std::int64_t small = std::min(source_size, dest_size);
  // When not even one step fits, for example with a guest height of 0, the other cases could be
  // left with an empty range to draw from, so the unrestricted case is taken.
  switch (small < step ? 0 : random.Between(0, 9)) {
    case 0:
      // Any bit pattern: negative, inverted, or so large that adding the length to the destination
      // would overflow 32 bits.
      near = static_cast<std::int32_t>(random.Bits32());
      far = static_cast<std::int32_t>(random.Bits32());
      dest = static_cast<std::int32_t>(random.Bits32());
      return;
    case 1: {
      // Near the borders, slightly outside included. The two edges are drawn independently, so the
      // span may be empty or inverted.
      near = random.Coordinate(-2, source_size);
      far = random.Coordinate(-2, source_size + 2);
      dest = random.Coordinate(-2, dest_size + 2);
      return;
    }
    case 2:
    case 3: {
      // Inside both surfaces by construction, yet still refused when rounding gives source and
      // footprint different host sizes.
      const std::int64_t length = random.Between(1, small);
      near = random.Coordinate(0, source_size - length);
      far = static_cast<std::int32_t>(near + length);
      dest = random.Coordinate(0, dest_size - length);
      return;
    }
    default: {
      // On whole steps: every edge maps to an exact host coordinate.
      const std::int64_t steps = small / step;
      // With 3 : 2, a source of 15 and a destination of 24, five steps fit. A length of 6 from 9
      // to 15 maps to 6 to 10, and a destination of 18 to 24 maps to 12 to 16: both are 4 wide.
      const std::int64_t length = step * random.Between(1, steps);
      // The division gives the last whole step from which the length still ends inside the
      // surface.
      near = static_cast<std::int32_t>(
          step * random.Between(0, (source_size - length) / step));
      far = static_cast<std::int32_t>(near + length);
      dest = static_cast<std::int32_t>(
          step * random.Between(0, (dest_size - length) / step));
      return;
    }
  }
}

TEST(PlanScenePixelCopy, MatchesReferenceAndKeepsItsPromisesOnRandomRequests) {
  test::Random random(0xc0b1);
  int planned = 0;
  constexpr int kRequests = 1000000;
  for (int i = 0; i < kRequests; ++i) {
    const MappingPair pair = RandomPair(random);
    ScenePixelRect rect;
    std::int32_t dest_x = 0;
    std::int32_t dest_y = 0;
    RandomSpan(random, pair.source.guest_width, pair.dest.guest_width,
               pair.guest_step_x, rect.left, rect.right, dest_x);
    RandomSpan(random, pair.source.guest_height, pair.dest.guest_height,
               pair.guest_step_y, rect.top, rect.bottom, dest_y);
    const SceneSurfaceMapping& src = pair.source;
    const SceneSurfaceMapping& dst = pair.dest;
    const auto plan = PlanScenePixelCopy(src, dst, rect, dest_x, dest_y);
    // Called only when an assertion fails, since the streamed part is not evaluated otherwise; a
    // passing run builds no text.
    const auto trace = [&] {
      return testing::Message()
             << test::Describe(src) << " to " << test::Describe(dst)
             << ", rect " << test::Describe(rect) << " to (" << dest_x << ", "
             << dest_y << ")";
    };
    ASSERT_EQ(plan, test::CopyPlan(src, dst, rect, dest_x, dest_y)) << trace();
    // A refusal has nothing more to check. The skip also protects the footprint below, whose
    // 32-bit sums could overflow for the extreme requests but not for one that was planned.
    if (!plan) {
      continue;
    }
    ++planned;
    const ScenePixelRect& s = plan->source;
    // Widened before subtracting, so that a wrong plan with extreme edges fails the checks and
    // does not overflow.
    const std::int64_t width = std::int64_t{s.right} - s.left;
    const std::int64_t height = std::int64_t{s.bottom} - s.top;
    // The host sizes are unsigned; widening them keeps the comparison signed, so a negative edge
    // cannot pass as a large number.
    ASSERT_TRUE(0 <= s.left && s.left < s.right &&
                s.right <= std::int64_t{src.host_width})
        << trace();
    ASSERT_TRUE(0 <= s.top && s.top < s.bottom &&
                s.bottom <= std::int64_t{src.host_height})
        << trace();
    ASSERT_TRUE(0 <= plan->dest_x &&
                plan->dest_x + width <= std::int64_t{dst.host_width})
        << trace();
    ASSERT_TRUE(0 <= plan->dest_y &&
                plan->dest_y + height <= std::int64_t{dst.host_height})
        << trace();
    // The plan is the rect mapping of the source and of the footprint, and
    // the two have one size.
    const ScenePixelRect footprint{.left = dest_x,
                                   .top = dest_y,
                                   .right = dest_x + (rect.right - rect.left),
                                   .bottom = dest_y + (rect.bottom - rect.top)};
    // An empty result compares unequal to the rectangle, so this also requires that the mapping
    // succeeds.
    ASSERT_EQ(MapScenePixelRect(src, rect), s) << trace();
    const auto host_footprint = MapScenePixelRect(dst, footprint);
    ASSERT_TRUE(host_footprint.has_value()) << trace();
    ASSERT_EQ(host_footprint->left, plan->dest_x) << trace();
    ASSERT_EQ(host_footprint->top, plan->dest_y) << trace();
    ASSERT_EQ(host_footprint->right - host_footprint->left, width) << trace();
    ASSERT_EQ(host_footprint->bottom - host_footprint->top, height) << trace();
  }
  // Guards the generators: between 250000 and 750000 requests must yield a plan, so that neither
  // planning nor refusing goes nearly untested after a change to the draws.
  EXPECT_GT(planned, kRequests / 4);
  EXPECT_LT(planned, kRequests * 3 / 4);
}

}  // namespace
}  // namespace scene_resolution

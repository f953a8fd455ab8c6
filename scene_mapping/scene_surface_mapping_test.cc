// SPDX-License-Identifier: MIT

#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "scene_mapping/scene_mapping.h"
#include "testing/random.h"
#include "testing/scene_mapping_reference.h"

namespace scene_resolution {
namespace {

// Tests which surface mappings are valid and when two of them have the same pixel scale.
// Hand-written rows fix the bounds and the exactness of the comparison; a random run then compares
// the answer with a separate reference on pairs built to agree about half the time. The mapping
// declared here is the ordinary valid case, with a ratio that differs between the axes: 1280 / 853
// against 720 / 480.
constexpr SceneSurfaceMapping kDlss{1280, 720, 853, 480};
constexpr std::uint32_t kUint32Max = std::numeric_limits<std::uint32_t>::max();

// Most refused rows put a single field out of range and leave the other three valid, so each row
// shows that its own field is checked.
TEST(ValidSceneSurfaceMapping, AcceptsEveryDimensionFromOneTo16384Only) {
  struct Row {
    const char* name;
    SceneSurfaceMapping mapping;
    bool want;
  };
  const Row rows[] = {
      {"1280x720 on 853x480", kDlss, true},
      {"all 1", {1, 1, 1, 1}, true},
      {"all 16384", {16384, 16384, 16384, 16384}, true},
      {"guest_width 0", {0, 720, 853, 480}, false},
      {"guest_height 0", {1280, 0, 853, 480}, false},
      {"host_width 0", {1280, 720, 0, 480}, false},
      {"host_height 0", {1280, 720, 853, 0}, false},
      {"guest_width 16385", {16385, 720, 853, 480}, false},
      {"guest_height 16385", {1280, 16385, 853, 480}, false},
      {"host_width 16385", {1280, 720, 16385, 480}, false},
      {"host_height 20000", {1280, 720, 853, 20000}, false},
      {"guest_width 2^32-1", {kUint32Max, 720, 853, 480}, false},
      {"host_height 2^32-1", {1280, 720, 853, kUint32Max}, false},
      {"all 0", {0, 0, 0, 0}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ValidSceneSurfaceMapping(row.mapping), row.want);
  }
}

// Expected answers follow from cross products: 1280 on 640 and 2560 on 1280 match because 640 *
// 2560 and 1280 * 1280 are both 1638400. Both mappings must also be valid, so even two identical
// invalid ones do not match.
TEST(SameScenePixelScale, ComparesBothAxesAsExactRationals) {
  struct Row {
    const char* name;
    SceneSurfaceMapping lhs;
    SceneSurfaceMapping rhs;
    bool want;
  };
  const Row rows[] = {
      {"a copy", kDlss, kDlss, true},
      {"half at two sizes",
       {1280, 720, 640, 360},
       {2560, 1440, 1280, 720},
       true},
      {"not in lowest terms", {3, 3, 2, 2}, {6, 6, 4, 4}, true},
      {"different ratios", kDlss, {1280, 720, 640, 360}, false},
      {"only the vertical differs",
       {1280, 720, 640, 360},
       {1280, 720, 640, 400},
       false},
      {"only the horizontal differs",
       {1280, 720, 640, 360},
       {1280, 720, 641, 360},
       false},
      {"invalid other", kDlss, {0, 0, 0, 0}, false},
      {"invalid self", {0, 0, 0, 0}, {0, 0, 0, 0}, false},
      {"one dimension above the limit",
       {16385, 720, 16385, 720},
       {16385, 720, 16385, 720},
       false},
      // Equal as floats (16383/16384 and 16382/16383 round to one float),
      // different as rationals.
      {"ratios one float apart",
       {16384, 1, 16383, 1},
       {16383, 1, 16382, 1},
       false},
      {"largest products",
       {16384, 16384, 16383, 16383},
       {16384, 16384, 16383, 16383},
       true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(SameScenePixelScale(row.lhs, row.rhs), row.want);
    // The swapped call shows that the result does not depend on the argument order.
    EXPECT_EQ(SameScenePixelScale(row.rhs, row.lhs), row.want);
  }
  // Guards the premise of the row above that is equal in floats: if these two quotients differed
  // as floats, that row would pass with a float comparison too.
  EXPECT_EQ(16383.0f / 16384.0f, 16382.0f / 16383.0f)
      << "the float-equal row no longer separates exact from float scales";
}

// Pairs are drawn so that about half share a scale: one reduced ratio per
// axis, scaled by independent factors, with a nudge on some of them.
TEST(SameScenePixelScale, AgreesWithReducedFractionsOnRandomPairs) {
  test::Random random(0x5ca1e);
  int same = 0;
  constexpr int kPairs = 200000;
  for (int i = 0; i < kPairs; ++i) {
    // Gives both mappings the same ratio on one axis by scaling one guest and host pair with two
    // factors. A product can reach 128 * 129 = 16512, above the limit of 16384, so refused
    // mappings occur as well.
    const auto axis = [&random](std::uint32_t factor_a, std::uint32_t factor_b,
                                std::uint32_t& guest_a, std::uint32_t& host_a,
                                std::uint32_t& guest_b, std::uint32_t& host_b) {
      const std::uint32_t guest = random.Size(1, 128);
      const std::uint32_t host = random.Size(1, 128);
      guest_a = guest * factor_a;
      host_a = host * factor_a;
      guest_b = guest * factor_b;
      host_b = host * factor_b;
      // One host pixel more or less always breaks the shared ratio; 0u - 1u wraps, so adding it
      // subtracts one.
      if (random.OneIn(4)) {
        host_b += random.OneIn(2) ? 1u : 0u - 1u;  // 0 or 16385 stays invalid
      }
    };
    SceneSurfaceMapping a{};
    SceneSurfaceMapping b{};
    axis(random.Size(1, 129), random.Size(1, 129), a.guest_width, a.host_width,
         b.guest_width, b.host_width);
    axis(random.Size(1, 129), random.Size(1, 129), a.guest_height,
         a.host_height, b.guest_height, b.host_height);
    // Any 32-bit value may come up here, so sizes far above the limit are tried too.
    if (random.OneIn(50)) {
      a.guest_width = random.Bits32();
    }
    const bool want = test::SameScale(a, b);
    same += want ? 1 : 0;
    ASSERT_EQ(SameScenePixelScale(a, b), want)
        << test::Describe(a) << " vs " << test::Describe(b);
  }
  // Both axes escape the nudge in about 3/4 * 3/4 = 9/16 of the pairs, which lies between these
  // bounds. Without them, a run with almost only one answer would prove little.
  EXPECT_GT(same, kPairs / 4);
  EXPECT_LT(same, kPairs * 3 / 4);
}

}  // namespace
}  // namespace scene_resolution

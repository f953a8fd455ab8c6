// SPDX-License-Identifier: MIT

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "scene_mapping/scene_mapping.h"
#include "testing/random.h"
#include "testing/scene_mapping_reference.h"

namespace scene_resolution {
namespace {

using test::Describe;
using test::SameBits;

// Tests the two ways of carrying a guest viewport to host pixels: scaling its origin and size as
// floats, and snapping its edges to whole host pixels. Each has a table of cases with results
// given bit for bit, then a long random run against a reference from the test library. Further
// tests probe the float overflow boundary and tie the snapped result to the integer rectangle
// mapping. The random runs count how often they reach an interesting outcome, so that a generator
// yielding only refusals would fail instead of passing unnoticed.
constexpr SceneSurfaceMapping kDlss{1280, 720, 853, 480};
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kLargest = std::numeric_limits<float>::max();
const float kQuietNan = std::numeric_limits<float>::quiet_NaN();
// Made from its bit pattern: all exponent bits set, the top mantissa bit clear and the rest not
// zero. That is a signalling NaN; with a zero mantissa it would be infinity.
const float kSignallingNan = std::bit_cast<float>(0x7f800001u);
// The sign bit is set as well, so a test for NaN that looks only at patterns above positive
// infinity, without masking the sign, would treat this one differently.
const float kNegativeNan = std::bit_cast<float>(0xffc00000u);
const float kSmallestSubnormal = std::numeric_limits<float>::denorm_min();
// 0x1.ffffffp+127: halfway between the largest float and 2^128.
constexpr double kOverflowBoundary = 0x1.ffffffp+127;

// Builds the text for a failed assertion. It is streamed after the assertion macro, which
// evaluates it only on failure, so the long random loops do not pay for the strings.
std::string Mismatch(const SceneSurfaceMapping& mapping,
                     const SceneViewport& viewport,
                     const std::optional<SceneViewport>& got,
                     const std::optional<SceneViewport>& want) {
  return "mapping " + Describe(mapping) + "\nviewport " + Describe(viewport) +
         "\ngot " + Describe(got) + "\nwant " + Describe(want);
}

// Covers the whole guest surface of kDlss with the full depth range, so it is accepted as it
// stands and makes a neutral start for rows that change one thing.
SceneViewport Full() { return {0.0f, 0.0f, 1280.0f, 720.0f, 0.0f, 1.0f}; }

// Hands a fresh copy of the full viewport to `change` by reference. As the other fields stay
// valid, a refusal in such a row can come only from the fields it changed.
template <typename Change>
SceneViewport FullWith(Change change) {
  SceneViewport v = Full();
  change(v);
  return v;
}

// The comparison is by bits, so +0 and -0 count as different. In the sub viewport row, x is 100 *
// 853 / 1280 = 66.640625 and the width is 640 * 853 / 1280 = 426.5: nothing is rounded to whole
// pixels here.
TEST(MapScenePixelViewport, MapsOrRefusesBitForBit) {
  struct Row {
    const char* name;
    SceneSurfaceMapping mapping;
    SceneViewport viewport;
    std::optional<SceneViewport> want;
  };
  const Row rows[] = {
      {"whole surface", kDlss, Full(), SceneViewport{0, 0, 853, 480, 0, 1}},
      {"sub viewport",
       kDlss,
       {100, 50, 640, 360, 0.125f, 0.875f},
       SceneViewport{66.640625f, 33.33333206176758f, 426.5f, 240, 0.125f,
                     0.875f}},
      {"irregular 1079x607 on 1920x1080",
       {1079, 607, 1920, 1080},
       {0, 0, 1079, 607, 0, 1},
       SceneViewport{0, 0, 1920, 1080, 0, 1}},
      {"x -0 becomes +0", kDlss, FullWith([](auto& v) { v.x = -0.0f; }),
       SceneViewport{0, 0, 853, 480, 0, 1}},
      {"y -0 becomes +0", kDlss, FullWith([](auto& v) { v.y = -0.0f; }),
       SceneViewport{0, 0, 853, 480, 0, 1}},
      {"x minus the guest width", kDlss, FullWith([](auto& v) { v.x = -1280; }),
       SceneViewport{-853, 0, 853, 480, 0, 1}},
      {"origin beyond the surface is not clamped", kDlss, FullWith([](auto& v) {
         // Twice the guest width gives 2560 * 853 / 1280 = 1706, and minus twice the height gives
         // -1440 * 480 / 720 = -960. Such a viewport lies wholly outside the surface and is still
         // mapped.
         v.x = 2560;
         v.y = -1440;
       }),
       SceneViewport{1706, -960, 853, 480, 0, 1}},
      {"empty depth range", kDlss, FullWith([](auto& v) {
         // Equal depths are accepted, because the check asks only that the minimum is not above
         // the maximum.
         v.min_depth = 0.5f;
         v.max_depth = 0.5f;
       }),
       SceneViewport{0, 0, 853, 480, 0.5f, 0.5f}},
      {"min_depth -0 kept", kDlss,
       FullWith([](auto& v) { v.min_depth = -0.0f; }),
       SceneViewport{0, 0, 853, 480, -0.0f, 1}},
      {"depth at 1", kDlss, FullWith([](auto& v) {
         // The upper bound is inclusive for both depths.
         v.min_depth = 1;
         v.max_depth = 1;
       }),
       SceneViewport{0, 0, 853, 480, 1, 1}},
      {"subnormal depth kept", kDlss,
       FullWith([](auto& v) { v.min_depth = kSmallestSubnormal; }),
       SceneViewport{0, 0, 853, 480, kSmallestSubnormal, 1}},
      {"x NaN", kDlss, FullWith([](auto& v) { v.x = kQuietNan; }),
       std::nullopt},
      {"width NaN", kDlss, FullWith([](auto& v) { v.width = kQuietNan; }),
       std::nullopt},
      {"min_depth NaN", kDlss,
       FullWith([](auto& v) { v.min_depth = kQuietNan; }), std::nullopt},
      {"max_depth signalling NaN", kDlss,
       FullWith([](auto& v) { v.max_depth = kSignallingNan; }), std::nullopt},
      {"height negative NaN", kDlss,
       FullWith([](auto& v) { v.height = kNegativeNan; }), std::nullopt},
      {"y +infinity", kDlss, FullWith([](auto& v) { v.y = kInf; }),
       std::nullopt},
      {"height -infinity", kDlss, FullWith([](auto& v) { v.height = -kInf; }),
       std::nullopt},
      {"width 0", kDlss, FullWith([](auto& v) { v.width = 0; }), std::nullopt},
      {"width -0", kDlss, FullWith([](auto& v) { v.width = -0.0f; }),
       std::nullopt},
      {"height -10", kDlss, FullWith([](auto& v) { v.height = -10; }),
       std::nullopt},
      {"reversed depth", kDlss, FullWith([](auto& v) {
         // Both values lie within 0 to 1, so only their order can cause the refusal.
         v.min_depth = 0.8f;
         v.max_depth = 0.2f;
       }),
       std::nullopt},
      {"min_depth -0.01", kDlss,
       FullWith([](auto& v) { v.min_depth = -0.01f; }), std::nullopt},
      {"max_depth 1.01", kDlss, FullWith([](auto& v) { v.max_depth = 1.01f; }),
       std::nullopt},
      {"min_depth negative subnormal", kDlss,
       FullWith([](auto& v) { v.min_depth = -kSmallestSubnormal; }),
       std::nullopt},
      {"x overflows",
       {1, 1, 16384, 16384},
       {3.0e38f, 0, 1, 1, 0, 1},
       std::nullopt},
      {"height overflows",
       {1, 1, 16384, 16384},
       {0, 0, 2, 3.0e38f, 0, 1},
       std::nullopt},
      {"width underflows to 0",
       {16384, 16384, 1, 1},
       {0, 0, kSmallestSubnormal, 1, 0, 1},
       std::nullopt},
      // 2^-150 is a tie between 0 and the smallest subnormal: to even, 0.
      {"width halves to a tie with 0",
       {2, 2, 1, 1},
       {0, 0, kSmallestSubnormal, 1, 0, 1},
       std::nullopt},
      // 1.5 and 2.5 quanta are ties: both go to 2 quanta.
      {"subnormal tie up to even",
       {2, 2, 1, 1},
       {0, 0, 3 * kSmallestSubnormal, 1, 0, 1},
       SceneViewport{0, 0, 2 * kSmallestSubnormal, 0.5f, 0, 1}},
      {"subnormal tie down to even",
       {2, 2, 1, 1},
       {0, 0, 5 * kSmallestSubnormal, 1, 0, 1},
       SceneViewport{0, 0, 2 * kSmallestSubnormal, 0.5f, 0, 1}},
      {"tiny origin may vanish",
       {16384, 16384, 1, 1},
       {kSmallestSubnormal, -kSmallestSubnormal, 16384, 16384, 0, 1},
       SceneViewport{0, -0.0f, 1, 1, 0, 1}},
      {"full size at the limits",
       {16384, 1, 1, 16384},
       {0, 0, 16384, 1, 0, 1},
       SceneViewport{0, 0, 1, 16384, 0, 1}},
      // x * 15 / 3 is exact in double and lies halfway between two floats:
      // the even one, not the one a quotient rounded first would give
      // (0x1.e4a262p+5).
      {"a tie between two floats goes to the even one",
       {3, 1, 15, 1},
       {0x1.83b51cp+3f, 0, 3, 1, 0, 1},
       SceneViewport{0x1.e4a264p+5f, 0, 15, 1, 0, 1}},
      // Here the even float is the smaller one; away from zero is 0x1.486d72p+5.
      {"a tie goes to the even float below",
       {3, 1, 15, 1},
       {0x1.06bdf4p+3f, 0, 3, 1, 0, 1},
       SceneViewport{0x1.486d70p+5f, 0, 15, 1, 0, 1}},
      {"guest width 0", {0, 720, 853, 480}, Full(), std::nullopt},
      {"host height 16385", {1280, 720, 853, 16385}, Full(), std::nullopt},
      {"guest height 2^32-1",
       {1280, 0xffffffffu, 853, 480},
       Full(),
       std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto got = MapScenePixelViewport(row.mapping, row.viewport);
    EXPECT_TRUE(SameBits(got, row.want))
        << "got " << Describe(got) << "\nwant " << Describe(row.want);
  }
}

// The overflow of the float rounding sits exactly halfway between the
// largest float and 2^128: from there up the result is infinite (the tie
// goes to the even significand, 2^128), below it the largest float.
TEST(MapScenePixelViewport, OverflowsExactlyFromHalfwayAboveTheLargestFloat) {
  // 2^25 - 1 = 31 * 1082401, so x * 31 / 1 is exactly the boundary.
  const float at_boundary_over_31 = std::ldexp(1082401.0f, 103);
  // Checks the construction itself: 1082401 * 2^103 * 31 is (2^25 - 1) * 2^103 = 2^128 - 2^103.
  // The factor 1082401 is below 2^24 and therefore exact as a float, and the product needs 25
  // bits, which a double holds.
  ASSERT_EQ(double{at_boundary_over_31} * 31.0, kOverflowBoundary);
  // Takes the height through the boundary first; the loop below does the same for the origin,
  // which unlike a size may also be negative.
  EXPECT_FALSE(
      MapScenePixelViewport({1, 1, 1, 31}, {0, 0, 1, at_boundary_over_31, 0, 1})
          .has_value());
  for (const float sign : {1.0f, -1.0f}) {
    SCOPED_TRACE(sign);
    EXPECT_FALSE(MapScenePixelViewport(
                     {1, 1, 31, 1}, {sign * at_boundary_over_31, 0, 1, 1, 0, 1})
                     .has_value());
    // One float lower the quotient is below the largest float and exact
    // rounding gives a finite result.
    const float lower = std::nextafter(at_boundary_over_31, 0.0f);
    const auto got =
        MapScenePixelViewport({1, 1, 31, 1}, {sign * lower, 0, 1, 1, 0, 1});
    // Stops here on a refusal, since the next check reads through the optional.
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(std::bit_cast<std::uint32_t>(got->x),
              std::bit_cast<std::uint32_t>(
                  test::RoundToFloatByBits(double{sign * lower} * 31.0)));
  }

  // Quotients just below and above the boundary, found among floats near
  // the largest float times guest / host; each side must come up.
  int between = 0;  // largest float < quotient < boundary
  int above = 0;    // boundary <= quotient
  int below = 0;    // quotient <= largest float
  // Odd guest sizes keep most divisions inexact, and each host size is larger than its guest,
  // because only an enlarging scale can push a finite float past the range.
  for (const std::uint32_t guest : {3u, 7u, 9u, 11u, 13u, 1021u, 16383u}) {
    for (const std::uint32_t host : {guest + 1, guest + 2, 2 * guest - 1}) {
      // Such a host size would be refused for its dimension and not for overflow. For guest 16383
      // only host 16384 remains.
      if (host > kMaxSceneSurfaceDimension) {
        continue;
      }
      // The quotient is turned round to find its input: a float near the largest one times guest /
      // host comes back near the largest float once it is scaled.
      float x = static_cast<float>(double{kLargest} * guest / host);
      // Starts 8 floats above the estimate; the loop below then walks down through 16 of them, so
      // the estimate is surrounded even though the cast rounded it.
      for (int i = 0; i < 8; ++i) {
        x = std::nextafter(x, kInf);
      }
      for (int i = 0; i < 16; ++i, x = std::nextafter(x, 0.0f)) {
        // A 24-bit float times a dimension of at most 2^14 is exact in double, so the division is
        // the only rounding. The sign is left out because rounding to nearest treats both signs
        // alike.
        const double quotient = double{x} * host / guest;
        for (const float sign : {1.0f, -1.0f}) {
          SCOPED_TRACE(testing::Message() << sign * x << " * " << host << " / "
                                          << guest << " = " << quotient);
          const SceneSurfaceMapping mapping{guest, 1, host, 1};
          const auto got =
              MapScenePixelViewport(mapping, {sign * x, 0, 1, 1, 0, 1});
          // Three bands are told apart: from the boundary up there is no result, between the
          // largest float and the boundary the result rounds back to the largest float, and below
          // that it is rounded as usual.
          if (quotient >= kOverflowBoundary) {
            ++above;
            EXPECT_FALSE(got.has_value());
          } else if (quotient > kLargest) {
            ++between;
            ASSERT_TRUE(got);
            EXPECT_EQ(std::bit_cast<std::uint32_t>(got->x),
                      std::bit_cast<std::uint32_t>(sign * kLargest));
          } else {
            ++below;
            ASSERT_TRUE(got);
            EXPECT_EQ(std::bit_cast<std::uint32_t>(got->x),
                      std::bit_cast<std::uint32_t>(
                          sign * test::RoundToFloatByBits(quotient)));
          }
        }
      }
    }
  }
  // Each band must have been met at least once, or its branch above would have checked nothing.
  EXPECT_GT(between, 0);
  EXPECT_GT(above, 0);
  EXPECT_GT(below, 0);
}

// Mixes values that break float code with ordinary ones. A uniform draw of bit patterns would
// hardly ever produce zeros, exact guest sizes or small coordinates, so each of these gets its own
// case, and the remaining draws fall to ordinary fractions.
float RandomFloat(test::Random& random, std::uint32_t guest) {
  const auto bits = [](std::uint32_t b) { return std::bit_cast<float>(b); };
  const float sign = random.OneIn(2) ? 1.0f : -1.0f;
  switch (random.Between(0, 11)) {
    case 0:
      return bits(random.Bits32());  // any pattern, NaNs and infinities too
    case 1:
      // Patterns up to 0x007fffff have a zero exponent field, so small sizes can vanish when a
      // shrinking mapping scales them.
      return sign * bits(random.Size(0, 0x007fffff));  // zero or subnormal
    case 2:
      // From 2^127 to the largest float, where an enlarging mapping by a factor of two or more
      // leaves the float range.
      return sign * bits(random.Size(0x7f000000, 0x7f7fffff));  // near the top
    case 3:
      return sign * 0.0f;
    case 4:
      // Hits the case in which a size equals the whole guest dimension and must become exactly the
      // host dimension.
      return static_cast<float>(guest);
    case 5:
      return bits(random.Size(0x00800000, 0x7f7fffff));  // any positive normal
    case 6:
      return static_cast<float>(random.Between(0, guest));
    default:
      // Exact in float: the numerator is at most 2^24 in magnitude and the divisor is a power of
      // two. The shift amount decides how many fractional bits the value can have.
      return static_cast<float>(random.Between(-(1 << 24), 1 << 24)) /
             static_cast<float>(1 << random.Between(0, 24));
  }
}

// Favours depths inside 0 to 1, since a viewport with a bad depth is refused before its origin and
// size matter. A pair may still come out reversed, which tests the order check.
float RandomDepth(test::Random& random) {
  switch (random.Between(0, 5)) {
    case 0:
      // With a guest size of 1 the special cases for guest sizes turn into valid depths, while the
      // others still give NaNs, infinities and values out of range.
      return RandomFloat(random, 1);
    case 1:
      return random.OneIn(2) ? 0.0f : 1.0f;
    default:
      // Steps of 2^-24 from 0 to 1, each exact in float.
      return static_cast<float>(random.Between(0, 1 << 24)) * 0x1p-24f;
  }
}

// Sizes are sometimes invalid and coordinates often extreme, so the run covers refusals as well as
// results. The reference must agree on whether there is a result and on all its bits.
TEST(MapScenePixelViewport, MatchesDoubleThenFloatReferenceBitForBit) {
  test::Random random(0xf10a7);
  int mapped = 0;
  int refused_after_scaling = 0;
  constexpr int kInputs = 1000000;
  for (int i = 0; i < kInputs; ++i) {
    const SceneSurfaceMapping mapping =
        test::RandomMapping(random, test::Dimensions::kSometimesInvalid);
    const SceneViewport viewport{RandomFloat(random, mapping.guest_width),
                                 RandomFloat(random, mapping.guest_height),
                                 RandomFloat(random, mapping.guest_width),
                                 RandomFloat(random, mapping.guest_height),
                                 RandomDepth(random),
                                 RandomDepth(random)};
    const auto want = test::Viewport(mapping, viewport);
    const auto got = MapScenePixelViewport(mapping, viewport);
    mapped += want ? 1 : 0;
    // The input checks pass when the same viewport at an identity scale is
    // accepted; a refusal at this scale then came from scaling.
    const SceneSurfaceMapping identity{1, 1, 1, 1};
    // The identity mapping changes no value, so a viewport that passes there but fails at this
    // scale overflowed or shrank to zero while being scaled.
    if (!want && ValidSceneSurfaceMapping(mapping) &&
        test::Viewport(identity, viewport)) {
      ++refused_after_scaling;
    }
    ASSERT_TRUE(SameBits(got, want)) << Mismatch(mapping, viewport, got, want);
  }
  // Requires more than 50000 mapped viewports and more than 1000 refused after scaling, so both
  // outcomes are really exercised.
  EXPECT_GT(mapped, kInputs / 20);
  EXPECT_GT(refused_after_scaling, kInputs / 1000);
}

// Edges are snapped, not sizes, so neighbours stay joined: the left half ends at 426 and the right
// half starts there, with widths 426 + 427 = 853. Ties go towards negative infinity, which is why
// -426.5 becomes -427 and a viewport across zero keeps its width.
TEST(MapScenePixelViewportSnapped, SnapsEdgesOrRefuses) {
  struct Row {
    const char* name;
    SceneSurfaceMapping mapping;
    SceneViewport viewport;
    std::optional<SceneViewport> want;
  };
  // The next float after 0.75 puts the left edge just past the tie at 0.5, so it snaps to 1. The
  // right edge, just past 1, snaps to 1 as well, and a viewport without width is refused.
  const float just_above_three_quarters = std::nextafter(0.75f, 1.0f);
  const Row rows[] = {
      {"whole surface", kDlss, Full(), SceneViewport{0, 0, 853, 480, 0, 1}},
      // Edges 66.640625 and 493.140625, 33.3 and 273.3.
      {"sub viewport",
       kDlss,
       {100, 50, 640, 360, 0.125f, 0.875f},
       SceneViewport{67, 33, 426, 240, 0.125f, 0.875f}},
      // The split at guest 640 lies at 426.5: column 426 goes right.
      {"left half",
       kDlss,
       {0, 0, 640, 720, 0, 1},
       SceneViewport{0, 0, 426, 480, 0, 1}},
      {"right half",
       kDlss,
       {640, 0, 640, 720, 0, 1},
       SceneViewport{426, 0, 427, 480, 0, 1}},
      {"across zero keeps the width",
       kDlss,
       {-640, 0, 1280, 720, 0, 1},
       SceneViewport{-427, 0, 853, 480, 0, 1}},
      {"x -0 becomes +0", kDlss, FullWith([](auto& v) { v.x = -0.0f; }),
       SceneViewport{0, 0, 853, 480, 0, 1}},
      {"origin beyond the surface is not clamped", kDlss, FullWith([](auto& v) {
         // The far edge is 2560 + 1280 = 3840, which maps to 2559, so the width is 2559 - 1706 =
         // 853.
         v.x = 2560;
         v.y = -1440;
       }),
       SceneViewport{1706, -960, 853, 480, 0, 1}},
      {"depth copied bit for bit", kDlss, FullWith([](auto& v) {
         // Snapping applies to positions and sizes only. A depth of -0 passes the check against 0,
         // and its sign must survive, which shows that depths are copied and not recomputed.
         v.min_depth = -0.0f;
         v.max_depth = kSmallestSubnormal;
       }),
       SceneViewport{0, 0, 853, 480, -0.0f, kSmallestSubnormal}},
      // Fractional guest edges: 0.75 * 2 / 3 is the tie 0.5, which goes down.
      {"fractional tie",
       {3, 3, 2, 2},
       {0.75f, 0.75f, 0.75f, 2.25f, 0, 1},
       SceneViewport{0, 0, 1, 2, 0, 1}},
      {"fractional just past the tie snaps to zero width",
       {3, 3, 2, 2},
       {just_above_three_quarters, 0, 0.75f, 3, 0, 1},
       std::nullopt},
      // 1 + 2^-100 is no double: a rounded sum would land on the tie 0.5.
      {"right edge just past a tie",
       {2, 2, 1, 1},
       {1, 1, 0x1p-100f, 2, 0, 1},
       SceneViewport{0, 0, 1, 1, 0, 1}},
      {"right edge just past a negative tie",
       {2, 2, 1, 1},
       {-1, 0, 0x1p-100f, 2, 0, 1},
       SceneViewport{-1, 0, 1, 1, 0, 1}},
      // 2^24 + 1.5 is no float: a float sum would give 2^24 + 2.
      {"sum beyond float precision",
       {1, 1, 1, 1},
       {0x1p24f, 0, 1.5f, 1, 0, 1},
       SceneViewport{0x1p24f, 0, 1, 1, 0, 1}},
      {"smallest subnormals cancel to zero width",
       {1, 1, 1, 1},
       {-kSmallestSubnormal, 0, kSmallestSubnormal, 1, 0, 1},
       std::nullopt},
      {"huge origin, even with the far edge at 0",
       {1, 1, 1, 1},
       {-0x1p100f, 0, 0x1p100f, 1, 0, 1},
       std::nullopt},
      {"edges near 2^31",
       {1, 1, 16384, 16384},
       {131071, 0, 0.5f, 1, 0, 1},
       SceneViewport{2147467264.0f, 0, 8192, 16384, 0, 1}},
      {"right edge at 2^31",
       {1, 1, 16384, 16384},
       {131071, 0, 1, 1, 0, 1},
       std::nullopt},
      {"left edge at -2^31",
       {1, 1, 16384, 16384},
       {-131072, 0, 1, 1, 0, 1},
       SceneViewport{-2147483648.0f, 0, 16384, 16384, 0, 1}},
      {"left edge below -2^31",
       {1, 1, 16384, 16384},
       {-131072.5f, 0, 1, 1, 0, 1},
       std::nullopt},
      {"x overflows",
       {1, 1, 16384, 16384},
       {3.0e38f, 0, 1, 1, 0, 1},
       std::nullopt},
      {"host edge is a float",
       {1, 1, 3, 1},
       {0x1p23f, 0, 1, 1, 0, 1},
       SceneViewport{0x1.8p24f, 0, 3, 1, 0, 1}},
      {"host edge is no float",
       {1, 1, 3, 1},
       {0x1p23f + 1, 0, 1, 1, 0, 1},
       std::nullopt},
      {"host width is no float",
       {1, 1, 3, 1},
       {0, 0, 0x1p23f + 1, 1, 0, 1},
       std::nullopt},
      {"width snaps to zero", kDlss, {1, 0, 1, 720, 0, 1}, std::nullopt},
      {"height snaps to zero", kDlss, {0, 1, 1280, 1, 0, 1}, std::nullopt},
      {"x NaN", kDlss, FullWith([](auto& v) { v.x = kQuietNan; }),
       std::nullopt},
      {"height -infinity", kDlss, FullWith([](auto& v) { v.height = -kInf; }),
       std::nullopt},
      {"width 0", kDlss, FullWith([](auto& v) { v.width = 0; }), std::nullopt},
      {"reversed depth", kDlss, FullWith([](auto& v) {
         // Depths take no part in the snapping, yet a bad pair must still refuse the whole
         // viewport.
         v.min_depth = 0.8f;
         v.max_depth = 0.2f;
       }),
       std::nullopt},
      {"max_depth 1.01", kDlss, FullWith([](auto& v) { v.max_depth = 1.01f; }),
       std::nullopt},
      {"guest width 0", {0, 720, 853, 480}, Full(), std::nullopt},
      {"host height 16385", {1280, 720, 853, 16385}, Full(), std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto got = MapScenePixelViewportSnapped(row.mapping, row.viewport);
    EXPECT_TRUE(SameBits(got, row.want))
        << "got " << Describe(got) << "\nwant " << Describe(row.want);
    // Runs the reference on the same hand-written rows, so that the random test below does not
    // compare against an unchecked reference.
    EXPECT_TRUE(
        SameBits(test::SnappedViewport(row.mapping, row.viewport), row.want))
        << "the reference disagrees";
  }
}

// A guest viewport on integer edges snaps to the PixelCenter rect as floats,
// where those are floats.
TEST(MapScenePixelViewportSnapped, EqualsPixelCenterRectOnIntegerEdges) {
  test::Random random(0x5a1d);
  int mapped = 0;
  constexpr int kInputs = 200000;
  for (int i = 0; i < kInputs; ++i) {
    const SceneSurfaceMapping mapping =
        test::RandomMapping(random, test::Dimensions::kSometimesInvalid);
    // An invalid mapping may have any guest size here.
    const std::int64_t width =
        std::min(mapping.guest_width, kMaxSceneSurfaceDimension);
    const std::int64_t height =
        std::min(mapping.guest_height, kMaxSceneSurfaceDimension);
    // Left and top start up to twice the guest size outside on either side. All guest edges stay
    // below 40000 + 2 * 16384 = 72768 in magnitude, far below 2^24, so the casts to float below
    // are exact.
    const std::int32_t left = random.Coordinate(-2 * width - 2, 2 * width);
    const std::int32_t top = random.Coordinate(-2 * height - 2, 2 * height);
    // Sizes start at 1, because a viewport with zero width or height would be refused for its
    // input and not for how it snaps.
    const ScenePixelRect whole{.left = left,
                               .top = top,
                               .right = left + random.Coordinate(1, 40000),
                               .bottom = top + random.Coordinate(1, 40000)};
    const SceneViewport viewport{static_cast<float>(whole.left),
                                 static_cast<float>(whole.top),
                                 static_cast<float>(whole.right - whole.left),
                                 static_cast<float>(whole.bottom - whole.top),
                                 0.25f,
                                 0.5f};
    // Supplies the expected edges from integer input, which makes this a cross-check between two
    // public functions and not against the test library's viewport reference.
    const auto host =
        MapScenePixelRect(mapping, whole, SceneEdgeRounding::PixelCenter);
    // Beyond 2^24 a host edge or size may be no float; then it is refused.
    const bool floats =
        host && test::IntegerIsFloat(host->left) &&
        test::IntegerIsFloat(host->top) &&
        test::IntegerIsFloat(std::int64_t{host->right} - host->left) &&
        test::IntegerIsFloat(std::int64_t{host->bottom} - host->top);
    // Stays empty when the rectangle is refused or one of its numbers is no float, in which case
    // the snapped viewport must be refused too.
    std::optional<SceneViewport> want;
    if (floats) {
      ++mapped;
      want = SceneViewport{static_cast<float>(host->left),
                           static_cast<float>(host->top),
                           static_cast<float>(host->right - host->left),
                           static_cast<float>(host->bottom - host->top),
                           0.25f,
                           0.5f};
    }
    const auto got = MapScenePixelViewportSnapped(mapping, viewport);
    ASSERT_TRUE(SameBits(got, want)) << Mismatch(mapping, viewport, got, want);
  }
  // More than half the inputs must give a result, so the comparison is not mostly between empty
  // values.
  EXPECT_GT(mapped, kInputs / 2);
}

// Floats built to land on, and next to, exact host pixel centres: k / 2
// host pixels is k * guest / (2 * host) guest pixels, and a float of that
// value exists when the quotient has few enough significant bits.
float RandomNearTie(test::Random& random, std::uint32_t host,
                    std::uint32_t guest) {
  // An odd number of half host pixels is a pixel centre. With guest 3 and host 2, the odd number 1
  // gives 1 * 3 / 4 = 0.75 guest pixels, which maps back to 0.5.
  const double tie = static_cast<double>(2 * random.Between(-4096, 4096) + 1) *
                     guest / (2.0 * host);
  auto f = static_cast<float>(tie);
  // Moves up to two floats to either side, since the hardest inputs are those that miss a tie by
  // the least a float can express. The step count runs towards zero from both signs.
  for (std::int64_t steps = random.Between(-2, 2); steps != 0;
       steps += steps < 0 ? 1 : -1) {
    f = std::nextafter(f, steps < 0 ? -kInf : kInf);
  }
  return f;
}

TEST(MapScenePixelViewportSnapped, MatchesExactReferenceBitForBit) {
  test::Random random(0x5a9);
  int mapped = 0;
  constexpr int kInputs = 200000;
  for (int i = 0; i < kInputs; ++i) {
    // One mapping in four has dimensions from 1 to 8. Small divisors often give ties that are
    // exact as floats, which large random sizes seldom do.
    const SceneSurfaceMapping mapping =
        random.OneIn(4)
            ? SceneSurfaceMapping{random.Size(1, 8), random.Size(1, 8),
                                  random.Size(1, 8), random.Size(1, 8)}
            : test::RandomMapping(random, test::Dimensions::kSometimesInvalid);
    const auto coordinate = [&](std::uint32_t host, std::uint32_t guest) {
      // An invalid mapping may have a host size of 0, by which RandomNearTie() would divide, so it
      // draws an ordinary random float instead.
      if (ValidSceneSurfaceMapping(mapping) && random.OneIn(2)) {
        return RandomNearTie(random, host, guest);
      }
      return RandomFloat(random, guest);
    };
    const auto horizontal = [&] {
      return coordinate(mapping.host_width, mapping.guest_width);
    };
    const auto vertical = [&] {
      return coordinate(mapping.host_height, mapping.guest_height);
    };
    const float x = horizontal();
    const float y = vertical();
    const float width = horizontal();
    const float height = vertical();
    SceneViewport viewport{
        x, y, width, height, RandomDepth(random), RandomDepth(random)};
    // With random signs, only about one viewport in four would have a positive width and height;
    // dropping the signs for half the inputs leaves more of them to reach the snapping. The others
    // keep testing the refusal of negative sizes.
    if (random.OneIn(2)) {
      viewport.width = std::fabs(viewport.width);
      viewport.height = std::fabs(viewport.height);
    }
    const auto want = test::SnappedViewport(mapping, viewport);
    const auto got = MapScenePixelViewportSnapped(mapping, viewport);
    mapped += want ? 1 : 0;
    ASSERT_TRUE(SameBits(got, want)) << Mismatch(mapping, viewport, got, want);
  }
  // At least 10000 inputs must have been mapped and not refused, or the run would say little about
  // the snapped edges.
  EXPECT_GT(mapped, kInputs / 20);
}

}  // namespace
}  // namespace scene_resolution

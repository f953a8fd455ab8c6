// SPDX-License-Identifier: MIT

#include "scene_mapping/scene_exact_float.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "testing/random.h"
#include "testing/scene_mapping_reference.h"

namespace scene_resolution::internal {
namespace {

// Checks the float helpers in two ways: tables of hand-picked edge cases, and long loops of random
// input from constant seeds. The loops over rounding to float compare with a reference in the test
// namespace, while the scale loop checks the defining inequalities directly. Rounding results are
// compared as bit patterns through one shared helper. Table rows use EXPECT, so one bad row does
// not hide the next; the loops use ASSERT and stop at the first mismatch.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kLargest = std::numeric_limits<float>::max();

// Comparing bits tells 0.0f from -0.0f, which == treats as equal, so a rounding that loses the
// sign of a zero fails.
std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

TEST(IsFinite, ReadsTheExponentBits) {
  struct Row {
    std::uint32_t bits;
    bool finite;
  };
  // The rows sit on both sides of the all-ones exponent: 0x7f7fffff is the largest finite float,
  // and one more gives 0x7f800000, infinity. Zeros and subnormals, whose exponent bits are all 0,
  // count as finite.
  const Row rows[] = {
      {0x00000000u, true},  {0x80000000u, true},  {0x00000001u, true},
      {0x807fffffu, true},  {0x7f7fffffu, true},  {0xff7fffffu, true},
      {0x7f800000u, false}, {0xff800000u, false}, {0x7fc00000u, false},
      {0x7f800001u, false}, {0xffffffffu, false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(IsFinite(std::bit_cast<float>(row.bits)), row.finite)
        << std::hex << row.bits;
  }
}

TEST(ExactFloat, HoldsUpTo2To24AndMultiplesOfTheSpacingBeyond) {
  struct Row {
    std::int64_t value;
    bool exact;
  };
  // A float holds 24 significant bits, so 2^24 + 1 needs one too many, while 2^24 + 2 is even and
  // fits. From 2^31 the spacing is 2^(31 - 23) = 256: adding 256 reaches the next float, adding
  // 128 stops halfway.
  const Row rows[] = {
      {0, true},
      {1 << 24, true},
      {-(1 << 24), true},
      {(1 << 24) + 1, false},
      {-(1 << 24) - 1, false},
      {(1 << 24) + 2, true},
      {(std::int64_t{1} << 31) + 256, true},
      {(std::int64_t{1} << 31) + 128, false},
      {std::int64_t{1} << 62, true},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ExactFloat(row.value), row.exact) << row.value;
  }
}

TEST(RoundToFloat, RoundsOnceAndOverflowsAtTheHalfwayPoint) {
  struct Row {
    double value;
    float want;
  };
  // Each tie is paired with a neighbour one double step away, so both the tie rule and the
  // direction beside it are pinned. Tiny negative values must give -0.0f.
  const Row rows[] = {
      {0.0, 0.0f},
      {-0.0, -0.0f},
      {1.0 + 0x1p-24, 1.0f},  // a tie, to the even 1
      {1.0 + 0x1p-24 + 0x1p-52, 1.0f + 0x1p-23f},
      {1.0 + 3 * 0x1p-24, 1.0f + 2 * 0x1p-23f},  // a tie, to even
      {0x1.ffffffp+127, kInf},                   // halfway to 2^128
      {0x1.fffffefffffffp+127, kLargest},        // just below it
      {-0x1.ffffffp+127, -kInf},
      {-0x1.fffffefffffffp+127, -kLargest},
      {0x1p-150, 0.0f},  // half the least subnormal
      {0x1.0000000000001p-150, 0x1p-149f},
      {-0x1p-150, -0.0f},
      {1e300, kInf},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Bits(RoundToFloat(row.value)), Bits(row.want)) << row.value;
  }
}

TEST(RoundToFloat, MatchesRoundingOnTheBits) {
  test::Random random(0xf10a7);
  for (int i = 0; i < 200000; ++i) {
    auto bits = random.Next();
    // Mostly around the float range's ends.
    if (!random.OneIn(4)) {
      // Biased double exponents 1150 to 1160 mean 2^127 to 2^137, around overflow; 870 to 900 mean
      // 2^-153 to 2^-123, around the subnormals and the least normal float, 2^-126.
      const auto biased = static_cast<std::uint64_t>(
          random.OneIn(2) ? random.Between(1150, 1160)
                          : random.Between(870, 900));
      // Keeps the random sign and 52 fraction bits and replaces only the 11 exponent bits.
      bits = (bits & 0x800fffffffffffffu) | (biased << 52);
    }
    const double value = std::bit_cast<double>(bits);
    // Untouched random bits can carry the all-ones exponent, an infinity or NaN, which this
    // comparison leaves out.
    if (!std::isfinite(value)) {
      continue;
    }
    ASSERT_EQ(Bits(RoundToFloat(value)), Bits(test::RoundToFloatByBits(value)))
        << value;
  }
}

// The float nearest numerator / denominator, ties to even, on rows whose
// double quotient rounds elsewhere: dividing in double first rounds twice.
TEST(NearestFloat, RoundsTheExactQuotientOnce) {
  struct Row {
    std::int64_t numerator;
    std::int64_t denominator;
    float want;
  };
  // 2^25 + 2 lies halfway between the floats 2^25 and 2^25 + 4.
  constexpr std::int64_t kTie = (std::int64_t{1} << 25) + 2;
  // In the 2^16 row floats are 2^-7 apart, so 2^-8 is half a step; doubles there are 2^-36 apart
  // and drop the 2^-42 that decides the result.
  const Row rows[] = {
      {0, 7, 0.0f},
      {1, 3, 1.0f / 3.0f},
      {-1, 3, -1.0f / 3.0f},
      {kTie * 3, 3, 0x1p25f},             // a tie, to the even 2^25
      {kTie * 3 + 1, 3, 0x1p25f + 4.0f},  // just above the tie
      {kTie * 3 - 1, 3, 0x1p25f},         // just below it
      {-(kTie * 3 + 1), 3, -(0x1p25f + 4.0f)},
      // 2^16 + 2^-8 + 2^-42: the double nearest is the tie 2^16 + 2^-8
      // between two floats, which goes to the even 2^16; the exact value
      // lies above the tie.
      {(std::int64_t{1} << 58) + (std::int64_t{1} << 34) + 1,
       std::int64_t{1} << 42, 0x1p16f + 0x1p-7f},
      {(std::int64_t{1} << 62) - 1, 1, 0x1p62f},
      {1, (std::int64_t{1} << 43) - 1, 0x1p-43f},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Bits(NearestFloat(row.numerator, row.denominator)),
              Bits(row.want))
        << row.numerator << " / " << row.denominator;
  }
}

TEST(NearestFloat, MatchesTheNearestOfThreeOnRandomQuotients) {
  test::Random random(0x9ea7);
  for (int i = 0; i < 100000; ++i) {
    // Drawing the bit widths first spreads the operands over many magnitudes; one draw over the
    // full range would seldom give small ones.
    const int numerator_bits = static_cast<int>(random.Between(1, 61));
    const int denominator_bits = static_cast<int>(random.Between(1, 42));
    const std::int64_t numerator =
        random.Between(-(std::int64_t{1} << numerator_bits),
                       std::int64_t{1} << numerator_bits);
    const std::int64_t denominator =
        random.Between(1, std::int64_t{1} << denominator_bits);
    ASSERT_EQ(Bits(NearestFloat(numerator, denominator)),
              Bits(test::NearestFloatOfQuotient(numerator, denominator)))
        << numerator << " / " << denominator;
  }
}

TEST(ScaleRoundedUp, IsTheLeastFloatNotBelowTheQuotient) {
  // 0x1.80266ap+0 is the nearest float, below 1280 / 853.
  EXPECT_EQ(ScaleRoundedUp(1280, 853), 0x1.80266cp+0f);
  EXPECT_EQ(ScaleRoundedUp(720, 480), 1.5f);
  EXPECT_EQ(ScaleRoundedUp(1, 16384), 0x1p-14f);
  EXPECT_EQ(ScaleRoundedUp(16384, 1), 0x1p14f);
  test::Random random(0x5ca1e);
  for (int i = 0; i < 100000; ++i) {
    const std::uint32_t guest = random.Size(1, kMaxSceneSurfaceDimension);
    const std::uint32_t host = random.Size(1, kMaxSceneSurfaceDimension);
    const float scale = ScaleRoundedUp(guest, host);
    // The scale is positive, so stepping toward 0 gives the next lower float. A 24-bit significand
    // times a host size of at most 2^14 fits a double's 53 bits, so neither product below is
    // rounded.
    const float below = std::nextafter(scale, 0.0f);
    // scale * host >= guest > below * host, exact in double.
    ASSERT_GE(double{scale} * host, static_cast<double>(guest))
        << guest << "/" << host;
    ASSERT_LT(double{below} * host, static_cast<double>(guest))
        << guest << "/" << host;
  }
}

TEST(CompareToSum, ComparesWithTheExactSum) {
  struct Row {
    double n;
    double a;
    double b;
    int want;
  };
  // The wanted value is the sign of n minus the real sum. Adding in double first would turn 2^53 +
  // 1 into 2^53 and report 0 where -1 is due.
  const Row rows[] =
      {
          {3.0, 1.0, 2.0, 0},
          {1.0, 1.0, 0x1p-60, -1},  // the sum rounds to 1.0, the real is above
          {1.0, 1.0, -0x1p-60, 1},  // and below
          {0x1p53, 0x1p53, 1.0, -1},  // 2^53 + 1 is no double
          {0x1p53 + 2, 0x1p53, 1.0, 1},
          {-1.0, -0.5, -0.5, 0},
          {2.0, 1.0, 0.5, 1},
      };
  for (const Row& row : rows) {
    EXPECT_EQ(CompareToSum(row.n, row.a, row.b), row.want)
        << row.n << " against " << row.a << " + " << row.b;
  }
}

}  // namespace
}  // namespace scene_resolution::internal

// SPDX-License-Identifier: MIT

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "scene_mapping/scene_mapping.h"
#include "testing/random.h"
#include "testing/scene_mapping_reference.h"

namespace scene_resolution {
namespace {

using test::kInt32Max;
using test::kInt32Min;

// Checks MapScenePixelEdge() in three ways: against tables of worked results, against the exact
// reference test::Edge(), and by properties that hold without a reference, namely order, identity
// at equal sizes and symmetry under negation. The random tests draw their sizes, coordinates and
// roundings through RandomEdgeInput() and RandomValue(), each from its own generator built with a
// constant. ExpectMatchesReference() records a mismatch without ending the test, so the loops that
// call it look at HasFailure() themselves.
constexpr SceneEdgeRounding kRoundings[] = {
    SceneEdgeRounding::Nearest, SceneEdgeRounding::Floor,
    SceneEdgeRounding::Ceil, SceneEdgeRounding::PixelCenter};

// Has no default label, so a compiler can warn when an enumerator is added but not named here; the
// return after the switch serves values outside the enumerators.
const char* Name(SceneEdgeRounding rounding) {
  switch (rounding) {
    case SceneEdgeRounding::Nearest:
      return "Nearest";
    case SceneEdgeRounding::Floor:
      return "Floor";
    case SceneEdgeRounding::Ceil:
      return "Ceil";
    case SceneEdgeRounding::PixelCenter:
      return "PixelCenter";
  }
  return "out of range";
}

// Shows that Nearest sends exact halves away from zero: 1 from 2 to 5 is 2.5 and gives 3, while -1
// gives -3.
TEST(MapScenePixelEdge, RoundsByEachMode) {
  struct Row {
    std::int32_t value;
    std::uint32_t from_size;
    std::uint32_t to_size;
    // Each mode has its own optional because one quotient can fit in 32 bits under one rounding
    // and be refused under another.
    std::optional<std::int32_t> nearest;
    std::optional<std::int32_t> floor;
    std::optional<std::int32_t> ceil;
  };
  // The products go well beyond 32 bits. In the last row 2147483647 * 16383 / 16384 is 2147352575
  // + 1/16384, so Ceil alone moves up. The rows around 131072 find the limit from both sides:
  // 131071 * 16384 still fits, 131072 * 16384 is 2^31 and does not, yet its negation is exactly
  // the lower limit.
  const Row rows[] = {
      {0, 1280, 853, 0, 0, 0},
      {1280, 1280, 853, 853, 853, 853},
      {640, 1280, 853, 427, 426, 427},      // 426.5
      {-640, 1280, 853, -427, -427, -426},  // -426.5
      {1, 2, 5, 3, 2, 3},                   // 2.5
      {-1, 2, 5, -3, -3, -2},               // -2.5
      {2, 2, 5, 5, 5, 5},
      {-2, 2, 5, -5, -5, -5},
      {1, 4, 1, 0, 0, 1},     // 0.25
      {-1, 4, 1, 0, -1, 0},   // -0.25
      {3, 4, 1, 1, 0, 1},     // 0.75
      {-3, 4, 1, -1, -1, 0},  // -0.75
      {1, 3, 2, 1, 0, 1},     // 2/3
      {-1, 3, 2, -1, -1, 0},
      {-2, 3, 2, -1, -2, -1},  // -4/3
      {2147483647, 1, 2, std::nullopt, std::nullopt, std::nullopt},
      {-2147483648, 1, 2, std::nullopt, std::nullopt, std::nullopt},
      {2147483647, 2, 1, 1073741824, 1073741823, 1073741824},  // ends in 1/2
      {-2147483647, 2, 1, -1073741824, -1073741824, -1073741823},
      {-2147483648, 1, 1, kInt32Min, kInt32Min, kInt32Min},
      {2147483647, 1, 1, kInt32Max, kInt32Max, kInt32Max},
      {1, 1, 16384, 16384, 16384, 16384},
      {16384, 16384, 1, 1, 1, 1},
      {131071, 1, 16384, 2147467264, 2147467264, 2147467264},
      {131072, 1, 16384, std::nullopt, std::nullopt, std::nullopt},  // 2^31
      {-131072, 1, 16384, kInt32Min, kInt32Min, kInt32Min},
      {-131073, 1, 16384, std::nullopt, std::nullopt, std::nullopt},
      // Exactly 2^31 - 1/2: only the floor fits; its negation fits in all
      // three, the nearest at the lower limit.
      {16843009, 2, 255, std::nullopt, kInt32Max, std::nullopt},
      {-16843009, 2, 255, kInt32Min, kInt32Min, -2147483647},
      {2147483647, 16384, 16383, 2147352575, 2147352575, 2147352576},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.value << " from " << row.from_size
                                    << " to " << row.to_size);
    // Leaves out the rounding to pin the default argument to Nearest; the 2.5 and -2.5 rows
    // together tell it apart from the other modes.
    EXPECT_EQ(MapScenePixelEdge(row.value, row.from_size, row.to_size),
              row.nearest)
        << "default rounding";
    EXPECT_EQ(MapScenePixelEdge(row.value, row.from_size, row.to_size,
                                SceneEdgeRounding::Nearest),
              row.nearest);
    EXPECT_EQ(MapScenePixelEdge(row.value, row.from_size, row.to_size,
                                SceneEdgeRounding::Floor),
              row.floor);
    EXPECT_EQ(MapScenePixelEdge(row.value, row.from_size, row.to_size,
                                SceneEdgeRounding::Ceil),
              row.ceil);
  }
}

// PixelCenter is nearest rounding with every exact half sent toward minus
// infinity, on both sides of zero; near a half it rounds as Nearest does.
TEST(MapScenePixelEdge, PixelCenterSendsHalvesTowardMinusInfinity) {
  struct Row {
    std::int32_t value;
    std::uint32_t from_size;
    std::uint32_t to_size;
    std::optional<std::int32_t> want;
  };
  // For the rows just past the limits, 6700417 * 641 is 2^32 + 1, so half of it is 2^31 + 1/2.
  // Rounding down leaves 2^31, one above the upper limit, and the negated row ends at -2^31 - 1,
  // one below the lower. The last two rows check size refusals here because the refusal test's
  // table has no PixelCenter row.
  const Row rows[] = {
      {0, 1280, 853, 0},
      {1280, 1280, 853, 853},
      {640, 1280, 853, 426},    // 426.5
      {-640, 1280, 853, -427},  // -426.5
      {1, 2, 5, 2},             // 2.5
      {-1, 2, 5, -3},           // -2.5
      {1, 2, 1, 0},             // 0.5
      {-1, 2, 1, -1},           // -0.5
      {3, 2, 1, 1},             // 1.5
      {-3, 2, 1, -2},           // -1.5
      {1, 4, 1, 0},             // 0.25
      {-1, 4, 1, 0},            // -0.25
      {3, 4, 1, 1},             // 0.75
      {-3, 4, 1, -1},           // -0.75
      // Either side of the tie 8191.5, by 1/16384.
      {8192, 16384, 16383, 8191},
      {8191, 16384, 16383, 8191},  // 8190.5 + 1/16384
      {8193, 16384, 16383, 8192},  // 8192.5 - 1/16384
      {-8192, 16384, 16383, -8192},
      {-8191, 16384, 16383, -8191},  // -8190.5 - 1/16384
      {-8193, 16384, 16383, -8192},  // -8192.5 + 1/16384
      {kInt32Min, 1, 1, kInt32Min},
      {kInt32Max, 1, 1, kInt32Max},
      {1, 1, 16384, 16384},
      {16384, 16384, 1, 1},
      {2147483647, 2, 1, 1073741823},    // ends in 1/2
      {-2147483647, 2, 1, -1073741824},  // ends in 1/2
      {-2147483648, 2, 1, -1073741824},
      // 2^31 - 1/2 rounds to the upper limit, -(2^31 - 1/2) to the lower;
      // 2^31 + 1/2 and -(2^31 + 1/2) round to just beyond them.
      {16843009, 2, 255, kInt32Max},
      {-16843009, 2, 255, kInt32Min},
      {6700417, 2, 641, std::nullopt},
      {-6700417, 2, 641, std::nullopt},
      {131072, 1, 16384, std::nullopt},
      {-131072, 1, 16384, kInt32Min},
      {100, 0, 853, std::nullopt},
      {100, 1280, 16385, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.value << " from " << row.from_size
                                    << " to " << row.to_size);
    EXPECT_EQ(MapScenePixelEdge(row.value, row.from_size, row.to_size,
                                SceneEdgeRounding::PixelCenter),
              row.want);
  }
}

// Sizes must lie in 1 to 16384: 0 and 16385 are refused here, while the tables above accept both
// ends. 2^32-1 would become -1 if a size were ever read as signed.
TEST(MapScenePixelEdge, RefusesSizesOutOfRangeAndUnknownRoundings) {
  struct Row {
    const char* name;
    std::uint32_t from_size;
    std::uint32_t to_size;
    SceneEdgeRounding rounding;
  };
  const Row rows[] = {
      {"from 0", 0, 853, SceneEdgeRounding::Nearest},
      {"to 0", 1280, 0, SceneEdgeRounding::Floor},
      {"from 16385", 16385, 853, SceneEdgeRounding::Ceil},
      {"to 16385", 1280, 16385, SceneEdgeRounding::Nearest},
      {"from 2^32-1", 4294967295u, 853, SceneEdgeRounding::Nearest},
      {"to 2^32-1", 1280, 4294967295u, SceneEdgeRounding::Floor},
      {"rounding 4", 1280, 853, static_cast<SceneEdgeRounding>(4)},
      {"rounding 2^32-1", 1280, 853,
       static_cast<SceneEdgeRounding>(4294967295u)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Zero is included because it maps to 0 for valid sizes, so a shortcut for it placed before
    // the size checks would show up here.
    for (const std::int32_t value : {0, 100, -100, kInt32Min, kInt32Max}) {
      EXPECT_EQ(
          MapScenePixelEdge(value, row.from_size, row.to_size, row.rounding),
          std::nullopt)
          << value;
    }
  }
  // The rounding is not looked at before the sizes: both orders refuse.
  EXPECT_EQ(MapScenePixelEdge(5, 0, 0, static_cast<SceneEdgeRounding>(9)),
            std::nullopt);
}

// Takes its expectation from test::Edge() and reports through ADD_FAILURE, which is not fatal, so
// the caller decides when to stop.
void ExpectMatchesReference(std::int32_t value, std::uint32_t from_size,
                            std::uint32_t to_size, SceneEdgeRounding rounding) {
  const std::optional<std::int32_t> want =
      test::Edge(value, from_size, to_size, rounding);
  const std::optional<std::int32_t> got =
      MapScenePixelEdge(value, from_size, to_size, rounding);
  // Two empty optionals compare equal and an empty one differs from any value, so the refusals
  // must agree as well as the numbers.
  if (got != want) {
    ADD_FAILURE() << "MapScenePixelEdge(" << value << ", " << from_size << ", "
                  << to_size << ", " << Name(rounding) << ") gave "
                  << (got ? std::to_string(*got) : "nothing") << ", exactly "
                  << (want ? std::to_string(*want) : "nothing");
  }
}

// Every size pair from 1 to 64, every coordinate near 0, near the far edge
// and near both ends of the 32-bit range: every remainder and every tie of
// these divisors comes up.
TEST(MapScenePixelEdge, MatchesExactReferenceOnAllSmallSizePairs) {
  for (std::uint32_t from_size = 1; from_size <= 64; ++from_size) {
    for (std::uint32_t to_size = 1; to_size <= 64; ++to_size) {
      // Signed, because the loop below starts at far - 70: for a size of 1 that is -69, which
      // would wrap in unsigned arithmetic.
      const auto far = static_cast<std::int32_t>(from_size);
      for (const SceneEdgeRounding rounding : kRoundings) {
        // Covers at least two full periods of the largest divisor, 64, on each side of zero.
        for (std::int32_t value = -130; value <= 130; ++value) {
          ExpectMatchesReference(value, from_size, to_size, rounding);
        }
        for (std::int32_t value = far - 70; value <= far + 70; ++value) {
          ExpectMatchesReference(value, from_size, to_size, rounding);
        }
        // The 65 consecutive coordinates at each end reach every remainder of a divisor up to 64,
        // and counting inward from the limits cannot overflow.
        for (std::int32_t offset = 0; offset <= 64; ++offset) {
          ExpectMatchesReference(kInt32Min + offset, from_size, to_size,
                                 rounding);
          ExpectMatchesReference(kInt32Max - offset, from_size, to_size,
                                 rounding);
        }
        // Where the result leaves the 32-bit range when mapping up.
        const std::int64_t limit =
            std::int64_t{kInt32Max} * from_size / to_size;
        // From 1 to 2 the limit is 1073741823, which maps to 2147483646, and the next coordinate
        // maps to 2^31 and is refused. The loop runs in 64 bits because mapping down puts the
        // limit past the 32-bit range: from 64 to 1 it is 137438953408.
        for (std::int64_t value = limit - 40; value <= limit + 40; ++value) {
          // The upper bound is the only one to test: the smallest limit, from 1 to 64, is
          // 33554431, so value stays positive here and its negation fits too.
          if (value <= kInt32Max) {
            ExpectMatchesReference(static_cast<std::int32_t>(value), from_size,
                                   to_size, rounding);
            ExpectMatchesReference(static_cast<std::int32_t>(-value), from_size,
                                   to_size, rounding);
          }
        }
      }
      if (testing::Test::HasFailure()) {
        return;  // one size pair's failures are enough to read
      }
    }
  }
}

// Inputs for the random tests: sizes and coordinates biased toward the
// extremes and toward exact halves, where rounding faults hide.
struct EdgeInput {
  std::int32_t value;
  std::uint32_t from_size;
  std::uint32_t to_size;
  SceneEdgeRounding rounding;
};

// Needs from_size so that one case can stay near the mapped extent; draws of 4, 5 and 6 share the
// default, which takes any 32-bit pattern.
std::int32_t RandomValue(test::Random& random, std::uint32_t from_size) {
  switch (random.Between(0, 6)) {
    case 0:
      return random.Coordinate(kInt32Min, kInt32Min + 100000);
    case 1:
      return random.Coordinate(kInt32Max - 100000, kInt32Max);
    case 2:
      // Widened before multiplying, since -2 times an unsigned 32-bit size would wrap to a large
      // positive number.
      return random.Coordinate(-2 * std::int64_t{from_size},
                               2 * std::int64_t{from_size});
    case 3:
      // This range straddles 131072, the first coordinate refused at the steepest scale, 1 to
      // 16384.
      return random.Coordinate(-(std::int64_t{1} << 18), std::int64_t{1} << 18);
    default:
      return static_cast<std::int32_t>(random.Bits32());
  }
}

// Returns sizes within the valid range, so a refusal of such an input comes from the result not
// fitting in 32 bits.
EdgeInput RandomEdgeInput(test::Random& random) {
  EdgeInput input{};
  // The bounds are the first and last index of kRoundings and must follow any change to its
  // length.
  input.rounding = kRoundings[random.Between(0, 3)];
  // Exact halves are built on purpose, as independently drawn sizes and values seldom meet on one.
  if (random.OneIn(4)) {
    // An exact half: from = 2k and value * to an odd multiple of k.
    const auto k = random.Size(1, 8192);
    // Picks an odd factor no larger than 16384 / k, which keeps to_size valid. For k = 5000 that
    // quotient is 3, the draw is 0 or 1, and the factor is 1 or 3, giving 5000 or 15000; for k =
    // 8192 the factor can only be 1.
    const auto odd_factor = static_cast<std::uint32_t>(
        2 * random.Between(0, (16384 / k - 1) / 2) + 1);
    input.from_size = 2 * k;
    input.to_size = k * odd_factor;
    // With both the value and the factor odd, value * to / from is an odd number over 2. For k =
    // 3, factor 5 and value 7 the sizes are 6 and 15, and 7 * 15 / 6 is 17.5.
    const std::int64_t odd_value = 2 * random.Between(-(1 << 20), 1 << 20) + 1;
    input.value = static_cast<std::int32_t>(odd_value);
    return input;
  }
  input.from_size = test::RandomDimension(random, test::Dimensions::kValid);
  input.to_size = test::RandomDimension(random, test::Dimensions::kValid);
  // Comes after the sizes because RandomValue() reads from_size.
  input.value = RandomValue(random, input.from_size);
  return input;
}

TEST(MapScenePixelEdge, MatchesExactReferenceOnRandomInputs) {
  test::Random random(0xed9e);
  // Ties and refusals are counted to show that the inputs still reach the hard cases if the
  // generator is changed.
  int ties = 0;
  int refused = 0;
  constexpr int kInputs = 3000000;
  for (int i = 0; i < kInputs; ++i) {
    const EdgeInput input = RandomEdgeInput(random);
    // At most 2^31 * 2^14 = 2^45 in magnitude, so 64 bits hold it exactly.
    const std::int64_t product = std::int64_t{input.value} * input.to_size;
    const std::int64_t remainder = product % input.from_size;
    // The remainder takes the sign of the product, hence the magnitude: -7 * 15 % 6 is -3, and
    // twice 3 equals 6, a tie.
    ties +=
        2 * (remainder < 0 ? -remainder : remainder) == input.from_size ? 1 : 0;
    // Counted from the reference, so the figure describes the inputs and not the function under
    // test.
    refused +=
        test::Edge(input.value, input.from_size, input.to_size, input.rounding)
            ? 0
            : 1;
    ExpectMatchesReference(input.value, input.from_size, input.to_size,
                           input.rounding);
    if (testing::Test::HasFailure()) {
      return;
    }
  }
  // The bounds are loose on purpose: at least 375000 ties, and between 30000 and 1500000 refusals,
  // since too many refusals would leave few numbers to compare.
  EXPECT_GT(ties, kInputs / 8);
  EXPECT_GT(refused, kInputs / 100);
  EXPECT_LT(refused, kInputs / 2);
}

TEST(MapScenePixelEdge, NeverDecreases) {
  test::Random random(0x3020);
  for (int i = 0; i < 1000000; ++i) {
    const EdgeInput input = RandomEdgeInput(random);
    // Either an unrelated coordinate or the next one up, where a rounding step out of order would
    // show; the upper limit stays as it is because adding 1 would overflow.
    const std::int32_t other =
        random.OneIn(2)
            ? RandomValue(random, input.from_size)
            : (input.value == kInt32Max ? kInt32Max : input.value + 1);
    const std::int32_t low = std::min(input.value, other);
    const std::int32_t high = std::max(input.value, other);
    const auto mapped_low =
        MapScenePixelEdge(low, input.from_size, input.to_size, input.rounding);
    const auto mapped_high =
        MapScenePixelEdge(high, input.from_size, input.to_size, input.rounding);
    // A refused edge has no place in the order, so such pairs are passed over. Equal results are
    // allowed, because mapping down merges coordinates: from 4 to 1, Floor sends both 0 and 1 to
    // 0.
    if (mapped_low && mapped_high) {
      ASSERT_LE(*mapped_low, *mapped_high)
          << low << " and " << high << " from " << input.from_size << " to "
          << input.to_size << " " << Name(input.rounding);
    }
  }
}

// With equal sizes the quotient is the coordinate itself, so no mode has anything to round and
// nothing can leave the range.
TEST(MapScenePixelEdge, EqualSizesMapEveryCoordinateToItself) {
  test::Random random(0x1d);
  for (int i = 0; i < 1000000; ++i) {
    const std::uint32_t size =
        test::RandomDimension(random, test::Dimensions::kValid);
    // The first three rounds are fixed to both limits and zero, so these do not depend on the
    // draw.
    const std::int32_t value = i < 3 ? (i == 0   ? kInt32Min
                                        : i == 1 ? kInt32Max
                                                 : 0)
                                     : RandomValue(random, size);
    for (const SceneEdgeRounding rounding : kRoundings) {
      // Comparing the optional with a plain value fails on an empty one too, so this also shows
      // that nothing is refused.
      ASSERT_EQ(MapScenePixelEdge(value, size, size, rounding), value)
          << "size " << size << " " << Name(rounding);
    }
  }
}

// Holds for Nearest because its halves go away from zero; Floor breaks it, taking 2.5 to 2 but
// -2.5 to -3. The drawn rounding is therefore ignored and the default used.
TEST(MapScenePixelEdge, NearestIsSymmetricUnderNegation) {
  test::Random random(0x5e);
  for (int i = 0; i < 1000000; ++i) {
    const EdgeInput input = RandomEdgeInput(random);
    if (input.value == kInt32Min) {
      continue;  // has no negation
    }
    const auto mapped =
        MapScenePixelEdge(input.value, input.from_size, input.to_size);
    const auto negated =
        MapScenePixelEdge(-input.value, input.from_size, input.to_size);
    const auto trace = [&input] {
      return testing::Message() << input.value << " from " << input.from_size
                                << " to " << input.to_size;
    };
    // If both are refused there is nothing to compare. One alone can exist at the lower limit:
    // from 1 to 16384, -131072 gives -2^31 while 131072 would give 2^31 and is refused.
    if (mapped && negated) {
      ASSERT_EQ(*negated, -*mapped) << trace();
    } else if (mapped || negated) {
      // Only -2^31 is there without its negation.
      ASSERT_EQ(mapped ? *mapped : *negated, kInt32Min) << trace();
    }
  }
}

}  // namespace
}  // namespace scene_resolution

// SPDX-License-Identifier: MIT

#include "mapping_check/check_runner.h"

#include <cstdint>
#include <limits>

#include "gtest/gtest.h"

namespace scene_resolution::check_internal {
namespace {

constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();

TEST(PrintedCheckValue, FloatsTruncateAndSaturate) {
  struct Row {
    const char* name;
    double value;
    std::int64_t want;
  };
  const Row rows[] = {
      {"852.9", 852.9, 852},
      {"-852.9", -852.9, -852},
      {"0.125", 0.125, 0},
      {"-0.0", -0.0, 0},
      {"NaN", std::numeric_limits<double>::quiet_NaN(), 0},
      {"-NaN", -std::numeric_limits<double>::quiet_NaN(), 0},
      {"+infinity", std::numeric_limits<double>::infinity(), kInt64Max},
      {"-infinity", -std::numeric_limits<double>::infinity(), kInt64Min},
      {"2^63", 9223372036854775808.0, kInt64Max},
      {"largest double below 2^63", 9223372036854774784.0, 9223372036854774784},
      {"-2^63", -9223372036854775808.0, kInt64Min},
      {"next double below -2^63", -9223372036854777856.0, kInt64Min},
      {"1e300", 1e300, kInt64Max},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(PrintedCheckValue(row.value), row.want);
  }
  // The float boundaries, where the spacing of values is far coarser.
  EXPECT_EQ(PrintedCheckValue(9223372036854775808.0f), kInt64Max);
  EXPECT_EQ(PrintedCheckValue(9223371487098961920.0f), 9223371487098961920);
  EXPECT_EQ(PrintedCheckValue(-9223372036854775808.0f), kInt64Min);
  EXPECT_EQ(PrintedCheckValue(-9223373136366403584.0f), kInt64Min);
}

TEST(PrintedCheckValue, IntegersKeepTheirValue) {
  EXPECT_EQ(PrintedCheckValue(std::numeric_limits<std::int32_t>::min()),
            -2147483648);
  EXPECT_EQ(PrintedCheckValue(std::numeric_limits<std::uint32_t>::max()),
            4294967295);
  EXPECT_EQ(PrintedCheckValue(kInt64Min), kInt64Min);
  EXPECT_EQ(PrintedCheckValue(std::numeric_limits<std::uint64_t>::max()),
            kInt64Max);
  EXPECT_EQ(PrintedCheckValue(true), 1);
  EXPECT_EQ(PrintedCheckValue(std::int8_t{-128}), -128);
}

TEST(CheckValuesEqual, ComparesInTheCommonType) {
  // Integers by value, whatever their signedness.
  EXPECT_FALSE(CheckValuesEqual(-1, 4294967295u));
  EXPECT_FALSE(CheckValuesEqual(std::int64_t{-1},
                                std::numeric_limits<std::uint64_t>::max()));
  EXPECT_TRUE(CheckValuesEqual(std::uint32_t{853}, std::int64_t{853}));
  // Floats with ordered equality and no tolerance.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(CheckValuesEqual(nan, nan));
  EXPECT_FALSE(CheckValuesEqual(nan, 0.0f));
  EXPECT_TRUE(CheckValuesEqual(0.0f, -0.0f));
  EXPECT_FALSE(CheckValuesEqual(852.9f, 853.0f));
  // 0.1f is not 0.1: the float is compared in double, exactly.
  EXPECT_FALSE(CheckValuesEqual(0.1f, 0.1));
  EXPECT_TRUE(CheckValuesEqual(0.125f, 0.125));
  // An integer against a float is compared after conversion to the float.
  EXPECT_TRUE(CheckValuesEqual(853.0f, 853));
  EXPECT_TRUE(CheckValuesEqual(16777217, 16777216.0f));
}

// The operands are evaluated once each, the actual before the expected, so a
// check of an expression with a side effect sees that effect once.
TEST(CheckMacros, EvaluateEachOperandOnceActualFirst) {
  const std::int32_t failures_before = CheckFailureCount();
  int n = 0;
  CHECK_EQ(++n, 1);
  int m = 0;
  CHECK_EQ(1, ++m);
  int k = 0;
  CHECK(++k == 1);
  int step = 0;
  CHECK_EQ(++step, step);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(m, 1);
  EXPECT_EQ(k, 1);
  EXPECT_EQ(step, 1);
  EXPECT_EQ(CheckFailureCount(), failures_before);
}

}  // namespace
}  // namespace scene_resolution::check_internal

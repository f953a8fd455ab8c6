// SPDX-License-Identifier: MIT

// Failed checks of every kind, and how each one is reported. The expected
// output holds each check's text and line number: clang-format off below.

#include <cstdint>
#include <limits>
#include <optional>

#include "mapping_check/check_runner.h"

namespace scene_resolution::runner_failures_cases {
namespace {
// clang-format off
using std::int32_t;
using std::int64_t;

struct Point {
  int32_t x;
  int32_t y;
};

// Both failures are reported and counted; the case is not cut short.
void TwoFailedChecks() {
  const int32_t two = 2;
  CHECK(two + two == 5);
  CHECK_EQ(two * two, 5);
  CHECK_EQ(two - two, 0);
}
const CheckRegistrar kTwoFailedChecks("two_failed_checks", TwoFailedChecks);

// The verdict depends only on this case's own checks.
void PassesAfterFailures() {
  CHECK(true);
  CHECK_EQ(2 + 2, 4);
}
const CheckRegistrar kPassesAfterFailures("passes_after_failures",
                                          PassesAfterFailures);

// Floats print truncated toward zero; NaN prints 0 and values beyond the
// signed 64-bit range (infinities too) print as its nearest end.
void FloatValues() {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float infinity = std::numeric_limits<float>::infinity();
  CHECK_EQ(nan, 1.0f);
  CHECK_EQ(nan, nan);
  CHECK_EQ(852.9f, 853.0f);
  CHECK_EQ(-852.9f, -853.0f);
  CHECK_EQ(0.25f, 0.125f);
  CHECK_EQ(infinity, -infinity);
  CHECK_EQ(1e30f, -1e30);
  CHECK_EQ(-9223372036854775808.0f, 0);
  CHECK_EQ(9223372036854775808.0, 0);
}
const CheckRegistrar kFloatValues("float_values", FloatValues);

// Integers print with their sign and compare by value whatever their types.
void IntegerValues() {
  CHECK_EQ(std::numeric_limits<int32_t>::min(), 0);
  CHECK_EQ(-1, 4294967295u);
  CHECK_EQ(std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
  CHECK_EQ(std::numeric_limits<std::uint64_t>::max(), 0);
}
const CheckRegistrar kIntegerValues("integer_values", IntegerValues);

// A check that reads an absent value fails even when the stand-in value
// would satisfy it; asking whether a value is there reads nothing.
void AbsentValues() {
  const CheckedOptional<int32_t> missing(std::nullopt);
  const CheckedOptional<Point> missing_point(std::nullopt);
  CHECK(missing.has_value());
  CHECK_EQ(*missing, 0);
  CHECK_EQ(*missing, 427);
  CHECK(missing_point->x == 0);
  CHECK(!missing.has_value());
  CHECK_EQ(1, 1);
}
const CheckRegistrar kAbsentValues("absent_values", AbsentValues);

// Reading an absent value outside any check is no check: it marks none of
// the checks after it, in this case or, as it is the case's last statement,
// in the next one.
void AbsentReadOutsideChecks() {
  const CheckedOptional<int32_t> missing(std::nullopt);
  const int32_t stand_in = *missing;
  CHECK_EQ(stand_in, 0);
  CHECK(!missing.has_value());
  static_cast<void>(*missing);
}
const CheckRegistrar kAbsentReadOutsideChecks("absent_read_outside_checks",
                                              AbsentReadOutsideChecks);

// An absent read in the cases before does not leak into this one.
void PresentValuesAfterAbsentOnes() {
  const CheckedOptional<Point> point(Point{5, -6});
  CHECK(point.has_value());
  CHECK_EQ(point->x, 5);
  CHECK_EQ(point->y, -6);
}
const CheckRegistrar kPresentValuesAfterAbsentOnes(
    "present_values_after_absent_ones", PresentValuesAfterAbsentOnes);
// clang-format on

}  // namespace
}  // namespace scene_resolution::runner_failures_cases

// SPDX-License-Identifier: MIT

// Cases whose checks all pass: the run prints only PASS verdicts, in
// registration order, and exits with status 0.

#include <cstdint>
#include <limits>
#include <optional>

#include "mapping_check/check_runner.h"

namespace scene_resolution::runner_passing_cases {
namespace {

// Each case function is passed with its name to a file-scope registrar, so registration happens
// during static initialization, in order of definition; Point gives the optional checks members to
// read through the arrow.
struct Point {
  std::int32_t x;
  std::int32_t y;
};

void IntegersCompareByValue() {
  // 2147483648 does not fit a 32-bit int, so the minimum is reached by a subtraction.
  CHECK_EQ(std::numeric_limits<std::int32_t>::min(), -2147483647 - 1);
  CHECK_EQ(std::uint32_t{4294967295u}, std::int64_t{4294967295});
  CHECK_EQ(std::int64_t{-1}, std::int8_t{-1});
  CHECK(7 > 3);
}
const CheckRegistrar kIntegersCompareByValue("integers_compare_by_value",
                                             IntegersCompareByValue);

void FloatsCompareExactly() {
  CHECK_EQ(853.0f, 853);
  // The two zeros differ in their sign bit but compare equal.
  CHECK_EQ(0.0f, -0.0f);
  // 0.125 is a power of two, exact in float and double alike; 0.1 would differ.
  CHECK_EQ(0.125f, 0.125);
}
const CheckRegistrar kFloatsCompareExactly("floats_compare_exactly",
                                           FloatsCompareExactly);

void PresentValuesAreRead() {
  const CheckedOptional<std::int32_t> present(std::optional<std::int32_t>(7));
  const CheckedOptional<Point> point(Point{-3, 4});
  CHECK(present.has_value());
  CHECK_EQ(*present, 7);
  CHECK_EQ(point->x, -3);
  CHECK(point->y == 4);
}
const CheckRegistrar kPresentValuesAreRead("present_values_are_read",
                                           PresentValuesAreRead);

}  // namespace
}  // namespace scene_resolution::runner_passing_cases

// SPDX-License-Identifier: MIT

// One failed check among passing ones: that alone makes the exit status 1.

#include "mapping_check/check_runner.h"

namespace scene_resolution::runner_one_failure_cases {
namespace {

void FirstPasses() {
  CHECK(1 < 2);
  CHECK_EQ(3, 3);
}
const CheckRegistrar kFirstPasses("first_passes", FirstPasses);

void OneOfThreeFails() {
  CHECK_EQ(10 / 4, 2);
  CHECK_EQ(10 % 4, 3);
  CHECK(10 - 4 == 6);
}
const CheckRegistrar kOneOfThreeFails("one_of_three_fails", OneOfThreeFails);

void LastPasses() { CHECK_EQ(-7, -7); }
const CheckRegistrar kLastPasses("last_passes", LastPasses);

}  // namespace
}  // namespace scene_resolution::runner_one_failure_cases

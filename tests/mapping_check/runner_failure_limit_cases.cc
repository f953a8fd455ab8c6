// SPDX-License-Identifier: MIT

// The failure count at its limit. It stops at the largest signed 32-bit
// value instead of overflowing, and a failed check still fails its case
// once the count can no longer grow.

#include <cstdint>
#include <limits>

#include "mapping_check/check_runner.h"

namespace scene_resolution::runner_failure_limit_cases {
namespace {

constexpr std::int32_t kLimit = std::numeric_limits<std::int32_t>::max();

// The run starts one failed check below the limit: two billion failure
// lines would take too long to reach it honestly. Set before the registrars
// below run, in their own file's order of definition.
const bool kStartsOneBelowTheLimit = (CheckFailureCount() = kLimit - 1, true);

void ReachesTheLimit() { CHECK(kLimit < 0); }
const CheckRegistrar kReachesTheLimit("reaches_the_limit", ReachesTheLimit);

// The count stays where it was, yet the case failed.
void FailsAtTheLimit() {
  CHECK(true);
  CHECK_EQ(kLimit, 0);
}
const CheckRegistrar kFailsAtTheLimit("fails_at_the_limit", FailsAtTheLimit);

void PassesAtTheLimit() {
  CHECK(kStartsOneBelowTheLimit);
  CHECK_EQ(CheckFailureCount(), kLimit);
}
const CheckRegistrar kPassesAtTheLimit("passes_at_the_limit", PassesAtTheLimit);

void FailsTwiceAtTheLimit() {
  CHECK(CheckFailureCount() < 0);
  CHECK_EQ(CheckFailureCount(), -1);
}
const CheckRegistrar kFailsTwiceAtTheLimit("fails_twice_at_the_limit",
                                           FailsTwiceAtTheLimit);

}  // namespace
}  // namespace scene_resolution::runner_failure_limit_cases

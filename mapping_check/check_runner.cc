// SPDX-License-Identifier: MIT

#include "mapping_check/check_runner.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <vector>

#include "platform/file_io.h"

namespace scene_resolution {
namespace {

// Set between BeginCheck() and the end of the same check when its operands
// read an empty CheckedOptional.
bool absent_value_read = false;

// Set by every failed check of the running case. The verdict also looks at
// this, not only at the count, so it stays right once the count saturates.
bool running_case_failed = false;

void CountFailedCheck() {
  running_case_failed = true;
  std::int32_t& count = CheckFailureCount();
  if (count < std::numeric_limits<std::int32_t>::max()) ++count;
}

}  // namespace

std::vector<CheckCase>& CheckRegistry() {
  static std::vector<CheckCase> registry;
  return registry;
}

CheckRegistrar::CheckRegistrar(const char* name, void (*function)()) {
  CheckRegistry().push_back(CheckCase{name, function});
}

std::int32_t& CheckFailureCount() {
  static std::int32_t count = 0;
  return count;
}

namespace check_internal {

void NoteAbsentValueRead() { absent_value_read = true; }

void BeginCheck() { absent_value_read = false; }

void FinishBooleanCheck(bool passed, const char* expression_text,
                        const char* file, int line) {
  const bool read_absent_value = absent_value_read;
  absent_value_read = false;
  if (passed && !read_absent_value) return;
  CountFailedCheck();
  std::printf("  %s:%d: check failed: %s\n", file, line, expression_text);
}

void FinishEqualityCheck(bool passed, const char* actual_text,
                         const char* expected_text, std::int64_t actual,
                         std::int64_t expected, const char* file, int line) {
  const bool read_absent_value = absent_value_read;
  absent_value_read = false;
  if (passed && !read_absent_value) return;
  CountFailedCheck();
  std::printf("  %s:%d: %s == %s failed (%lld vs %lld)\n", file, line,
              actual_text, expected_text, static_cast<long long>(actual),
              static_cast<long long>(expected));
}

}  // namespace check_internal

std::int32_t RunCheckCases() {
  // The report is the same bytes on every platform.
  SetBinaryMode(stdout);
  const std::vector<CheckCase>& registry = CheckRegistry();
  const std::size_t case_count = registry.size();
  for (std::size_t index = 0; index < case_count; ++index) {
    // A copy: the case must not register cases, but if one did, a reference
    // into the vector would not survive its growth.
    const CheckCase check_case = registry[index];
    const std::int32_t failures_before = CheckFailureCount();
    running_case_failed = false;
    check_case.function();
    const bool passed =
        !running_case_failed && CheckFailureCount() == failures_before;
    std::printf("%s %s\n", passed ? "PASS" : "FAIL", check_case.name);
  }
  std::printf("%zu tests, %d failed checks\n", case_count,
              static_cast<int>(CheckFailureCount()));
  // Flushed here, not only at exit, so that a write error (a full disk, a
  // closed pipe) is seen and turns the status into a failure.
  const bool output_complete =
      std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
  return CheckFailureCount() == 0 && output_complete ? 0 : 1;
}

}  // namespace scene_resolution

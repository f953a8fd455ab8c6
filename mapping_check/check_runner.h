// SPDX-License-Identifier: MIT

// A minimal registry of named check cases and the two checks they use.
//
// Each case is a function with no arguments and no result, registered during
// static initialisation by a static CheckRegistrar defined beside it:
//
//   void EdgeOfZero() {
//     const CheckedOptional edge(MapScenePixelEdge(0, 1280, 853));
//     CHECK(edge.has_value());
//     CHECK_EQ(*edge, 0);
//   }
//   const CheckRegistrar kEdgeOfZero("edge_of_zero", EdgeOfZero);
//
// RunCheckCases() runs the cases in registration order and prints, to
// standard output, one line per failed check as it happens, one verdict line
// per case and one summary line:
//
//   "  <file>:<line>: check failed: <expression>\n"
//   "  <file>:<line>: <actual> == <expected> failed (<value> vs <value>)\n"
//   "PASS <name>\n" or "FAIL <name>\n"
//   "<cases> tests, <failed checks> failed checks\n"
//
// Everything here runs on one thread; nothing is locked.

#ifndef MAPPING_CHECK_CHECK_RUNNER_H_
#define MAPPING_CHECK_CHECK_RUNNER_H_

#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace scene_resolution {

// One registered case. `name` is not copied: it must point at static,
// NUL-terminated text.
struct CheckCase {
  const char* name;
  void (*function)();
};

// CheckRegistry()
//
// The process-wide list of cases, in registration order. Created empty on
// first use (safely, even from the first static registrar) and released at
// process exit. Duplicate names are kept as they are.
std::vector<CheckCase>& CheckRegistry();

// CheckRegistrar
//
// Appends {name, function} to CheckRegistry() when constructed. Registrars
// defined in one source file are constructed, and so run, in their order of
// definition.
class CheckRegistrar {
 public:
  CheckRegistrar(const char* name, void (*function)());
};

// CheckFailureCount()
//
// The number of failed checks so far in this process: zero at start, one
// more for each failed check, never reset. It stops at the largest signed
// 32-bit value rather than overflow.
std::int32_t& CheckFailureCount();

// RunCheckCases()
//
// Runs every registered case once, in registration order, printing the
// failure lines while a case runs, then its verdict ("PASS" when the case
// added no failed check, else "FAIL"), and after the last case the summary.
// The cases must not register further cases while they run.
//
// Returns 0 when no check failed and standard output took every line;
// returns 1 when any check failed, or when writing standard output failed
// (the report is then incomplete, so the run cannot count as a success).
std::int32_t RunCheckCases();

namespace check_internal {

// Reading the value of an empty CheckedOptional is recorded here; the check
// in progress then counts as failed (see CheckedOptional).
void NoteAbsentValueRead();
void BeginCheck();
void FinishBooleanCheck(bool passed, const char* expression_text,
                        const char* file, int line);
void FinishEqualityCheck(bool passed, const char* actual_text,
                         const char* expected_text, std::int64_t actual,
                         std::int64_t expected, const char* file, int line);

template <typename T>
concept CheckValue = std::is_arithmetic_v<T>;

// PrintedCheckValue()
//
// The number that a failed equality check prints for `value`: integers as
// their value (unsigned values above the signed 64-bit range print as its
// largest value); floating-point values truncated toward zero, with NaN
// printed as 0 and values beyond the signed 64-bit range, infinities
// included, printed as its smallest or largest value.
template <CheckValue T>
constexpr std::int64_t PrintedCheckValue(T value) {
  if constexpr (std::is_floating_point_v<T>) {
    // 2^63 is exact in every floating-point type; anything in [-2^63, 2^63)
    // truncates to a value that int64 holds, so the cast below is defined.
    constexpr T kTwoTo63 = static_cast<T>(9223372036854775808.0L);
    if (value != value) return 0;
    if (value >= kTwoTo63) return std::numeric_limits<std::int64_t>::max();
    if (value < -kTwoTo63) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
  } else {
    const auto promoted = +value;  // bool and character types become int
    if (std::cmp_greater(promoted, std::numeric_limits<std::int64_t>::max())) {
      return std::numeric_limits<std::int64_t>::max();
    }
    return static_cast<std::int64_t>(promoted);
  }
}

// CheckValuesEqual()
//
// Equality in the common type of the two operands: integers compared
// exactly by value whatever their signedness (-1 never equals 4294967295u),
// floating-point values with ordered equality (NaN equals nothing), an
// integer against a floating-point value after conversion to the
// floating-point type.
template <CheckValue A, CheckValue B>
constexpr bool CheckValuesEqual(A actual, B expected) {
  if constexpr (std::is_integral_v<A> && std::is_integral_v<B>) {
    return std::cmp_equal(+actual, +expected);
  } else {
    using Common = std::common_type_t<A, B>;
    return static_cast<Common>(actual) == static_cast<Common>(expected);
  }
}

template <typename A, typename B>
void CheckEqual(const A& actual, const B& expected, const char* actual_text,
                const char* expected_text, const char* file, int line) {
  static_assert(CheckValue<A> && CheckValue<B>,
                "CHECK_EQ compares integer and floating-point values only");
  FinishEqualityCheck(CheckValuesEqual(actual, expected), actual_text,
                      expected_text, PrintedCheckValue(actual),
                      PrintedCheckValue(expected), file, line);
}

}  // namespace check_internal

// CheckedOptional<T>
//
// An optional result that is safe to read inside a check whether or not it
// holds a value. Reading an empty one (operator* or operator->) yields a
// value-initialised T and marks the check in progress, which then counts as
// failed and prints its usual failure line: a check that could not see its
// value never passes, even when the stand-in value would satisfy it. A
// failed has-value check followed by a check of the value therefore counts
// two failed checks.
template <typename T>
class CheckedOptional {
 public:
  explicit CheckedOptional(std::optional<T> result)
      : has_value_(result.has_value()), value_(result.value_or(T{})) {}

  bool has_value() const { return has_value_; }

  T operator*() const {
    if (!has_value_) check_internal::NoteAbsentValueRead();
    return value_;
  }

  const T* operator->() const {
    if (!has_value_) check_internal::NoteAbsentValueRead();
    return &value_;
  }

 private:
  bool has_value_;
  T value_;  // T{} when empty, so every read is of an initialised value
};

}  // namespace scene_resolution

// CHECK(expression)
//
// Evaluates `expression` once. When it is false, or it read an empty
// CheckedOptional, adds one to CheckFailureCount() and prints the failed
// boolean check line with the expression's source text. The case goes on
// either way.
#define CHECK(expression)                                                      \
  do {                                                                         \
    ::scene_resolution::check_internal::BeginCheck();                          \
    const bool scene_check_passed = static_cast<bool>(expression);             \
    ::scene_resolution::check_internal::FinishBooleanCheck(                    \
        scene_check_passed, #expression, __FILE__, __LINE__);                  \
  } while (false)

// CHECK_EQ(actual, expected)
//
// Evaluates `actual` once, then `expected` once, and compares them with
// CheckValuesEqual(). When they differ, or either read an empty
// CheckedOptional, adds one to CheckFailureCount() and prints the failed
// equality check line with both source texts and both PrintedCheckValue()s.
// The case goes on either way.
#define CHECK_EQ(actual, expected)                                             \
  do {                                                                         \
    ::scene_resolution::check_internal::BeginCheck();                          \
    const auto scene_check_actual = (actual);                                  \
    const auto scene_check_expected = (expected);                              \
    ::scene_resolution::check_internal::CheckEqual(                            \
        scene_check_actual, scene_check_expected, #actual, #expected,          \
        __FILE__, __LINE__);                                                   \
  } while (false)

#endif  // MAPPING_CHECK_CHECK_RUNNER_H_

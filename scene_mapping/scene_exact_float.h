// SPDX-License-Identifier: MIT

// The exact steps between integers, doubles and floats that the viewport,
// frame and constants code share: each conversion to float rounds once, and
// every test reads the value itself, not what the compiler assumes of it.
// Internal to the library: not installed. Header-only, so that the object
// library of the mappings and the library itself use one definition.

#ifndef SCENE_MAPPING_SCENE_EXACT_FLOAT_H_
#define SCENE_MAPPING_SCENE_EXACT_FLOAT_H_

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace scene_resolution::internal {

// IsFinite()
//
// Zeros, subnormals and normal numbers of either sign; not infinities or
// NaNs. Read from the bits, so it holds whatever the compiler assumes about
// non-finite values.
constexpr bool IsFinite(float value) {
  constexpr std::uint32_t kExponentMask = 0x7f800000u;
  return (std::bit_cast<std::uint32_t>(value) & kExponentMask) != kExponentMask;
}

// ExactFloat()
//
// Whether an integer converts to float and back unchanged: every integer up
// to 2^24 in magnitude, beyond it only multiples of the float spacing. Needs
// |value| < 2^63 - 2^39, so that the float it rounds to converts back.
constexpr bool ExactFloat(std::int64_t value) {
  return static_cast<std::int64_t>(static_cast<float>(value)) == value;
}

// RoundToFloat()
//
// IEEE conversion of a finite double to the nearest float, ties to even,
// overflowing to an infinity of the value's sign. C++ defines the
// conversion only within the float range, so the overflow is settled here:
// 0x1.ffffffp+127 lies halfway between the largest float 0x1.fffffep+127
// and 2^128, whose significand is the even one, so from it upward the
// result is infinity and below it the largest float.
inline float RoundToFloat(double value) {
  constexpr double kLargest = std::numeric_limits<float>::max();
  constexpr double kOverflowBoundary = 0x1.ffffffp+127;
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  if (value > kLargest) {
    return value >= kOverflowBoundary ? kInfinity
                                      : std::numeric_limits<float>::max();
  }
  if (value < -kLargest) {
    return value <= -kOverflowBoundary ? -kInfinity
                                       : -std::numeric_limits<float>::max();
  }
  return static_cast<float>(value);
}

// NearestFloat()
//
// The float nearest to numerator / denominator, ties to even, for
// |numerator| < 2^62 and 1 <= denominator < 2^43, with no double between:
// the quotient is rounded once. Zero gives +0. Every other such quotient
// lies between 2^-43 and 2^62, inside the normal float range, so the
// result is q * 2^exponent with an integer q <= 2^24, exact as a float.
inline float NearestFloat(std::int64_t numerator, std::int64_t denominator) {
  if (numerator == 0) {
    return 0.0f;
  }
  const bool negative = numerator < 0;
  const auto d = static_cast<std::uint64_t>(denominator);
  const auto n = static_cast<std::uint64_t>(negative ? -numerator : numerator);
  // Invariant: |quotient| = (q + r / d) * 2^exponent with r < d.
  std::uint64_t q = n / d;
  std::uint64_t r = n % d;
  int exponent = 0;
  // Long division, 20 bits at a time: r << 20 < 2^63.
  constexpr int kStep = 20;
  while (q < (std::uint64_t{1} << 25)) {
    r <<= kStep;
    q = (q << kStep) | (r / d);
    r %= d;
    exponent -= kStep;
  }
  // Keep 25 bits, a 24-bit significand and the rounding bit; what falls off
  // joins the remainder in `sticky`.
  const int excess = static_cast<int>(std::bit_width(q)) - 25;
  const bool sticky = r != 0 || (q & ((std::uint64_t{1} << excess) - 1)) != 0;
  q >>= excess;
  exponent += excess;
  const bool round_bit = (q & 1) != 0;
  q >>= 1;
  exponent += 1;
  if (round_bit && (sticky || (q & 1) != 0)) {
    ++q;
  }
  const float magnitude = std::ldexp(static_cast<float>(q), exponent);
  return negative ? -magnitude : magnitude;
}

// ScaleRoundedUp()
//
// The smallest float not below guest / host, for sizes in 1 to 16384. The
// float division is correctly rounded, so it gives the nearest float q to
// the exact quotient; q * host is exact in double (24 + 15 bits), so the
// comparison tells whether q fell below, and then the next float up is the
// answer (the quotient lies strictly between q and it). Every quotient lies
// in 2^-14 to 2^14, a normal positive float, whose successor is the next
// bit pattern.
inline float ScaleRoundedUp(std::uint32_t guest, std::uint32_t host) {
  const float nearest = static_cast<float>(guest) / static_cast<float>(host);
  if (static_cast<double>(nearest) * static_cast<double>(host) >=
      static_cast<double>(guest)) {
    return nearest;
  }
  return std::bit_cast<float>(std::bit_cast<std::uint32_t>(nearest) + 1u);
}

// CompareToSum()
//
// The sign of n - (a + b) for the exact real a + b: -1, 0 or 1. Exact for
// doubles whose sum does not overflow. TwoSum gives a + b = sum + error
// exactly, with the error at most half a spacing of doubles at `sum`; so a
// double n other than `sum` lies on the same side of a + b as of `sum`, and
// n == sum is settled by the error's sign.
inline int CompareToSum(double n, double a, double b) {
  const double sum = a + b;
  if (n != sum) {
    return n < sum ? -1 : 1;
  }
  const double b_part = sum - a;
  const double error = (a - (sum - b_part)) + (b - b_part);
  return error > 0.0 ? -1 : (error < 0.0 ? 1 : 0);
}

}  // namespace scene_resolution::internal

#endif  // SCENE_MAPPING_SCENE_EXACT_FLOAT_H_

// SPDX-License-Identifier: MIT

// Signed integers of any size for the mapping reference model: just the
// arithmetic the model needs (sums, products by a 32-bit factor, shifts,
// comparison), written for clarity, not speed.

#ifndef TESTING_SCENE_BIG_INTEGER_H_
#define TESTING_SCENE_BIG_INTEGER_H_

#include <cstdint>
#include <optional>
#include <vector>

namespace scene_resolution::test {

// A sign and a magnitude in 32-bit limbs, least significant first, with no
// leading zero limb; zero has no limbs and is not negative.
struct BigInteger {
  bool negative = false;
  std::vector<std::uint32_t> limbs;
};

// Drops leading zero limbs, and the sign of zero.
void Trim(BigInteger& n);

BigInteger BigFromUnsigned(std::uint64_t value, bool negative);
BigInteger BigFromSigned(std::int64_t value);
BigInteger Negated(BigInteger n);
BigInteger ShiftedLeft(BigInteger n, int bits);
BigInteger Times(BigInteger n, std::uint32_t factor);
// The product of two, any sizes.
BigInteger Product(const BigInteger& a, const BigInteger& b);
BigInteger Sum(const BigInteger& a, const BigInteger& b);

// -1, 0 or 1 as |a| is below, equal to or above |b|.
int CompareMagnitudes(const BigInteger& a, const BigInteger& b);

// A finite float times 2^149: an integer, since 2^-149 is the smallest
// float quantum.
BigInteger FloatTimes2To149(float f);

// floor(n / 2^bits), or nothing when its magnitude reaches 2^61.
std::optional<std::int64_t> FloorShiftedRight(const BigInteger& n, int bits);

// A double near n: within a few units in the last place, for error
// measurements, not for exact decisions.
double Approximate(const BigInteger& n);

}  // namespace scene_resolution::test

#endif  // TESTING_SCENE_BIG_INTEGER_H_

// SPDX-License-Identifier: MIT

#include "testing/scene_big_integer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace scene_resolution::test {

// Signed arithmetic of any size, worked limb by limb with 64-bit intermediates that hold the carry
// or borrow. Operations build a raw magnitude that may have leading zero limbs, then pass it
// through Trim(), which leaves the one form each value has. CompareMagnitudes() needs that form
// because it looks at limb counts first, and Sum() and Product() build on it in turn.
// FloatTimes2To149() brings floats in exactly; FloorShiftedRight() and Approximate() lead back to
// machine numbers.
void Trim(BigInteger& n) {
  while (!n.limbs.empty() && n.limbs.back() == 0) {
    n.limbs.pop_back();
  }
  if (n.limbs.empty()) {
    n.negative = false;
  }
}

BigInteger BigFromUnsigned(std::uint64_t value, bool negative) {
  BigInteger n{negative,
               {static_cast<std::uint32_t>(value),
                static_cast<std::uint32_t>(value >> 32)}};
  Trim(n);
  return n;
}

BigInteger ShiftedLeft(BigInteger n, int bits) {
  // Whole limbs move first, then each limb shifts by the remaining 0 to 31 bits: 1 shifted by 35
  // becomes {0, 1}, then {0, 8}. `bits` must not be negative.
  n.limbs.insert(n.limbs.begin(), static_cast<std::size_t>(bits / 32), 0u);
  std::uint32_t carry = 0;
  for (std::uint32_t& limb : n.limbs) {
    const std::uint64_t wide = (std::uint64_t{limb} << (bits % 32)) | carry;
    limb = static_cast<std::uint32_t>(wide);
    carry = static_cast<std::uint32_t>(wide >> 32);
  }
  n.limbs.push_back(carry);
  Trim(n);
  return n;
}

BigInteger Times(BigInteger n, std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (std::uint32_t& limb : n.limbs) {
    // At most (2^32 - 1) * 2^32, so this cannot overflow, and the last carry fits the one limb
    // pushed below.
    const std::uint64_t wide = std::uint64_t{limb} * factor + carry;
    limb = static_cast<std::uint32_t>(wide);
    carry = wide >> 32;
  }
  n.limbs.push_back(static_cast<std::uint32_t>(carry));
  Trim(n);
  return n;
}

int CompareMagnitudes(const BigInteger& a, const BigInteger& b) {
  // More limbs means larger only because neither number has a leading zero limb.
  if (a.limbs.size() != b.limbs.size()) {
    return a.limbs.size() < b.limbs.size() ? -1 : 1;
  }
  for (std::size_t i = a.limbs.size(); i-- > 0;) {
    if (a.limbs[i] != b.limbs[i]) {
      return a.limbs[i] < b.limbs[i] ? -1 : 1;
    }
  }
  return 0;
}

BigInteger Sum(const BigInteger& a, const BigInteger& b) {
  if (a.negative == b.negative) {  // add the magnitudes
    BigInteger n{a.negative, {}};
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < std::max(a.limbs.size(), b.limbs.size()); ++i) {
      carry += i < a.limbs.size() ? a.limbs[i] : 0u;
      carry += i < b.limbs.size() ? b.limbs[i] : 0u;
      n.limbs.push_back(static_cast<std::uint32_t>(carry));
      carry >>= 32;
    }
    n.limbs.push_back(static_cast<std::uint32_t>(carry));
    Trim(n);
    return n;
  }
  // Subtract the smaller magnitude from the larger; the larger's sign wins.
  const bool a_larger = CompareMagnitudes(a, b) >= 0;
  const BigInteger& big = a_larger ? a : b;
  const BigInteger& small = a_larger ? b : a;
  BigInteger n{big.negative, {}};
  std::int64_t borrow = 0;
  for (std::size_t i = 0; i < big.limbs.size(); ++i) {
    std::int64_t limb = std::int64_t{big.limbs[i]} - borrow -
                        (i < small.limbs.size() ? small.limbs[i] : 0u);
    // limb is at least -2^32, so lending 2^32 brings it into range. Taking {1} from {0, 1} gives
    // 0xffffffff with a borrow, then 0, which Trim() drops.
    borrow = limb < 0 ? 1 : 0;
    n.limbs.push_back(static_cast<std::uint32_t>(limb + (borrow << 32)));
  }
  Trim(n);
  return n;
}

BigInteger FloatTimes2To149(float f) {
  const auto bits = std::bit_cast<std::uint32_t>(f);
  const std::uint32_t biased = (bits >> 23) & 0xff;
  const std::uint32_t fraction = bits & 0x7fffff;
  const bool negative = (bits >> 31) != 0;
  if (biased == 0) {
    return BigFromUnsigned(fraction, negative);
  }
  // A normal float is (2^23 + fraction) * 2^(biased - 150), hence the shift by biased - 1: 1.0f
  // has biased 127 and gives 2^23 << 126 = 2^149.
  return ShiftedLeft(BigFromUnsigned(fraction | 0x800000u, negative),
                     static_cast<int>(biased) - 1);
}

std::optional<std::int64_t> FloorShiftedRight(const BigInteger& n, int bits) {
  bool dropped_nonzero = false;
  std::vector<std::uint32_t> kept;  // the magnitude shifted right
  for (std::size_t i = 0; i < n.limbs.size(); ++i) {
    const std::size_t bit = 32 * i;
    for (std::size_t j = 0; j < 32; ++j) {
      const bool one = ((n.limbs[i] >> j) & 1u) != 0;
      if (bit + j < static_cast<std::size_t>(bits)) {
        dropped_nonzero = dropped_nonzero || one;
        continue;
      }
      const std::size_t to = bit + j - static_cast<std::size_t>(bits);
      if (kept.size() <= to / 32) {
        kept.resize(to / 32 + 1, 0u);
      }
      kept[to / 32] |= (one ? 1u : 0u) << (to % 32);
    }
  }
  BigInteger shifted{false, kept};
  Trim(shifted);
  if (shifted.limbs.size() > 2) {
    return std::nullopt;
  }
  std::uint64_t magnitude = 0;
  for (std::size_t i = shifted.limbs.size(); i-- > 0;) {
    magnitude = (magnitude << 32) | shifted.limbs[i];
  }
  if (magnitude >= (std::uint64_t{1} << 61)) {
    return std::nullopt;
  }
  const auto value = static_cast<std::int64_t>(magnitude);
  if (!n.negative) {
    return value;
  }
  // Cutting bits off the magnitude rounds towards zero, so a negative number that lost a one bit
  // goes one lower: -5 shifted by 1 keeps 2 and yields -3.
  return -value - (dropped_nonzero ? 1 : 0);
}

BigInteger BigFromSigned(std::int64_t value) {
  // Negating as unsigned also covers the lowest int64, whose magnitude 2^63 has no signed form.
  return BigFromUnsigned(value < 0 ? 0 - static_cast<std::uint64_t>(value)
                                   : static_cast<std::uint64_t>(value),
                         value < 0);
}

BigInteger Negated(BigInteger n) {
  n.negative = !n.negative;
  Trim(n);
  return n;
}

BigInteger Product(const BigInteger& a, const BigInteger& b) {
  const BigInteger magnitude{false, a.limbs};
  BigInteger product;
  for (std::size_t i = b.limbs.size(); i-- > 0;) {
    // Long multiplication from b's top limb down. Both terms are non-negative, so Sum() only adds;
    // the sign is set after the loop.
    product = Sum(ShiftedLeft(product, 32), Times(magnitude, b.limbs[i]));
  }
  product.negative = a.negative != b.negative;
  Trim(product);
  return product;
}

double Approximate(const BigInteger& n) {
  double value = 0.0;
  for (std::size_t i = n.limbs.size(); i-- > 0;) {
    value = value * 0x1p32 + n.limbs[i];
  }
  return n.negative ? -value : value;
}

}  // namespace scene_resolution::test

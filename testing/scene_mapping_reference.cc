// SPDX-License-Identifier: MIT

#include "testing/scene_mapping_reference.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <sstream>
#include <utility>
#include <vector>

namespace scene_resolution::test {
namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "scene mapping reference: %s\n", what);
  std::abort();
}

// A signed integer of any size: a sign and a magnitude in 32-bit limbs,
// least significant first, with no leading zero limb.
struct BigInteger {
  bool negative = false;
  std::vector<std::uint32_t> limbs;
};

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
    const std::uint64_t wide = std::uint64_t{limb} * factor + carry;
    limb = static_cast<std::uint32_t>(wide);
    carry = wide >> 32;
  }
  n.limbs.push_back(static_cast<std::uint32_t>(carry));
  Trim(n);
  return n;
}

// -1, 0 or 1 as |a| is below, equal to or above |b|.
int CompareMagnitudes(const BigInteger& a, const BigInteger& b) {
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
    borrow = limb < 0 ? 1 : 0;
    n.limbs.push_back(static_cast<std::uint32_t>(limb + (borrow << 32)));
  }
  Trim(n);
  return n;
}

// A finite float times 2^149: an integer, since 2^-149 is the smallest
// float quantum.
BigInteger FloatTimes2To149(float f) {
  const auto bits = std::bit_cast<std::uint32_t>(f);
  const std::uint32_t biased = (bits >> 23) & 0xff;
  const std::uint32_t fraction = bits & 0x7fffff;
  const bool negative = (bits >> 31) != 0;
  if (biased == 0) {
    return BigFromUnsigned(fraction, negative);
  }
  return ShiftedLeft(BigFromUnsigned(fraction | 0x800000u, negative),
                     static_cast<int>(biased) - 1);
}

// floor(n / 2^bits), or nothing when its magnitude reaches 2^61 (far beyond
// what any mapped edge in range needs).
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
  return -value - (dropped_nonzero ? 1 : 0);
}

// The PixelCenter rounding of the exact (origin + extent) * host / guest,
// ceil(v - 1/2) = floor((2p + d - 1) / 2d) for v = p / d with
// p = (origin + extent) * 2^149 * host and d = guest * 2^149, or nothing
// outside the signed 32-bit range.
std::optional<std::int32_t> SnappedEdge(float origin, float extent,
                                        std::uint32_t host,
                                        std::uint32_t guest) {
  const BigInteger e = Sum(FloatTimes2To149(origin), FloatTimes2To149(extent));
  BigInteger numerator = Times(e, 2 * host);
  numerator = Sum(numerator, ShiftedLeft(BigFromUnsigned(guest, false), 149));
  numerator = Sum(numerator, BigFromUnsigned(1, true));
  const auto over_power = FloorShiftedRight(numerator, 150);
  if (!over_power) {
    return std::nullopt;
  }
  const std::int64_t g = guest;
  const std::int64_t q = *over_power / g;
  const std::int64_t k = q * g > *over_power ? q - 1 : q;  // floor
  if (k < kInt32Min || k > kInt32Max) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(k);
}

}  // namespace

bool InSizeRange(std::uint32_t size) {
  return size != 0 && size <= kMaxSceneSurfaceDimension;
}

bool ValidMapping(const SceneSurfaceMapping& m) {
  return InSizeRange(m.guest_width) && InSizeRange(m.guest_height) &&
         InSizeRange(m.host_width) && InSizeRange(m.host_height);
}

// Scales compared as reduced fractions rather than cross-multiplied.
bool SameScale(const SceneSurfaceMapping& a, const SceneSurfaceMapping& b) {
  if (!ValidMapping(a) || !ValidMapping(b)) {
    return false;
  }
  const auto same = [](std::uint32_t num_a, std::uint32_t den_a,
                       std::uint32_t num_b, std::uint32_t den_b) {
    const std::uint32_t g_a = std::gcd(num_a, den_a);
    const std::uint32_t g_b = std::gcd(num_b, den_b);
    return num_a / g_a == num_b / g_b && den_a / g_a == den_b / g_b;
  };
  return same(a.host_width, a.guest_width, b.host_width, b.guest_width) &&
         same(a.host_height, a.guest_height, b.host_height, b.guest_height);
}

std::optional<std::int64_t> RoundedQuotient(std::int64_t p, std::int64_t d,
                                            SceneEdgeRounding rounding) {
  // Floor by dividing a shifted, non-negative numerator: |p| <= 2^46 and the
  // shift is 2^46 * d <= 2^62.
  constexpr std::int64_t kShift = std::int64_t{1} << 46;
  const auto shifted = static_cast<std::uint64_t>(p + kShift * d);
  const std::int64_t floor =
      static_cast<std::int64_t>(shifted / static_cast<std::uint64_t>(d)) -
      kShift;
  if (!(floor * d <= p && p < (floor + 1) * d)) {
    Fail("the floor of a quotient is wrong");
  }
  const std::int64_t twice_fraction = 2 * (p - floor * d);  // in [0, 2d)
  switch (rounding) {
    case SceneEdgeRounding::Floor:
      return floor;
    case SceneEdgeRounding::Ceil:
      return twice_fraction == 0 ? floor : floor + 1;
    case SceneEdgeRounding::Nearest:
      if (twice_fraction == d) {
        return p > 0 ? floor + 1 : floor;  // a half, away from zero
      }
      return twice_fraction > d ? floor + 1 : floor;
    case SceneEdgeRounding::PixelCenter:
      return twice_fraction > d ? floor + 1 : floor;  // a half, down
  }
  return std::nullopt;
}

bool ExactHalf(std::int32_t value, std::uint32_t from_size,
               std::uint32_t to_size) {
  if (!InSizeRange(from_size) || !InSizeRange(to_size)) {
    return false;
  }
  const std::int64_t p = std::int64_t{value} * to_size;
  const auto floor = RoundedQuotient(p, from_size, SceneEdgeRounding::Floor);
  return 2 * (p - *floor * from_size) == from_size;
}

std::optional<std::int32_t> Edge(std::int32_t value, std::uint32_t from_size,
                                 std::uint32_t to_size,
                                 SceneEdgeRounding rounding) {
  if (!InSizeRange(from_size) || !InSizeRange(to_size)) {
    return std::nullopt;
  }
  const auto result =
      RoundedQuotient(std::int64_t{value} * to_size, from_size, rounding);
  if (!result || *result < kInt32Min || *result > kInt32Max) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(*result);
}

std::optional<ScenePixelRect> Rect(const SceneSurfaceMapping& m,
                                   const ScenePixelRect& r,
                                   SceneEdgeRounding rounding) {
  if (!ValidMapping(m) || !(r.left < r.right) || !(r.top < r.bottom)) {
    return std::nullopt;
  }
  const auto left = Edge(r.left, m.guest_width, m.host_width, rounding);
  const auto right = Edge(r.right, m.guest_width, m.host_width, rounding);
  const auto top = Edge(r.top, m.guest_height, m.host_height, rounding);
  const auto bottom = Edge(r.bottom, m.guest_height, m.host_height, rounding);
  if (!left || !right || !top || !bottom || !(*left < *right) ||
      !(*top < *bottom)) {
    return std::nullopt;
  }
  return ScenePixelRect{
      .left = *left, .top = *top, .right = *right, .bottom = *bottom};
}

float RoundToFloatByBits(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const std::uint32_t sign = static_cast<std::uint32_t>(bits >> 63) << 31;
  const auto biased = static_cast<std::int64_t>((bits >> 52) & 0x7ff);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased == 0x7ff) {
    Fail("RoundToFloatByBits() needs a finite value");
  }
  // value = significand * 2^exponent.
  std::uint64_t significand = fraction;
  std::int64_t exponent = -1074;
  if (biased != 0) {
    significand |= std::uint64_t{1} << 52;
    exponent = biased - 1075;
  }
  if (significand == 0) {
    return std::bit_cast<float>(sign);
  }
  // The float quantum at this magnitude: 2^(top bit - 23), at least 2^-149.
  const std::int64_t top_bit =
      exponent + static_cast<std::int64_t>(std::bit_width(significand)) -
      1;  // the value lies in [2^top_bit, 2^(top_bit + 1))
  std::int64_t quantum = top_bit - 23 < -149 ? -149 : top_bit - 23;
  const std::int64_t shift = quantum - exponent;
  std::uint64_t kept = 0;
  if (shift <= 0) {
    kept = significand << -shift;  // exact: at most 24 bits
  } else if (shift >= 64) {
    kept = 0;  // below a quarter of the quantum: rounds to zero
  } else {
    kept = significand >> shift;
    const std::uint64_t dropped =
        significand & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    if (dropped > half || (dropped == half && (kept & 1) != 0)) {
      ++kept;
    }
  }
  if (kept == (std::uint64_t{1} << 24)) {  // rounded up into the next binade
    kept >>= 1;
    ++quantum;
  }
  if (kept == 0) {
    return std::bit_cast<float>(sign);
  }
  if (kept < (std::uint64_t{1} << 23)) {  // subnormal: quantum is 2^-149
    return std::bit_cast<float>(sign | static_cast<std::uint32_t>(kept));
  }
  const std::int64_t float_biased = quantum + 150;
  if (float_biased >= 0xff) {
    return std::bit_cast<float>(sign | 0x7f800000u);
  }
  return std::bit_cast<float>(
      sign | static_cast<std::uint32_t>(float_biased << 23) |
      static_cast<std::uint32_t>(kept - (std::uint64_t{1} << 23)));
}

bool FiniteBits(float f) {
  return ((std::bit_cast<std::uint32_t>(f) >> 23) & 0xff) != 0xff;
}

bool AcceptedViewport(const SceneSurfaceMapping& m, const SceneViewport& v) {
  if (!ValidMapping(m)) {
    return false;
  }
  for (const float f :
       {v.x, v.y, v.width, v.height, v.min_depth, v.max_depth}) {
    if (!FiniteBits(f)) {
      return false;
    }
  }
  return !(v.width <= 0.0f || v.height <= 0.0f || v.min_depth < 0.0f ||
           v.min_depth > v.max_depth || v.max_depth > 1.0f);
}

std::optional<SceneViewport> Viewport(const SceneSurfaceMapping& m,
                                      const SceneViewport& v) {
  if (!AcceptedViewport(m, v)) {
    return std::nullopt;
  }
  const auto scale = [](float f, std::uint32_t host, std::uint32_t guest) {
    const double product = double{f} * double{static_cast<float>(host)};
    return RoundToFloatByBits(product / double{static_cast<float>(guest)});
  };
  SceneViewport out = v;
  out.x = v.x == 0.0f ? 0.0f : scale(v.x, m.host_width, m.guest_width);
  out.y = v.y == 0.0f ? 0.0f : scale(v.y, m.host_height, m.guest_height);
  out.width = v.width == static_cast<float>(m.guest_width)
                  ? static_cast<float>(m.host_width)
                  : scale(v.width, m.host_width, m.guest_width);
  out.height = v.height == static_cast<float>(m.guest_height)
                   ? static_cast<float>(m.host_height)
                   : scale(v.height, m.host_height, m.guest_height);
  for (const float f : {out.x, out.y, out.width, out.height}) {
    if (!FiniteBits(f)) {
      return std::nullopt;
    }
  }
  if (!(out.width > 0.0f) || !(out.height > 0.0f)) {
    return std::nullopt;
  }
  return out;
}

bool IntegerIsFloat(std::int64_t n) {
  std::uint64_t magnitude =
      n < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(n)
            : static_cast<std::uint64_t>(n);
  while (magnitude != 0 && magnitude % 2 == 0) {
    magnitude /= 2;
  }
  return magnitude < (std::uint64_t{1} << 24);
}

std::optional<SceneViewport> SnappedViewport(const SceneSurfaceMapping& m,
                                             const SceneViewport& v) {
  if (!AcceptedViewport(m, v)) {
    return std::nullopt;
  }
  const auto left = SnappedEdge(v.x, 0.0f, m.host_width, m.guest_width);
  const auto right = SnappedEdge(v.x, v.width, m.host_width, m.guest_width);
  const auto top = SnappedEdge(v.y, 0.0f, m.host_height, m.guest_height);
  const auto bottom = SnappedEdge(v.y, v.height, m.host_height, m.guest_height);
  if (!left || !right || !top || !bottom || *right <= *left ||
      *bottom <= *top) {
    return std::nullopt;
  }
  const std::int64_t width = std::int64_t{*right} - *left;
  const std::int64_t height = std::int64_t{*bottom} - *top;
  if (!IntegerIsFloat(*left) || !IntegerIsFloat(*top) ||
      !IntegerIsFloat(width) || !IntegerIsFloat(height)) {
    return std::nullopt;
  }
  SceneViewport out = v;
  out.x = static_cast<float>(*left);
  out.y = static_cast<float>(*top);
  out.width = static_cast<float>(width);
  out.height = static_cast<float>(height);
  return out;
}

namespace {

// The copy of `r`, in a surface of src_width x src_height mapped through
// `src`, onto its footprint at (dest_x, dest_y) in a surface of dst_width x
// dst_height mapped through `dst`, every edge by `rounding`.
std::optional<ScenePixelCopyPlan> CopyPlanAt(
    const SceneSurfaceMapping& src, std::uint32_t src_width,
    std::uint32_t src_height, const SceneSurfaceMapping& dst,
    std::uint32_t dst_width, std::uint32_t dst_height,
    SceneEdgeRounding rounding, const ScenePixelRect& r, std::int32_t dest_x,
    std::int32_t dest_y) {
  const std::int64_t width = std::int64_t{r.right} - r.left;
  const std::int64_t height = std::int64_t{r.bottom} - r.top;
  if (width <= 0 || height <= 0 || r.left < 0 || r.top < 0 ||
      r.right > static_cast<std::int64_t>(src_width) ||
      r.bottom > static_cast<std::int64_t>(src_height) || dest_x < 0 ||
      dest_y < 0 || dest_x + width > static_cast<std::int64_t>(dst_width) ||
      dest_y + height > static_cast<std::int64_t>(dst_height)) {
    return std::nullopt;
  }
  const auto host_source = Rect(src, r, rounding);
  const auto host_dest =
      Rect(dst,
           {.left = dest_x,
            .top = dest_y,
            .right = static_cast<std::int32_t>(dest_x + width),
            .bottom = static_cast<std::int32_t>(dest_y + height)},
           rounding);
  if (!host_source || !host_dest ||
      host_source->right - host_source->left !=
          host_dest->right - host_dest->left ||
      host_source->bottom - host_source->top !=
          host_dest->bottom - host_dest->top) {
    return std::nullopt;
  }
  return ScenePixelCopyPlan{.source = *host_source,
                            .dest_x = host_dest->left,
                            .dest_y = host_dest->top};
}

}  // namespace

std::optional<ScenePixelCopyPlan> CopyPlan(const SceneSurfaceMapping& src,
                                           const SceneSurfaceMapping& dst,
                                           const ScenePixelRect& r,
                                           std::int32_t dest_x,
                                           std::int32_t dest_y) {
  if (!SameScale(src, dst)) {
    return std::nullopt;
  }
  return CopyPlanAt(src, src.guest_width, src.guest_height, dst,
                    dst.guest_width, dst.guest_height,
                    SceneEdgeRounding::Nearest, r, dest_x, dest_y);
}

std::optional<SceneFrameSurface> FrameSurface(const SceneSurfaceMapping& frame,
                                              std::uint32_t guest_width,
                                              std::uint32_t guest_height) {
  if (!ValidMapping(frame) || !InSizeRange(guest_width) ||
      !InSizeRange(guest_height)) {
    return std::nullopt;
  }
  // Host pixel k has its centre inside [0, g * host / guest) when
  // (2k + 1) * guest < 2 * g * host: count the k by walking down from the
  // largest candidate.
  const auto centres = [](std::uint32_t g, std::uint32_t host,
                          std::uint32_t guest) {
    const std::int64_t limit = 2 * std::int64_t{g} * host;
    std::int64_t count = std::int64_t{g} * host / guest + 1;
    while (count > 0 && (2 * (count - 1) + 1) * std::int64_t{guest} >= limit) {
      --count;
    }
    return count;
  };
  const std::int64_t width =
      centres(guest_width, frame.host_width, frame.guest_width);
  const std::int64_t height =
      centres(guest_height, frame.host_height, frame.guest_height);
  if (width < 1 || height < 1 || width > kMaxSceneSurfaceDimension ||
      height > kMaxSceneSurfaceDimension) {
    return std::nullopt;
  }
  return SceneFrameSurface{guest_width, guest_height,
                           static_cast<std::uint32_t>(width),
                           static_cast<std::uint32_t>(height)};
}

namespace {

bool OfFrame(const SceneSurfaceMapping& frame, const SceneFrameSurface& s) {
  const auto own = FrameSurface(frame, s.guest_width, s.guest_height);
  return own && *own == s;
}

}  // namespace

std::optional<ScenePixelRect> FrameScissor(const SceneSurfaceMapping& frame,
                                           const SceneFrameSurface& surface,
                                           const ScenePixelRect& r) {
  if (!ValidMapping(frame) || !OfFrame(frame, surface) || r.left > r.right ||
      r.top > r.bottom) {
    return std::nullopt;
  }
  const auto edge = [](std::int32_t value, std::uint32_t guest,
                       std::uint32_t host, std::uint32_t limit) {
    const auto mapped = RoundedQuotient(std::int64_t{value} * host, guest,
                                        SceneEdgeRounding::PixelCenter);
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(*mapped, 0, std::int64_t{limit}));
  };
  return ScenePixelRect{.left = edge(r.left, frame.guest_width,
                                     frame.host_width, surface.host_width),
                        .top = edge(r.top, frame.guest_height,
                                    frame.host_height, surface.host_height),
                        .right = edge(r.right, frame.guest_width,
                                      frame.host_width, surface.host_width),
                        .bottom = edge(r.bottom, frame.guest_height,
                                       frame.host_height, surface.host_height)};
}

std::optional<SceneViewport> FrameViewport(const SceneSurfaceMapping& frame,
                                           const SceneViewport& v) {
  // In order unless reversed; a NaN stays where it is, to be refused.
  SceneViewport upright = v;
  if (v.min_depth > v.max_depth) {
    std::swap(upright.min_depth, upright.max_depth);
  }
  if (!(v.height < 0.0f)) {
    auto out = SnappedViewport(frame, upright);
    if (out) {
      out->min_depth = v.min_depth;
      out->max_depth = v.max_depth;
    }
    return out;
  }
  // The upright twin covers the exact [y + height, y); its input checks are
  // those of a viewport with the height's magnitude.
  upright.height = -v.height;
  if (!AcceptedViewport(frame, upright)) {
    return std::nullopt;
  }
  const auto left = SnappedEdge(v.x, 0.0f, frame.host_width, frame.guest_width);
  const auto right =
      SnappedEdge(v.x, v.width, frame.host_width, frame.guest_width);
  const auto top =
      SnappedEdge(v.y, v.height, frame.host_height, frame.guest_height);
  const auto bottom =
      SnappedEdge(v.y, 0.0f, frame.host_height, frame.guest_height);
  if (!left || !right || !top || !bottom || *right <= *left ||
      *bottom <= *top) {
    return std::nullopt;
  }
  const std::int64_t width = std::int64_t{*right} - *left;
  const std::int64_t height = std::int64_t{*bottom} - *top;
  if (!IntegerIsFloat(*left) || !IntegerIsFloat(*top) ||
      !IntegerIsFloat(*bottom) || !IntegerIsFloat(width) ||
      !IntegerIsFloat(height)) {
    return std::nullopt;
  }
  SceneViewport out = v;
  out.x = static_cast<float>(*left);
  out.y = static_cast<float>(*bottom);
  out.width = static_cast<float>(width);
  out.height = -static_cast<float>(height);
  return out;
}

std::optional<ScenePixelCopyPlan> FrameCopyPlan(
    const SceneSurfaceMapping& frame, const SceneFrameSurface& src,
    const SceneFrameSurface& dst, const ScenePixelRect& r, std::int32_t dest_x,
    std::int32_t dest_y) {
  if (!ValidMapping(frame) || !OfFrame(frame, src) || !OfFrame(frame, dst)) {
    return std::nullopt;
  }
  const std::optional<ScenePixelCopyPlan> plan = CopyPlanAt(
      frame, src.guest_width, src.guest_height, frame, dst.guest_width,
      dst.guest_height, SceneEdgeRounding::PixelCenter, r, dest_x, dest_y);
  if (!plan) {
    return std::nullopt;
  }
  const std::int64_t copy_width = plan->source.right - plan->source.left;
  const std::int64_t copy_height = plan->source.bottom - plan->source.top;
  if (plan->source.right > static_cast<std::int64_t>(src.host_width) ||
      plan->source.bottom > static_cast<std::int64_t>(src.host_height) ||
      plan->dest_x + copy_width > static_cast<std::int64_t>(dst.host_width) ||
      plan->dest_y + copy_height > static_cast<std::int64_t>(dst.host_height)) {
    Fail("a frame copy left its host surface");
  }
  return plan;
}

namespace {

BigInteger BigFromSigned(std::int64_t value) {
  return BigFromUnsigned(value < 0 ? 0 - static_cast<std::uint64_t>(value)
                                   : static_cast<std::uint64_t>(value),
                         value < 0);
}

BigInteger Negated(BigInteger n) {
  n.negative = !n.negative;
  Trim(n);
  return n;
}

// One axis of a blit as the exact fraction numerator / denominator, the
// denominator positive.
struct Fraction {
  BigInteger numerator;
  BigInteger denominator;
  double estimate = 0.0;
};

Fraction BlitFraction(std::uint32_t sp, std::uint32_t sq, std::int32_t sl,
                      std::int32_t sr, std::uint32_t dp, std::uint32_t dq,
                      std::int32_t dl, std::int32_t dr, std::int64_t edge) {
  const auto sw = static_cast<std::uint32_t>(sr - sl);
  const auto dw = static_cast<std::uint32_t>(dr - dl);
  // sp * (sl * dp * dw + (E * dq - dp * dl) * sw) / (sq * dp * dw)
  const BigInteger base = Times(Times(BigFromSigned(sl), dp), dw);
  const BigInteger offset = Sum(Times(BigFromSigned(edge), dq),
                                Negated(Times(BigFromSigned(dl), dp)));
  Fraction f;
  f.numerator = Times(Sum(base, Times(offset, sw)), sp);
  f.denominator = Times(Times(BigFromUnsigned(sq, false), dp), dw);
  f.estimate =
      static_cast<double>(sp) *
      (static_cast<double>(sl) * dp * dw +
       (static_cast<double>(edge) * dq - static_cast<double>(dp) * dl) * sw) /
      (static_cast<double>(sq) * dp * dw);
  return f;
}

// The float nearest the fraction: of the float nearest its estimate and
// that float's two neighbours, the one at the least exact distance, ties
// to the even significand.
float NearestOfThree(const Fraction& f) {
  const float middle = static_cast<float>(f.estimate);
  const float candidates[] = {
      std::nextafter(middle, -std::numeric_limits<float>::infinity()), middle,
      std::nextafter(middle, std::numeric_limits<float>::infinity())};
  // |numerator / denominator - c| * denominator * 2^149, an integer.
  const BigInteger target = ShiftedLeft(f.numerator, 149);
  std::optional<BigInteger> best_distance;
  float best = 0.0f;
  for (const float c : candidates) {
    BigInteger scaled = FloatTimes2To149(c);
    BigInteger product{scaled.negative, {}};
    for (std::size_t i = f.denominator.limbs.size(); i-- > 0;) {
      product =
          Sum(ShiftedLeft(product, 32), Times(scaled, f.denominator.limbs[i]));
    }
    BigInteger distance = Sum(target, Negated(product));
    distance.negative = false;
    const int order =
        best_distance ? CompareMagnitudes(distance, *best_distance) : -1;
    const bool even = (std::bit_cast<std::uint32_t>(c) & 1u) == 0;
    if (order < 0 || (order == 0 && even)) {
      best_distance = distance;
      best = c;
    }
  }
  return best == 0.0f ? 0.0f : best;  // +0 for a zero position
}

}  // namespace

double BlitPosition(std::uint32_t sp, std::uint32_t sq, std::int32_t sl,
                    std::int32_t sr, std::uint32_t dp, std::uint32_t dq,
                    std::int32_t dl, std::int32_t dr, std::int64_t edge) {
  return BlitFraction(sp, sq, sl, sr, dp, dq, dl, dr, edge).estimate;
}

std::optional<SceneFrameBlit> FrameBlit(const SceneSurfaceMapping& source_frame,
                                        const ScenePixelRect& source_rect,
                                        const SceneSurfaceMapping& dest_frame,
                                        const ScenePixelRect& dest_rect) {
  if (!ValidMapping(source_frame) || !ValidMapping(dest_frame)) {
    return std::nullopt;
  }
  for (const ScenePixelRect& r : {source_rect, dest_rect}) {
    for (const std::int32_t c : {r.left, r.top, r.right, r.bottom}) {
      if (c < 0 || c > static_cast<std::int64_t>(kMaxSceneSurfaceDimension)) {
        return std::nullopt;
      }
    }
    if (!(r.left < r.right) || !(r.top < r.bottom)) {
      return std::nullopt;
    }
  }
  const auto dest = Rect(dest_frame, dest_rect, SceneEdgeRounding::PixelCenter);
  if (!dest) {
    return std::nullopt;
  }
  const auto x = [&](std::int64_t edge) {
    return NearestOfThree(BlitFraction(
        source_frame.host_width, source_frame.guest_width, source_rect.left,
        source_rect.right, dest_frame.host_width, dest_frame.guest_width,
        dest_rect.left, dest_rect.right, edge));
  };
  const auto y = [&](std::int64_t edge) {
    return NearestOfThree(BlitFraction(
        source_frame.host_height, source_frame.guest_height, source_rect.top,
        source_rect.bottom, dest_frame.host_height, dest_frame.guest_height,
        dest_rect.top, dest_rect.bottom, edge));
  };
  return SceneFrameBlit{.dest = *dest,
                        .source_left = x(dest->left),
                        .source_top = y(dest->top),
                        .source_right = x(dest->right),
                        .source_bottom = y(dest->bottom)};
}

std::string Describe(const SceneSurfaceMapping& m) {
  std::ostringstream out;
  out << m.guest_width << "x" << m.guest_height << " on " << m.host_width << "x"
      << m.host_height;
  return out.str();
}

std::string Describe(const ScenePixelRect& r) {
  std::ostringstream out;
  out << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom
      << "}";
  return out.str();
}

std::string Describe(const std::optional<ScenePixelRect>& r) {
  return r ? Describe(*r) : "nothing";
}

std::string Describe(const ScenePixelCopyPlan& p) {
  std::ostringstream out;
  out << "{source " << Describe(p.source) << " to (" << p.dest_x << ", "
      << p.dest_y << ")}";
  return out.str();
}

std::string Describe(const std::optional<ScenePixelCopyPlan>& p) {
  return p ? Describe(*p) : "nothing";
}

std::string Describe(const SceneFrameSurface& s) {
  std::ostringstream out;
  out << "surface " << s.guest_width << "x" << s.guest_height << " on "
      << s.host_width << "x" << s.host_height;
  return out.str();
}

std::string Describe(const std::optional<SceneFrameSurface>& s) {
  return s ? Describe(*s) : "nothing";
}

std::string Describe(const SceneFrameBlit& b) {
  std::ostringstream out;
  out.precision(9);
  out << "{dest " << Describe(b.dest) << " from";
  for (const float f :
       {b.source_left, b.source_top, b.source_right, b.source_bottom}) {
    out << " " << f << " (0x" << std::hex << std::bit_cast<std::uint32_t>(f)
        << std::dec << ")";
  }
  out << "}";
  return out.str();
}

std::string Describe(const std::optional<SceneFrameBlit>& b) {
  return b ? Describe(*b) : "nothing";
}

bool SameBits(const std::optional<SceneFrameBlit>& a,
              const std::optional<SceneFrameBlit>& b) {
  if (!a || !b) {
    return a.has_value() == b.has_value();
  }
  const auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
  return a->dest == b->dest && bits(a->source_left) == bits(b->source_left) &&
         bits(a->source_top) == bits(b->source_top) &&
         bits(a->source_right) == bits(b->source_right) &&
         bits(a->source_bottom) == bits(b->source_bottom);
}

std::string Describe(const SceneViewport& v) {
  std::ostringstream out;
  out.precision(9);
  out << "{";
  for (const float f :
       {v.x, v.y, v.width, v.height, v.min_depth, v.max_depth}) {
    out << f << " (0x" << std::hex << std::bit_cast<std::uint32_t>(f)
        << std::dec << ") ";
  }
  out << "}";
  return out.str();
}

std::string Describe(const std::optional<SceneViewport>& v) {
  return v ? Describe(*v) : "nothing";
}

bool SameBits(const std::optional<SceneViewport>& a,
              const std::optional<SceneViewport>& b) {
  if (!a || !b) {
    return a.has_value() == b.has_value();
  }
  const auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
  return bits(a->x) == bits(b->x) && bits(a->y) == bits(b->y) &&
         bits(a->width) == bits(b->width) &&
         bits(a->height) == bits(b->height) &&
         bits(a->min_depth) == bits(b->min_depth) &&
         bits(a->max_depth) == bits(b->max_depth);
}

}  // namespace scene_resolution::test

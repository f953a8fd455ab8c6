// SPDX-License-Identifier: MIT

#include "testing/scene_surface_reference.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <optional>

#include "testing/scene_big_integer.h"

namespace scene_resolution::test {

// Computes the expected answers for the per-surface scene mappings: edges, rectangles, viewports
// and copy plans. RoundedQuotient() is the base of the integer path, reached through Edge(), then
// Rect(), then CopyPlanAt(). Viewports pass AcceptedViewport() first and then go either through
// floating point and RoundToFloatByBits() or through exact big integers in SnappedEdge(). The
// functions share no mutable state, so calls need no order, and a refused input gives an empty
// optional or false. An inconsistency inside the model or a non-finite rounding input instead
// prints a message and aborts.
void ModelFault(const char* what) {
  std::fprintf(stderr, "scene mapping reference: %s\n", what);
  std::abort();
}

// The PixelCenter rounding of the exact (origin + extent) * host / guest,
// ceil(v - 1/2) = floor((2p + d - 1) / 2d) for v = p / d with
// p = (origin + extent) * 2^149 * host and d = guest * 2^149, or nothing
// outside the signed 32-bit range.
std::optional<std::int32_t> SnappedEdge(float origin, float extent,
                                        std::uint32_t host,
                                        std::uint32_t guest) {
  // Every finite float is a whole multiple of 2^-149, so both scaled terms are integers and their
  // sum has no rounding error, unlike a float addition of origin and extent.
  const BigInteger e = Sum(FloatTimes2To149(origin), FloatTimes2To149(extent));
  BigInteger numerator = Times(e, 2 * host);
  numerator = Sum(numerator, ShiftedLeft(BigFromUnsigned(guest, false), 149));
  numerator = Sum(numerator, BigFromUnsigned(1, true));
  // Dividing by 2d = guest * 2^150 is done in two floors, first the power of two and then guest,
  // which gives the same result as one floor. For origin 1, extent 0, host 3 and guest 2, the
  // numerator is 2^152 - 1, the shift leaves 3, and 3 / 2 gives 1, so the half 1.5 goes down.
  const auto over_power = FloorShiftedRight(numerator, 150);
  if (!over_power) {
    return std::nullopt;
  }
  const std::int64_t g = guest;
  const std::int64_t q = *over_power / g;
  // Integer division truncates toward zero, so a negative inexact quotient is one too high: -3 / 2
  // gives -1, and since -1 * 2 > -3 the floor becomes -2.
  const std::int64_t k = q * g > *over_power ? q - 1 : q;  // floor
  if (k < kInt32Min || k > kInt32Max) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(k);
}

// Excluding zero here is what keeps the later divisions by a guest or source size defined, and the
// upper limit keeps the 64-bit products within range.
bool InSizeRange(std::uint32_t size) {
  return size != 0 && size <= kMaxSceneSurfaceDimension;
}

bool ValidMapping(const SceneSurfaceMapping& m) {
  return InSizeRange(m.guest_width) && InSizeRange(m.guest_height) &&
         InSizeRange(m.host_width) && InSizeRange(m.host_height);
}

// Scales compared as reduced fractions rather than cross-multiplied.
bool SameScale(const SceneSurfaceMapping& a, const SceneSurfaceMapping& b) {
  // Must come before the lambda: nonzero sizes make both gcds nonzero, so the divisions below are
  // defined.
  if (!ValidMapping(a) || !ValidMapping(b)) {
    return false;
  }
  // Equal ratios have the same lowest terms, so 2560/1280 and 1280/640 both reduce to 2/1 and
  // match although the surfaces differ in size.
  const auto same = [](std::uint32_t num_a, std::uint32_t den_a,
                       std::uint32_t num_b, std::uint32_t den_b) {
    const std::uint32_t g_a = std::gcd(num_a, den_a);
    const std::uint32_t g_b = std::gcd(num_b, den_b);
    return num_a / g_a == num_b / g_b && den_a / g_a == den_b / g_b;
  };
  return same(a.host_width, a.guest_width, b.host_width, b.guest_width) &&
         same(a.host_height, a.guest_height, b.host_height, b.guest_height);
}

// Rounds p / d for a positive d. The floor comes first, then the remainder picks between it and
// the next integer. For 7 / 2 the floor is 3, Nearest gives 4 and PixelCenter 3; for -7 / 2 the
// floor is -4, and both give -4.
std::optional<std::int64_t> RoundedQuotient(std::int64_t p, std::int64_t d,
                                            SceneEdgeRounding rounding) {
  // Floor by dividing a shifted, non-negative numerator: |p| <= 2^46 and the
  // shift is 2^46 * d <= 2^62.
  constexpr std::int64_t kShift = std::int64_t{1} << 46;
  const auto shifted = static_cast<std::uint64_t>(p + kShift * d);
  const std::int64_t floor =
      static_cast<std::int64_t>(shifted / static_cast<std::uint64_t>(d)) -
      kShift;
  // Checks the defining property of a floor, so a p or d outside the assumed bounds that spoils
  // the shifted division ends the run rather than giving a wrong expectation.
  if (!(floor * d <= p && p < (floor + 1) * d)) {
    ModelFault("the floor of a quotient is wrong");
  }
  // Doubling the remainder lets a tie be tested as equality with d, without halving an odd d.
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
  // Reached when `rounding` holds none of the four enumerators; Edge() passes the empty result on.
  return std::nullopt;
}

// Tells whether the mapped value lies exactly midway between two integers, where Nearest and
// PixelCenter can differ. Mapping 1 from size 2 to size 3 gives 3 / 2, with doubled remainder 2
// equal to from_size, so it is true. An odd from_size can never give a half.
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
  // Scaling up can push a 32-bit input past the 32-bit range, so the check is made on the 64-bit
  // result before narrowing.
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
  // A nonempty rectangle can collapse when scaled down: from width 4 to width 1 under Nearest,
  // edges 0 and 1 become 0 and 0.25, both rounding to 0, and the result is nothing rather than an
  // empty rectangle.
  if (!left || !right || !top || !bottom || !(*left < *right) ||
      !(*top < *bottom)) {
    return std::nullopt;
  }
  return ScenePixelRect{
      .left = *left, .top = *top, .right = *right, .bottom = *bottom};
}

// Narrows a finite double to float with ties to even, using integer operations on its bits. It
// splits the value into significand and exponent, drops the bits below the float's quantum,
// rounds, and reassembles. Zero keeps its sign, and magnitudes too large become infinity, which
// callers must check for.
float RoundToFloatByBits(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const std::uint32_t sign = static_cast<std::uint32_t>(bits >> 63) << 31;
  const auto biased = static_cast<std::int64_t>((bits >> 52) & 0x7ff);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased == 0x7ff) {
    ModelFault("RoundToFloatByBits() needs a finite value");
  }
  // value = significand * 2^exponent.
  std::uint64_t significand = fraction;
  // Subnormal doubles have no implicit leading bit and share the fixed exponent -1074; normal ones
  // get bit 52 added below.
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
  // A normal float keeps 24 significant bits, so its last bit weighs 2^(top_bit - 23). The clamp
  // at -149 makes small values lose precision gradually, as float subnormals do.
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
    // An exact half moves up only from an odd `kept`. With a quantum of 2, 16777217 stays at
    // 16777216, while 16777219 goes to 16777220.
    if (dropped > half || (dropped == half && (kept & 1) != 0)) {
      ++kept;
    }
  }
  if (kept == (std::uint64_t{1} << 24)) {  // rounded up into the next binade
    // 2^24 would need 25 bits; halving it while doubling the quantum keeps the value and restores
    // the leading bit at position 23.
    kept >>= 1;
    ++quantum;
  }
  if (kept == 0) {
    return std::bit_cast<float>(sign);
  }
  if (kept < (std::uint64_t{1} << 23)) {  // subnormal: quantum is 2^-149
    return std::bit_cast<float>(sign | static_cast<std::uint32_t>(kept));
  }
  // `kept` has its leading bit at 23, so the exponent is quantum + 23, and the float bias of 127
  // makes 150. For 1.0 the quantum is -23 and the field is 127.
  const std::int64_t float_biased = quantum + 150;
  if (float_biased >= 0xff) {
    return std::bit_cast<float>(sign | 0x7f800000u);
  }
  return std::bit_cast<float>(
      sign | static_cast<std::uint32_t>(float_biased << 23) |
      static_cast<std::uint32_t>(kept - (std::uint64_t{1} << 23)));
}

// An exponent field of all ones marks an infinity or a NaN.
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
  // NaNs are already gone, so these plain comparisons decide every case. Equal depths pass, and x
  // and y may be negative.
  return !(v.width <= 0.0f || v.height <= 0.0f || v.min_depth < 0.0f ||
           v.min_depth > v.max_depth || v.max_depth > 1.0f);
}

std::optional<SceneViewport> Viewport(const SceneSurfaceMapping& m,
                                      const SceneViewport& v) {
  if (!AcceptedViewport(m, v)) {
    return std::nullopt;
  }
  const auto scale = [](float f, std::uint32_t host, std::uint32_t guest) {
    // Two 24-bit significands multiply to at most 48 bits, so the product is exact in double. The
    // quotient is then rounded to double and once more to float, and an expected value depends on
    // both steps.
    const double product = double{f} * double{static_cast<float>(host)};
    return RoundToFloatByBits(product / double{static_cast<float>(guest)});
  };
  SceneViewport out = v;
  // A zero origin, including -0.0, gives +0.0, whereas scale() would keep the negative sign.
  out.x = v.x == 0.0f ? 0.0f : scale(v.x, m.host_width, m.guest_width);
  out.y = v.y == 0.0f ? 0.0f : scale(v.y, m.host_height, m.guest_height);
  out.width = v.width == static_cast<float>(m.guest_width)
                  ? static_cast<float>(m.host_width)
                  : scale(v.width, m.host_width, m.guest_width);
  out.height = v.height == static_cast<float>(m.guest_height)
                   ? static_cast<float>(m.host_height)
                   : scale(v.height, m.host_height, m.guest_height);
  // Scaling up a very large finite value can round to infinity, which is refused.
  for (const float f : {out.x, out.y, out.width, out.height}) {
    if (!FiniteBits(f)) {
      return std::nullopt;
    }
  }
  // Scaling down a tiny positive extent can round to zero, which would leave an empty viewport.
  if (!(out.width > 0.0f) || !(out.height > 0.0f)) {
    return std::nullopt;
  }
  return out;
}

// Tells whether a float holds n exactly: once the factors of two are removed, the odd part must
// fit in 24 bits. 16777217 is odd and fails, while 16777218 = 2 * 8388609 passes. Zero skips the
// loop and passes.
bool IntegerIsFloat(std::int64_t n) {
  std::uint64_t magnitude =
      n < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(n)
            : static_cast<std::uint64_t>(n);
  while (magnitude != 0 && magnitude % 2 == 0) {
    magnitude /= 2;
  }
  return magnitude < (std::uint64_t{1} << 24);
}

// Snaps the edges, not the extents, so the width is the difference of two snapped edges. With
// guest 2 and host 3, x = 1 and width = 1 give edges 1 and 3, hence width 2. Depths are copied
// unchanged.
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
  // The difference of two 32-bit edges can need 33 bits, so it is taken in 64.
  const std::int64_t width = std::int64_t{*right} - *left;
  const std::int64_t height = std::int64_t{*bottom} - *top;
  // Refuses any value the float fields could not hold exactly, since a rounded one would move an
  // edge off its pixel.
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

// The copy of `r`, in a surface of src_width x src_height mapped through
// `src`, onto its footprint at (dest_x, dest_y) in a surface of dst_width x
// dst_height mapped through `dst`, every edge by `rounding`.
std::optional<ScenePixelCopyPlan> CopyPlanAt(
    const SceneSurfaceMapping& src, std::uint32_t src_width,
    std::uint32_t src_height, const SceneSurfaceMapping& dst,
    std::uint32_t dst_width, std::uint32_t dst_height,
    SceneEdgeRounding rounding, const ScenePixelRect& r, std::int32_t dest_x,
    std::int32_t dest_y) {
  // Widening first keeps the subtraction, and the dest_x + width sums below, from overflowing on
  // extreme coordinates.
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
  // Equal guest sizes can round to different host sizes by position. At guest 2 to host 3 under
  // Nearest, [0, 1) becomes [0, 2) but [1, 2) becomes [2, 3), so a copy between them would need
  // stretching and is refused.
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

std::optional<ScenePixelCopyPlan> CopyPlan(const SceneSurfaceMapping& src,
                                           const SceneSurfaceMapping& dst,
                                           const ScenePixelRect& r,
                                           std::int32_t dest_x,
                                           std::int32_t dest_y) {
  // The surfaces may differ in size but not in scale on either axis. This test also refuses
  // invalid mappings.
  if (!SameScale(src, dst)) {
    return std::nullopt;
  }
  return CopyPlanAt(src, src.guest_width, src.guest_height, dst,
                    dst.guest_width, dst.guest_height,
                    SceneEdgeRounding::Nearest, r, dest_x, dest_y);
}

}  // namespace scene_resolution::test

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

// Computes the expected results of the mapping and frame layers by slow, exact means: edges,
// rects, viewports, copies, surfaces, scissors and blits, and the causes of refusal. Integer edges
// go through RoundedQuotient(), snapped viewport edges through SnappedEdge() on floats scaled to
// integers, and blit positions through BlitSourcePosition() and NearestFloat() on fractions of big
// integers. A request that breaks the rules gives an empty optional, while a failed self-check or
// precondition ends the process through Fail(). The frame functions first check that the frame is
// valid, because its sizes are divisors later on.
[[noreturn]] void Fail(const char* what) {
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
  // Every finite float is a multiple of 2^-149, so both terms are integers and their sum is exact.
  // A float sum could round: 2^24 + 1 would become 2^24.
  const BigInteger e = Sum(FloatTimes2To149(origin), FloatTimes2To149(extent));
  BigInteger numerator = Times(e, 2 * host);
  numerator = Sum(numerator, ShiftedLeft(BigFromUnsigned(guest, false), 149));
  // The -1 sends a half down. For origin 1, extent 0, host 3 and guest 2 the value is 1.5 and the
  // numerator is 8 * 2^149 - 1; shifted by 150 it gives 3, and 3 / 2 gives 1. Without the -1 it
  // would be 4 / 2 = 2.
  numerator = Sum(numerator, BigFromUnsigned(1, true));
  // Flooring by 2^150 and then by guest equals one floor by guest * 2^150, so the rest of the work
  // fits 64 bits.
  const auto over_power = FloorShiftedRight(numerator, 150);
  if (!over_power) {
    return std::nullopt;
  }
  const std::int64_t g = guest;
  const std::int64_t q = *over_power / g;
  // Division truncates toward zero, so a negative inexact quotient is one too high: -3 / 2 gives
  // -1, and -1 * 2 > -3 corrects it to -2.
  const std::int64_t k = q * g > *over_power ? q - 1 : q;  // floor
  if (k < kInt32Min || k > kInt32Max) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(k);
}

}  // namespace

// Zero is excluded, which is what lets a checked size be used as a divisor.
bool InSizeRange(std::uint32_t size) {
  return size != 0 && size <= kMaxSceneSurfaceDimension;
}

bool ValidMapping(const SceneSurfaceMapping& m) {
  return InSizeRange(m.guest_width) && InSizeRange(m.guest_height) &&
         InSizeRange(m.host_width) && InSizeRange(m.host_height);
}

// Scales compared as reduced fractions rather than cross-multiplied.
bool SameScale(const SceneSurfaceMapping& a, const SceneSurfaceMapping& b) {
  // An invalid mapping has the scale of none, not even its own, and the divisions below never see
  // a zero denominator.
  if (!ValidMapping(a) || !ValidMapping(b)) {
    return false;
  }
  const auto same = [](std::uint32_t num_a, std::uint32_t den_a,
                       std::uint32_t num_b, std::uint32_t den_b) {
    // 1280 / 640 and 960 / 480 both reduce to 2 / 1. A fraction has one reduced form, so equal
    // parts mean equal scales.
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
  // kShift * d is a multiple of d, so it moves the quotient by exactly kShift, and unsigned
  // division then floors negative values too. For p = -7 and d = 2 the result is -4, where a plain
  // -7 / 2 would give -3. d must be positive.
  const auto shifted = static_cast<std::uint64_t>(p + kShift * d);
  const std::int64_t floor =
      static_cast<std::int64_t>(shifted / static_cast<std::uint64_t>(d)) -
      kShift;
  // The defining property of a floor. A wrong value would corrupt the results built on it, so the
  // process stops instead.
  if (!(floor * d <= p && p < (floor + 1) * d)) {
    Fail("the floor of a quotient is wrong");
  }
  // Doubling keeps the comparison with one half in integers: the fraction is a half exactly when
  // this equals d.
  const std::int64_t twice_fraction = 2 * (p - floor * d);  // in [0, 2d)
  switch (rounding) {
    case SceneEdgeRounding::Floor:
      return floor;
    case SceneEdgeRounding::Ceil:
      return twice_fraction == 0 ? floor : floor + 1;
    case SceneEdgeRounding::Nearest:
      if (twice_fraction == d) {
        // 7 / 2 has floor 3 and goes up to 4; -7 / 2 has floor -4, which is already the one
        // farther from zero.
        return p > 0 ? floor + 1 : floor;  // a half, away from zero
      }
      return twice_fraction > d ? floor + 1 : floor;
    case SceneEdgeRounding::PixelCenter:
      // Halves go down for either sign: 7 / 2 gives 3 and -7 / 2 gives -4. This matches counting
      // centres, as host pixel 3 has its centre at 3.5 and so is not before an edge at 3.5.
      return twice_fraction > d ? floor + 1 : floor;  // a half, down
  }
  // Reached only when the rounding is none of the four cases.
  return std::nullopt;
}

bool ExactHalf(std::int32_t value, std::uint32_t from_size,
               std::uint32_t to_size) {
  if (!InSizeRange(from_size) || !InSizeRange(to_size)) {
    return false;
  }
  const std::int64_t p = std::int64_t{value} * to_size;
  const auto floor = RoundedQuotient(p, from_size, SceneEdgeRounding::Floor);
  // For value 1 from size 2 to size 3, p is 3, the floor is 1 and 2 * (3 - 2) equals 2, so 1.5 is
  // a half. An odd from_size cannot give a half, since the left side is even.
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
  // Scaling up can leave the 32-bit range: the largest int32 at a ratio of 2 does, and gives
  // nothing rather than a wrapped edge.
  if (!result || *result < kInt32Min || *result > kInt32Max) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(*result);
}

std::optional<ScenePixelRect> Rect(const SceneSurfaceMapping& m,
                                   const ScenePixelRect& r,
                                   SceneEdgeRounding rounding) {
  // Empty rects are refused along with inverted ones, so callers that treat the two differently
  // have to tell them apart themselves.
  if (!ValidMapping(m) || !(r.left < r.right) || !(r.top < r.bottom)) {
    return std::nullopt;
  }
  // The edges are mapped one by one, with no scaled width or height, so two rects that share a
  // guest edge also share the host edge.
  const auto left = Edge(r.left, m.guest_width, m.host_width, rounding);
  const auto right = Edge(r.right, m.guest_width, m.host_width, rounding);
  const auto top = Edge(r.top, m.guest_height, m.host_height, rounding);
  const auto bottom = Edge(r.bottom, m.guest_height, m.host_height, rounding);
  // A non-empty guest rect can vanish: by Nearest, [0, 1) at 4 guest to 1 host becomes [0, 0), and
  // the result is nothing.
  if (!left || !right || !top || !bottom || !(*left < *right) ||
      !(*top < *bottom)) {
    return std::nullopt;
  }
  return ScenePixelRect{
      .left = *left, .top = *top, .right = *right, .bottom = *bottom};
}

// Rounds to the nearest float, ties to even, by integer work on the bits, so the rounding mode in
// force has no influence. Example: 1 + 2^-24 has quantum 2^-23 and shift 29; the kept part is
// 2^23, the dropped part is exactly half, and the even kept part stays, giving 1.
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
  // Zero and subnormal doubles have this fixed exponent and no implicit top bit. Normal ones gain
  // the bit and take biased - 1075, so 1.0 is 2^52 * 2^-52.
  std::int64_t exponent = -1074;
  if (biased != 0) {
    significand |= std::uint64_t{1} << 52;
    exponent = biased - 1075;
  }
  // Zero has no top bit to derive a quantum from. Its sign is kept.
  if (significand == 0) {
    return std::bit_cast<float>(sign);
  }
  // The float quantum at this magnitude: 2^(top bit - 23), at least 2^-149.
  const std::int64_t top_bit =
      exponent + static_cast<std::int64_t>(std::bit_width(significand)) -
      1;  // the value lies in [2^top_bit, 2^(top_bit + 1))
  // A normal float has 24 significant bits, which puts its last one 23 places below the top bit.
  // Below the normal range the spacing stops shrinking at 2^-149.
  std::int64_t quantum = top_bit - 23 < -149 ? -149 : top_bit - 23;
  const std::int64_t shift = quantum - exponent;
  std::uint64_t kept = 0;
  if (shift <= 0) {
    kept = significand << -shift;  // exact: at most 24 bits
  } else if (shift >= 64) {
    // Shifting a 64-bit value by 64 or more is undefined, so this needs a branch of its own. The
    // smallest positive double, 2^-1074, has a shift of 925.
    kept = 0;  // below a quarter of the quantum: rounds to zero
  } else {
    kept = significand >> shift;
    const std::uint64_t dropped =
        significand & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    // At an exact half an odd kept part goes up: 1 + 3 * 2^-24 keeps 2^23 + 1 and becomes 2^23 +
    // 2, which is 1 + 2^-22.
    if (dropped > half || (dropped == half && (kept & 1) != 0)) {
      ++kept;
    }
  }
  // 2 - 2^-30 rounds to 2^24 quanta of 2^-23. Halving the count and doubling the quantum leaves
  // the value at 2 and brings the count back to 24 bits.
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
  // Here kept lies in [2^23, 2^24), so the float's exponent is quantum + 23, plus the bias of 127.
  // For 1.0 the quantum is -23 and the field is 127.
  const std::int64_t float_biased = quantum + 150;
  // Too large for a float: the result is an infinity of the same sign, which Viewport() then finds
  // with FiniteBits().
  if (float_biased >= 0xff) {
    return std::bit_cast<float>(sign | 0x7f800000u);
  }
  // The top bit of kept is implicit in the format and has to be taken out of the fraction field.
  return std::bit_cast<float>(
      sign | static_cast<std::uint32_t>(float_biased << 23) |
      static_cast<std::uint32_t>(kept - (std::uint64_t{1} << 23)));
}

// An exponent field of all ones marks infinities and NaNs, so one test covers both.
bool FiniteBits(float f) {
  return ((std::bit_cast<std::uint32_t>(f) >> 23) & 0xff) != 0xff;
}

bool AcceptedViewport(const SceneSurfaceMapping& m, const SceneViewport& v) {
  if (!ValidMapping(m)) {
    return false;
  }
  // This has to come before the comparisons below, which are false for a NaN and would let it
  // through.
  for (const float f :
       {v.x, v.y, v.width, v.height, v.min_depth, v.max_depth}) {
    if (!FiniteBits(f)) {
      return false;
    }
  }
  // Equal depths are accepted but reversed ones are not; FrameViewport() swaps them before asking.
  return !(v.width <= 0.0f || v.height <= 0.0f || v.min_depth < 0.0f ||
           v.min_depth > v.max_depth || v.max_depth > 1.0f);
}

std::optional<SceneViewport> Viewport(const SceneSurfaceMapping& m,
                                      const SceneViewport& v) {
  if (!AcceptedViewport(m, v)) {
    return std::nullopt;
  }
  const auto scale = [](float f, std::uint32_t host, std::uint32_t guest) {
    // Two 24-bit significands give a product of at most 48 bits, which a double holds exactly, so
    // the division is the first step that can round.
    const double product = double{f} * double{static_cast<float>(host)};
    return RoundToFloatByBits(product / double{static_cast<float>(guest)});
  };
  SceneViewport out = v;
  // Any zero, -0 included, becomes +0; scaling would have kept the sign of -0.
  out.x = v.x == 0.0f ? 0.0f : scale(v.x, m.host_width, m.guest_width);
  out.y = v.y == 0.0f ? 0.0f : scale(v.y, m.host_height, m.guest_height);
  // A viewport as wide as the guest surface gets the host width itself, without a product and
  // quotient.
  out.width = v.width == static_cast<float>(m.guest_width)
                  ? static_cast<float>(m.host_width)
                  : scale(v.width, m.host_width, m.guest_width);
  out.height = v.height == static_cast<float>(m.guest_height)
                   ? static_cast<float>(m.host_height)
                   : scale(v.height, m.host_height, m.guest_height);
  // Scaling up can overflow a large finite input to infinity.
  for (const float f : {out.x, out.y, out.width, out.height}) {
    if (!FiniteBits(f)) {
      return std::nullopt;
    }
  }
  // Scaling down can underflow a tiny width or height to zero, which would no longer be a
  // viewport.
  if (!(out.width > 0.0f) || !(out.height > 0.0f)) {
    return std::nullopt;
  }
  return out;
}

bool IntegerIsFloat(std::int64_t n) {
  // Negating as unsigned is defined even for the smallest int64, whose magnitude has no signed
  // form.
  std::uint64_t magnitude =
      n < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(n)
            : static_cast<std::uint64_t>(n);
  while (magnitude != 0 && magnitude % 2 == 0) {
    magnitude /= 2;
  }
  // Factors of two go into the exponent, so only the odd part has to fit 24 bits: 16777217 does
  // not, while 16777218 = 2 * 8388609 does.
  return magnitude < (std::uint64_t{1} << 24);
}

std::optional<SceneViewport> SnappedViewport(const SceneSurfaceMapping& m,
                                             const SceneViewport& v) {
  if (!AcceptedViewport(m, v)) {
    return std::nullopt;
  }
  const auto left = SnappedEdge(v.x, 0.0f, m.host_width, m.guest_width);
  // The right edge is snapped from the exact x + width, not from a rounded width. At 1:1, x = 0.75
  // and width = 1.5 give edges 1 and 2, so the snapped width is 1.
  const auto right = SnappedEdge(v.x, v.width, m.host_width, m.guest_width);
  const auto top = SnappedEdge(v.y, 0.0f, m.host_height, m.guest_height);
  const auto bottom = SnappedEdge(v.y, v.height, m.host_height, m.guest_height);
  if (!left || !right || !top || !bottom || *right <= *left ||
      *bottom <= *top) {
    return std::nullopt;
  }
  const std::int64_t width = std::int64_t{*right} - *left;
  const std::int64_t height = std::int64_t{*bottom} - *top;
  // The casts below are exact because of this test. An edge or size that a float cannot hold is
  // refused rather than rounded to a different pixel.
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
  // Widened before subtracting, since the difference of two int32 values may not fit in an int32.
  const std::int64_t width = std::int64_t{r.right} - r.left;
  const std::int64_t height = std::int64_t{r.bottom} - r.top;
  // The limits are the surface's own guest sizes and not those of the mapping, as a frame's
  // surface may be larger or smaller than the frame.
  if (width <= 0 || height <= 0 || r.left < 0 || r.top < 0 ||
      r.right > static_cast<std::int64_t>(src_width) ||
      r.bottom > static_cast<std::int64_t>(src_height) || dest_x < 0 ||
      dest_y < 0 || dest_x + width > static_cast<std::int64_t>(dst_width) ||
      dest_y + height > static_cast<std::int64_t>(dst_height)) {
    return std::nullopt;
  }
  const auto host_source = Rect(src, r, rounding);
  // The casts lose nothing: the test above keeps both far edges within the destination size, which
  // the callers have validated.
  const auto host_dest =
      Rect(dst,
           {.left = dest_x,
            .top = dest_y,
            .right = static_cast<std::int32_t>(dest_x + width),
            .bottom = static_cast<std::int32_t>(dest_y + height)},
           rounding);
  // Equal guest sizes need not give equal host sizes. With 2 guest pixels on 3 host pixels,
  // PixelCenter sends the edges 0, 1, 2 to 0, 1, 3, so pixel 0 is 1 wide and pixel 1 is 2 wide,
  // and a copy between them is refused.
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
  // This also refuses invalid mappings, for which SameScale() is false.
  if (!SameScale(src, dst)) {
    return std::nullopt;
  }
  // Each mapping stands for its whole surface here, so its guest size is also the limit of the
  // rect.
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
    // With g = 5, host = 2 and guest = 3 the limit is 20 and the count starts at 10 / 3 + 1 = 4.
    // Pixel 3 gives 7 * 3 = 21 and is dropped, pixel 2 gives 5 * 3 = 15 and stays, so the size is
    // 3.
    std::int64_t count = std::int64_t{g} * host / guest + 1;
    // The last pixel counted is count - 1. With >= a centre exactly on the edge is dropped, which
    // agrees with PixelCenter sending halves down.
    while (count > 0 && (2 * (count - 1) + 1) * std::int64_t{guest} >= limit) {
      --count;
    }
    return count;
  };
  const std::int64_t width =
      centres(guest_width, frame.host_width, frame.guest_width);
  const std::int64_t height =
      centres(guest_height, frame.host_height, frame.guest_height);
  // A valid guest size can still fail: one guest pixel at 4 guest to 1 host contains no centre,
  // and a surface larger than its frame can exceed the maximum when scaled up.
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
  // Membership is decided by value: the surface is rebuilt from its guest size, and the host size
  // must match too. A guest size the frame cannot map belongs to nothing.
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
    // Edge() would give nothing for an image outside int32, but a scissor edge that far out has to
    // be clamped, so the 64-bit quotient is used directly.
    const auto mapped = RoundedQuotient(std::int64_t{value} * host, guest,
                                        SceneEdgeRounding::PixelCenter);
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(*mapped, 0, std::int64_t{limit}));
  };
  // Rounding and clamping both keep the order of the edges, so the result may be empty but not
  // inverted. A rect wholly left of the surface becomes [0, 0) in x.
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
  // Zero and NaN heights take this path as well and are refused by AcceptedViewport() inside
  // SnappedViewport().
  if (!(v.height < 0.0f)) {
    auto out = SnappedViewport(frame, upright);
    if (out) {
      // The depths were swapped just to pass the input check; the result carries them in the
      // caller's order.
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
  // The height is negative, so y + height is the upper row. At 1:1, y = 10.25 and height = -4.5
  // give 5.75 and 10.25, snapped to 6 and 10, and the result has y = 10 and height = -4.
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
  // The bottom is checked because it becomes y, and the top because it is where y + height has to
  // arrive.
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
  // Both sides use the one frame mapping, so no comparison of scales is needed, but the footprints
  // can still differ by position.
  const std::optional<ScenePixelCopyPlan> plan = CopyPlanAt(
      frame, src.guest_width, src.guest_height, frame, dst.guest_width,
      dst.guest_height, SceneEdgeRounding::PixelCenter, r, dest_x, dest_y);
  if (!plan) {
    return std::nullopt;
  }
  const std::int64_t copy_width = plan->source.right - plan->source.left;
  const std::int64_t copy_height = plan->source.bottom - plan->source.top;
  // A self-check: the rect is inside the guest surface and its edges round by the rule that sized
  // the host surface, so they cannot pass it unless the model contradicts itself.
  if (plan->source.right > static_cast<std::int64_t>(src.host_width) ||
      plan->source.bottom > static_cast<std::int64_t>(src.host_height) ||
      plan->dest_x + copy_width > static_cast<std::int64_t>(dst.host_width) ||
      plan->dest_y + copy_height > static_cast<std::int64_t>(dst.host_height)) {
    Fail("a frame copy left its host surface");
  }
  return plan;
}

double ExactFraction::Approximate() const {
  // The qualifier is needed because the member's name hides the free function.
  return test::Approximate(numerator) / test::Approximate(denominator);
}

ExactFraction BlitSourcePosition(const BlitAxis& axis,
                                 std::int64_t twice_edge) {
  const std::int64_t sw = std::int64_t{axis.source_far} - axis.source_near;
  const std::int64_t dw = std::int64_t{axis.dest_far} - axis.dest_near;
  // An empty destination would make the denominator zero, and an inverted one would make it
  // negative.
  if (sw <= 0 || dw <= 0) {
    Fail("BlitSourcePosition() needs non-empty rects");
  }
  const auto big = [](std::int64_t value) { return BigFromSigned(value); };
  // sp (2 sl dp dw + (2E dq - 2 dp dl) sw) / (2 sq dp dw), each factor a
  // big integer of its own.
  const BigInteger dp_dw = Product(big(axis.dest_frame_host), big(dw));
  const BigInteger base =
      Product(big(2 * std::int64_t{axis.source_near}), dp_dw);
  // This is 2 dq times the distance from the unrounded destination edge dl dp / dq to E. It is
  // negative when that edge was snapped down: for dp / dq = 3 / 2 and dl = 1 the edge 1.5 snaps to
  // 1, and the offset is 2 * 2 - 2 * 3 = -2.
  const BigInteger offset =
      Sum(Product(big(twice_edge), big(axis.dest_frame_guest)),
          Negated(Product(big(2 * std::int64_t{axis.dest_frame_host}),
                          big(axis.dest_near))));
  ExactFraction f;
  // With source frame 4 / 2, destination frame 3 / 2, both rects [0, 2) and twice_edge = 6, the
  // base is 0 and the offset 12, so this is 4 * 12 * 2 = 96. Over a denominator of 2 * 2 * 3 * 2 =
  // 24 the position is 4, the source's far host edge.
  f.numerator =
      Product(big(axis.source_frame_host), Sum(base, Product(offset, big(sw))));
  f.denominator =
      Product(big(2 * std::int64_t{axis.source_frame_guest}), dp_dw);
  return f;
}

float NearestFloat(const ExactFraction& f) {
  if (f.denominator.negative || f.denominator.limbs.empty()) {
    Fail("NearestFloat() needs a positive denominator");
  }
  // The approximation may round to a float next to the right one, so this is a starting point and
  // the exact comparison decides.
  const float middle = RoundToFloatByBits(f.Approximate());
  const float candidates[] = {
      std::nextafter(middle, -std::numeric_limits<float>::infinity()), middle,
      std::nextafter(middle, std::numeric_limits<float>::infinity())};
  // |numerator / denominator - c| * denominator * 2^149, an integer.
  const BigInteger target = ShiftedLeft(f.numerator, 149);
  std::optional<BigInteger> best_distance;
  float best = 0.0f;
  for (const float c : candidates) {
    BigInteger distance =
        Sum(target, Negated(Product(FloatTimes2To149(c), f.denominator)));
    // Clearing the sign makes the difference an absolute distance.
    distance.negative = false;
    // The first candidate has nothing to be compared with and is taken as it is.
    const int order =
        best_distance ? CompareMagnitudes(distance, *best_distance) : -1;
    const bool even = (std::bit_cast<std::uint32_t>(c) & 1u) == 0;
    // Adjacent floats differ in their lowest bit, so a tie has one even side. 16777217 / 1 is 1
    // away from both 16777216 and 16777218, and the even 16777216 wins.
    if (order < 0 || (order == 0 && even)) {
      best_distance = distance;
      best = c;
    }
  }
  return best == 0.0f ? 0.0f : best;  // +0 for a zero position
}

float NearestFloatOfQuotient(std::int64_t numerator, std::int64_t denominator) {
  // The fraction need not be reduced, but the denominator has to be positive or NearestFloat()
  // ends the process.
  return NearestFloat(
      ExactFraction{BigFromSigned(numerator), BigFromSigned(denominator)});
}

BlitAxis BlitAxisX(const SceneSurfaceMapping& source_frame,
                   const ScenePixelRect& source_rect,
                   const SceneSurfaceMapping& dest_frame,
                   const ScenePixelRect& dest_rect) {
  // The values are matched to the fields by position, so the order here must follow the
  // declaration of BlitAxis.
  return {source_frame.host_width, source_frame.guest_width,
          source_rect.left,        source_rect.right,
          dest_frame.host_width,   dest_frame.guest_width,
          dest_rect.left,          dest_rect.right};
}

BlitAxis BlitAxisY(const SceneSurfaceMapping& source_frame,
                   const ScenePixelRect& source_rect,
                   const SceneSurfaceMapping& dest_frame,
                   const ScenePixelRect& dest_rect) {
  // As for x, in the same field order, with heights for widths and top and bottom for left and
  // right.
  return {source_frame.host_height,
          source_frame.guest_height,
          source_rect.top,
          source_rect.bottom,
          dest_frame.host_height,
          dest_frame.guest_height,
          dest_rect.top,
          dest_rect.bottom};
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
      // Without surfaces the limit is the largest dimension, so a rect may reach beyond its frame.
      if (c < 0 || c > static_cast<std::int64_t>(kMaxSceneSurfaceDimension)) {
        return std::nullopt;
      }
    }
    if (!(r.left < r.right) || !(r.top < r.bottom)) {
      return std::nullopt;
    }
  }
  // Just the destination is snapped to whole pixels; the source keeps fractional positions.
  const auto dest = Rect(dest_frame, dest_rect, SceneEdgeRounding::PixelCenter);
  if (!dest) {
    return std::nullopt;
  }
  const BlitAxis x =
      BlitAxisX(source_frame, source_rect, dest_frame, dest_rect);
  const BlitAxis y =
      BlitAxisY(source_frame, source_rect, dest_frame, dest_rect);
  // Positions are taken at the snapped destination edges, not at the source rect's own, so they
  // follow the shift that snapping caused. They can lie slightly outside the source rect, even
  // below zero.
  const auto at = [](const BlitAxis& axis, std::int32_t edge) {
    return NearestFloat(BlitSourcePosition(axis, 2 * std::int64_t{edge}));
  };
  return SceneFrameBlit{.dest = *dest,
                        .source_left = at(x, dest->left),
                        .source_top = at(y, dest->top),
                        .source_right = at(x, dest->right),
                        .source_bottom = at(y, dest->bottom)};
}

std::optional<SceneFrameBlit> FrameBlit(const SceneSurfaceMapping& source_frame,
                                        const SceneFrameSurface& source_surface,
                                        const ScenePixelRect& source_rect,
                                        const SceneSurfaceMapping& dest_frame,
                                        const SceneFrameSurface& dest_surface,
                                        const ScenePixelRect& dest_rect) {
  // The list of causes serves as the check, so a value is given exactly when FrameBlitRefusals()
  // finds nothing to object to.
  if (!FrameBlitRefusals(source_frame, &source_surface, source_rect, dest_frame,
                         &dest_surface, dest_rect)
           .empty()) {
    return std::nullopt;
  }
  return FrameBlit(source_frame, source_rect, dest_frame, dest_rect);
}

// The refusals: each cause is decided on its own from the request, where
// it can be decided at all, and listed in the order the frame header gives.
namespace {

using Cause = SceneFrameRefusal;

void AddIf(bool applies, Cause cause, Refusals& causes) {
  // Appending keeps the order of the calls, which the functions below rely on to put the right
  // cause first.
  if (applies) {
    causes.push_back(cause);
  }
}

// A surface belongs to no invalid frame.
bool ForeignSurface(const SceneSurfaceMapping& frame,
                    const SceneFrameSurface& s) {
  // The validity test also covers surfaces that happen to be all zero, which no invalid frame can
  // claim.
  return !ValidMapping(frame) || !OfFrame(frame, s);
}

bool Inverted(const ScenePixelRect& r) {
  return r.left > r.right || r.top > r.bottom;
}

bool Empty(const ScenePixelRect& r) {
  return r.left == r.right || r.top == r.bottom;
}

// The PixelCenter image at the frame's ratio of any edge up to 2^32.
std::int64_t FrameEdge(std::int64_t value, std::uint32_t guest,
                       std::uint32_t host) {
  // PixelCenter is a case of RoundedQuotient(), so there is a value to dereference. The product
  // must stay within the 2^46 which that function allows.
  return *RoundedQuotient(value * host, guest, SceneEdgeRounding::PixelCenter);
}

// The host extent of the guest span [near, far) at the frame's ratio.
std::int64_t HostExtent(std::int64_t near, std::int64_t far,
                        std::uint32_t guest, std::uint32_t host) {
  return FrameEdge(far, guest, host) - FrameEdge(near, guest, host);
}

}  // namespace

Refusals FrameSurfaceRefusals(const SceneSurfaceMapping& frame,
                              std::uint32_t guest_width,
                              std::uint32_t guest_height) {
  Refusals causes;
  AddIf(!ValidMapping(frame), Cause::kInvalidFrame, causes);
  AddIf(!InSizeRange(guest_width) || !InSizeRange(guest_height),
        Cause::kGuestSizeOutOfRange, causes);
  if (ValidMapping(frame)) {
    // Host pixel k lies inside [0, g) when (2k + 1) guest < 2 g host.
    const auto host_size = [](std::uint32_t g, std::uint32_t guest,
                              std::uint32_t host) {
      // Every k below g * host / guest - 1 is inside: count up from there.
      const std::int64_t limit = 2 * std::int64_t{g} * host;
      // This counts up where FrameSurface() counts down, so the two reach the size from opposite
      // sides. With g = 3, guest = 2 and host = 1 it starts at 0 and stops at 1, as pixel 1 has
      // its centre exactly on the edge at 1.5.
      std::int64_t count =
          std::max<std::int64_t>(0, std::int64_t{g} * host / guest - 1);
      while ((2 * count + 1) * std::int64_t{guest} < limit) {
        ++count;
      }
      return count;
    };
    const std::int64_t width =
        host_size(guest_width, frame.guest_width, frame.host_width);
    const std::int64_t height =
        host_size(guest_height, frame.guest_height, frame.host_height);
    AddIf(width < 1 || height < 1 || width > kMaxSceneSurfaceDimension ||
              height > kMaxSceneSurfaceDimension,
          Cause::kHostSizeOutOfRange, causes);
  }
  return causes;
}

Refusals FrameScissorRefusals(const SceneSurfaceMapping& frame,
                              const SceneFrameSurface& surface,
                              const ScenePixelRect& r) {
  Refusals causes;
  AddIf(!ValidMapping(frame), Cause::kInvalidFrame, causes);
  // ForeignSurface() is true for an invalid frame, so that case lists both causes.
  AddIf(ForeignSurface(frame, surface), Cause::kForeignSurface, causes);
  AddIf(Inverted(r), Cause::kInvertedRect, causes);
  return causes;
}

Refusals FrameViewportRefusals(const SceneSurfaceMapping& frame,
                               const SceneViewport& v) {
  Refusals causes;
  AddIf(!ValidMapping(frame), Cause::kInvalidFrame, causes);
  bool finite = true;
  for (const float f :
       {v.x, v.y, v.width, v.height, v.min_depth, v.max_depth}) {
    finite = finite && FiniteBits(f);
  }
  AddIf(!finite, Cause::kViewportNotFinite, causes);
  // A negative width is listed here and may appear again as kCollapses, since its edges come out
  // reversed.
  AddIf(!(v.width > 0.0f) || v.height == 0.0f, Cause::kViewportEmpty, causes);
  const float near = std::min(v.min_depth, v.max_depth);
  const float far = std::max(v.min_depth, v.max_depth);
  AddIf(near < 0.0f || far > 1.0f, Cause::kViewportOutOfRange, causes);
  if (!ValidMapping(frame) || !finite) {
    return causes;
  }
  // The rows of [y + height, y) for a flipped viewport.
  const bool flipped = v.height < 0.0f;
  const auto left = SnappedEdge(v.x, 0.0f, frame.host_width, frame.guest_width);
  const auto right =
      SnappedEdge(v.x, v.width, frame.host_width, frame.guest_width);
  // A flipped viewport starts at y + height and ends at y, so the height moves from the bottom
  // edge to the top one.
  const auto top = SnappedEdge(v.y, flipped ? v.height : 0.0f,
                               frame.host_height, frame.guest_height);
  const auto bottom = SnappedEdge(v.y, flipped ? 0.0f : v.height,
                                  frame.host_height, frame.guest_height);
  if (!left || !right || !top || !bottom) {
    // kViewportOutOfRange may already be listed for the depths. The repeat changes nothing in a
    // comparison that looks at the front.
    causes.push_back(Cause::kViewportOutOfRange);
    return causes;
  }
  const std::int64_t width = std::int64_t{*right} - *left;
  const std::int64_t height = std::int64_t{*bottom} - *top;
  // Sizes are tested even when they are not positive; zero passes, and the next test lists it as
  // collapsed.
  AddIf(!IntegerIsFloat(*left) || !IntegerIsFloat(*top) ||
            (flipped && !IntegerIsFloat(*bottom)) || !IntegerIsFloat(width) ||
            !IntegerIsFloat(height),
        Cause::kViewportOutOfRange, causes);
  AddIf(width <= 0 || height <= 0, Cause::kCollapses, causes);
  return causes;
}

Refusals FrameCopyRefusals(const SceneSurfaceMapping& frame,
                           const SceneFrameSurface& src,
                           const SceneFrameSurface& dst,
                           const ScenePixelRect& r, std::int32_t dest_x,
                           std::int32_t dest_y) {
  Refusals causes;
  AddIf(!ValidMapping(frame), Cause::kInvalidFrame, causes);
  AddIf(ForeignSurface(frame, src) || ForeignSurface(frame, dst),
        Cause::kForeignSurface, causes);
  AddIf(Inverted(r), Cause::kInvertedRect, causes);
  AddIf(Empty(r), Cause::kEmptyRect, causes);
  const std::int64_t width = std::int64_t{r.right} - r.left;
  const std::int64_t height = std::int64_t{r.bottom} - r.top;
  // Decided for inverted and empty rects too, so this cause can stand beside theirs. The sums are
  // 64-bit, so a destination near the int32 limit does not wrap.
  AddIf(r.left < 0 || r.top < 0 ||
            r.right > static_cast<std::int64_t>(src.guest_width) ||
            r.bottom > static_cast<std::int64_t>(src.guest_height) ||
            dest_x < 0 || dest_y < 0 ||
            dest_x + width > static_cast<std::int64_t>(dst.guest_width) ||
            dest_y + height > static_cast<std::int64_t>(dst.guest_height),
        Cause::kOutsideSurface, causes);
  if (!ValidMapping(frame) || width <= 0 || height <= 0) {
    return causes;
  }
  const auto extent = [](std::int64_t near, std::int64_t size,
                         std::uint32_t guest, std::uint32_t host) {
    // The far edge is near + size in 64 bits, as a destination already listed as outside may end
    // beyond int32.
    return HostExtent(near, near + size, guest, host);
  };
  const std::int64_t source_width =
      extent(r.left, width, frame.guest_width, frame.host_width);
  const std::int64_t source_height =
      extent(r.top, height, frame.guest_height, frame.host_height);
  const std::int64_t dest_width =
      extent(dest_x, width, frame.guest_width, frame.host_width);
  const std::int64_t dest_height =
      extent(dest_y, height, frame.guest_height, frame.host_height);
  AddIf(source_width == 0 || source_height == 0 || dest_width == 0 ||
            dest_height == 0,
        Cause::kCollapses, causes);
  AddIf(source_width != dest_width || source_height != dest_height,
        Cause::kFootprintsDiffer, causes);
  return causes;
}

Refusals FrameBlitRefusals(const SceneSurfaceMapping& source_frame,
                           const SceneFrameSurface* source_surface,
                           const ScenePixelRect& source_rect,
                           const SceneSurfaceMapping& dest_frame,
                           const SceneFrameSurface* dest_surface,
                           const ScenePixelRect& dest_rect) {
  Refusals causes;
  AddIf(!ValidMapping(source_frame) || !ValidMapping(dest_frame),
        Cause::kInvalidFrame, causes);
  // A null surface is skipped, which gives the refusals of the blit without surfaces.
  AddIf((source_surface != nullptr &&
         ForeignSurface(source_frame, *source_surface)) ||
            (dest_surface != nullptr &&
             ForeignSurface(dest_frame, *dest_surface)),
        Cause::kForeignSurface, causes);
  // Each rect's shape, the source's first.
  for (const ScenePixelRect& r : {source_rect, dest_rect}) {
    AddIf(Inverted(r), Cause::kInvertedRect, causes);
    AddIf(Empty(r), Cause::kEmptyRect, causes);
  }
  const auto outside = [](const ScenePixelRect& r,
                          const SceneFrameSurface* surface) {
    bool out = false;
    for (const std::int32_t c : {r.left, r.top, r.right, r.bottom}) {
      out = out || c < 0 ||
            c > static_cast<std::int64_t>(kMaxSceneSurfaceDimension);
    }
    // Left and top need no test against the surface: in a rect that is not inverted they are at
    // most right and bottom.
    return out ||
           (surface != nullptr &&
            (r.right > static_cast<std::int64_t>(surface->guest_width) ||
             r.bottom > static_cast<std::int64_t>(surface->guest_height)));
  };
  AddIf(
      outside(source_rect, source_surface) || outside(dest_rect, dest_surface),
      Cause::kOutsideSurface, causes);
  // An inverted destination is left out, as its extent would be negative or meaningless, while an
  // empty one has extent 0 and is listed.
  if (ValidMapping(dest_frame) && !Inverted(dest_rect)) {
    AddIf(HostExtent(dest_rect.left, dest_rect.right, dest_frame.guest_width,
                     dest_frame.host_width) == 0 ||
              HostExtent(dest_rect.top, dest_rect.bottom,
                         dest_frame.guest_height, dest_frame.host_height) == 0,
          Cause::kCollapses, causes);
  }
  return causes;
}

std::optional<std::string> WhyDisagrees(bool answered,
                                        const SceneFrameRefusal& why,
                                        const Refusals& causes) {
  std::ostringstream text;
  if (answered && causes.empty()) {
    // With a value and no causes, the answer agrees if `why` holds kNotInApi; anything else is
    // reported as stored.
    if (why == SceneFrameRefusal::kNotInApi) {
      return std::nullopt;
    }
    text << "answered, and stored " << Describe(why) << " in why";
    return text.str();
  }
  // The other agreement: a refusal naming the front of the list. Naming a later cause that also
  // applies is a disagreement.
  if (!answered && !causes.empty() && why == causes.front()) {
    return std::nullopt;
  }
  if (answered) {
    text << "answered although these apply:";
  } else if (causes.empty()) {
    text << "refused with " << Describe(why) << " although no cause applies";
  } else {
    text << "refused with " << Describe(why) << ", the first that applies is "
         << Describe(causes.front()) << "; all that apply:";
  }
  // With no causes this adds nothing, and the text ends after "no cause applies".
  for (const SceneFrameRefusal cause : causes) {
    text << " " << Describe(cause);
  }
  return text.str();
}

}  // namespace scene_resolution::test

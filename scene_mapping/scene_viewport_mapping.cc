// SPDX-License-Identifier: MIT

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "scene_mapping/scene_mapping.h"
#include "scene_mapping/scene_mapping_internal.h"

namespace scene_resolution {
namespace {

// Zeros, subnormals and normal numbers of either sign; not infinities or
// NaNs. Read from the bits, so it holds whatever the compiler assumes about
// non-finite values.
bool IsFinite(float value) {
  constexpr std::uint32_t kExponentMask = 0x7f800000u;
  return (std::bit_cast<std::uint32_t>(value) & kExponentMask) != kExponentMask;
}

// IEEE conversion to the nearest float, ties to even, overflowing to an
// infinity of the value's sign. C++ defines double-to-float conversion only
// for values within the float range, so the overflow is settled here:
// 0x1.ffffffp+127 lies halfway between the largest float 0x1.fffffep+127 and
// 2^128, whose significand is the even one, so from it upward the result is
// infinity and below it the largest float.
float RoundToFloat(double value) {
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

// Multiplication first: a float times a dimension of at most 2^14 is exact
// in double, so the division is the only rounding before the float one.
float Scale(float value, std::uint32_t host, std::uint32_t guest) {
  return RoundToFloat(static_cast<double>(value) * static_cast<double>(host) /
                      static_cast<double>(guest));
}

float MapOrigin(float origin, std::uint32_t host, std::uint32_t guest) {
  if (origin == 0.0f) {
    return 0.0f;  // also for -0: an origin at zero stays exactly +0
  }
  return Scale(origin, host, guest);
}

float MapExtent(float extent, std::uint32_t host, std::uint32_t guest) {
  // Dimensions of at most 2^14 convert to float exactly.
  if (extent == static_cast<float>(guest)) {
    return static_cast<float>(host);
  }
  return Scale(extent, host, guest);
}

// The input checks both viewport mappings share.
bool AcceptedGuestViewport(const SceneSurfaceMapping& mapping,
                           const SceneViewport& viewport) {
  if (!ValidSceneSurfaceMapping(mapping)) {
    return false;
  }
  if (!IsFinite(viewport.x) || !IsFinite(viewport.y) ||
      !IsFinite(viewport.width) || !IsFinite(viewport.height) ||
      !IsFinite(viewport.min_depth) || !IsFinite(viewport.max_depth)) {
    return false;
  }
  if (!(viewport.width > 0.0f) || !(viewport.height > 0.0f)) {
    return false;
  }
  return viewport.min_depth >= 0.0f &&
         viewport.min_depth <= viewport.max_depth && viewport.max_depth <= 1.0f;
}

// The sign of n - (a + b), exact for doubles that do not overflow. TwoSum
// gives a + b = sum + error exactly, with the error at most half a spacing
// of doubles at `sum`; so a double n other than `sum` lies on the same side
// of a + b as of `sum`, and n == sum is settled by the error's sign.
int CompareToSum(double n, double a, double b) {
  const double sum = a + b;
  if (n != sum) {
    return n < sum ? -1 : 1;
  }
  const double b_part = sum - a;
  const double error = (a - (sum - b_part)) + (b - b_part);
  return error > 0.0 ? -1 : (error < 0.0 ? 1 : 0);
}

// The PixelCenter rounding of (origin + extent) * host / guest, exactly:
// the smallest integer k with k >= e * host / guest - 1/2 for the real
// e = origin + extent, that is with (2k + 1) * guest >= 2 * host * e. Both
// 2 * host * origin and 2 * host * extent are exact doubles (a 24-bit
// significand times at most 2^15), and so is (2k + 1) * guest, at most 2^47
// in magnitude for every k in range; CompareToSum() compares them exactly.
// A double estimate lies within one of k; at most two steps correct it.
// Returns k, which may lie just outside the signed 32-bit range, or
// internal::kSceneEdgeRefused far outside it, as MapSceneEdgeWide() does.
std::int64_t SnapEdge(float origin, float extent, std::uint32_t host,
                      std::uint32_t guest) {
  const double a = 2.0 * static_cast<double>(host) * double{origin};
  const double b = 2.0 * static_cast<double>(host) * double{extent};
  const double g = static_cast<double>(guest);
  const double estimate = (a + b) / (2.0 * g);
  // Beyond 2^32 in magnitude no k fits 32 bits, rounding error or not.
  constexpr double kRange = 0x1p32;
  if (!(estimate > -kRange && estimate < kRange)) {
    return internal::kSceneEdgeRefused;
  }
  auto k = static_cast<std::int64_t>(std::ceil(estimate - 0.5));
  const auto bound = [g](std::int64_t j) {
    return static_cast<double>(2 * j + 1) * g;
  };
  while (CompareToSum(bound(k), a, b) < 0) {
    ++k;
  }
  while (CompareToSum(bound(k - 1), a, b) >= 0) {
    --k;
  }
  return k;
}

// An integer that converts to float and back unchanged: every integer up to
// 2^24 in magnitude, beyond it only multiples of the float spacing.
bool ExactFloat(std::int64_t value) {
  return static_cast<std::int64_t>(static_cast<float>(value)) == value;
}

}  // namespace

std::optional<SceneViewport> MapScenePixelViewport(
    const SceneSurfaceMapping& mapping, SceneViewport viewport) {
  if (!AcceptedGuestViewport(mapping, viewport)) {
    return std::nullopt;
  }

  const float x =
      MapOrigin(viewport.x, mapping.host_width, mapping.guest_width);
  const float y =
      MapOrigin(viewport.y, mapping.host_height, mapping.guest_height);
  const float width =
      MapExtent(viewport.width, mapping.host_width, mapping.guest_width);
  const float height =
      MapExtent(viewport.height, mapping.host_height, mapping.guest_height);

  // An enlarging mapping can carry a huge finite value past the float range;
  // a shrinking one can carry a tiny size down to zero.
  if (!IsFinite(x) || !IsFinite(y) || !IsFinite(width) || !IsFinite(height)) {
    return std::nullopt;
  }
  if (!(width > 0.0f) || !(height > 0.0f)) {
    return std::nullopt;
  }
  return SceneViewport{.x = x,
                       .y = y,
                       .width = width,
                       .height = height,
                       .min_depth = viewport.min_depth,
                       .max_depth = viewport.max_depth};
}

std::optional<SceneViewport> MapScenePixelViewportSnapped(
    const SceneSurfaceMapping& mapping, SceneViewport viewport) {
  if (!AcceptedGuestViewport(mapping, viewport)) {
    return std::nullopt;
  }
  const std::int64_t left =
      SnapEdge(viewport.x, 0.0f, mapping.host_width, mapping.guest_width);
  const std::int64_t right = SnapEdge(viewport.x, viewport.width,
                                      mapping.host_width, mapping.guest_width);
  const std::int64_t top =
      SnapEdge(viewport.y, 0.0f, mapping.host_height, mapping.guest_height);
  const std::int64_t bottom = SnapEdge(
      viewport.y, viewport.height, mapping.host_height, mapping.guest_height);
  if (!internal::SceneEdgeMapped(left) || !internal::SceneEdgeMapped(right) ||
      !internal::SceneEdgeMapped(top) || !internal::SceneEdgeMapped(bottom)) {
    return std::nullopt;
  }
  // Snapping never decreases, so a positive extent snaps to zero or more.
  if (left >= right || top >= bottom) {
    return std::nullopt;
  }
  if (!ExactFloat(left) || !ExactFloat(top) || !ExactFloat(right - left) ||
      !ExactFloat(bottom - top)) {
    return std::nullopt;
  }
  return SceneViewport{.x = static_cast<float>(left),
                       .y = static_cast<float>(top),
                       .width = static_cast<float>(right - left),
                       .height = static_cast<float>(bottom - top),
                       .min_depth = viewport.min_depth,
                       .max_depth = viewport.max_depth};
}

namespace internal {

std::int64_t SnapSceneViewportEdge(float origin, float extent,
                                   std::uint32_t host, std::uint32_t guest) {
  return SnapEdge(origin, extent, host, guest);
}

}  // namespace internal
}  // namespace scene_resolution

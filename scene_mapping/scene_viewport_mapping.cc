#include <bit>
#include <cstdint>
#include <limits>
#include <optional>

#include "scene_mapping/scene_mapping.h"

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

}  // namespace

std::optional<SceneViewport> MapScenePixelViewport(
    const SceneSurfaceMapping& mapping, SceneViewport viewport) {
  if (!ValidSceneSurfaceMapping(mapping)) {
    return std::nullopt;
  }
  if (!IsFinite(viewport.x) || !IsFinite(viewport.y) ||
      !IsFinite(viewport.width) || !IsFinite(viewport.height) ||
      !IsFinite(viewport.min_depth) || !IsFinite(viewport.max_depth)) {
    return std::nullopt;
  }
  if (!(viewport.width > 0.0f) || !(viewport.height > 0.0f)) {
    return std::nullopt;
  }
  if (!(viewport.min_depth >= 0.0f) ||
      !(viewport.min_depth <= viewport.max_depth) ||
      !(viewport.max_depth <= 1.0f)) {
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

}  // namespace scene_resolution

// SPDX-License-Identifier: MIT

// The two functions every other source of the library is built on: the
// size check of a mapping and the edge arithmetic. The catalogue's fault
// builds (tests/mapping_check) link their own versions of exactly these two
// in place of this file.

#include <cstdint>

#include "scene_mapping/scene_mapping.h"
#include "scene_mapping/scene_mapping_internal.h"

namespace scene_resolution {

bool ValidSceneSurfaceMapping(const SceneSurfaceMapping& mapping) {
  return internal::SceneMappingInRange(mapping);
}

namespace internal {

// A wide integer, not an optional: g++ returns a std::optional<std::int32_t>
// through memory and reads it back as one wider load, a store-forwarding
// stall on every call, and the rect and copy mappings make four and eight
// edge calls.
std::int64_t MapSceneEdgeWide(std::int32_t value, std::uint32_t from_size,
                              std::uint32_t to_size,
                              SceneEdgeRounding rounding) {
  if (!SceneDimensionInRange(from_size) || !SceneDimensionInRange(to_size)) {
    return kSceneEdgeRefused;
  }
  // Exact: |value| <= 2^31 and to_size <= 2^14, so |product| <= 2^45.
  const std::int64_t product = std::int64_t{value} * std::int64_t{to_size};
  const bool negative = product < 0;
  const auto magnitude =
      static_cast<std::uint64_t>(negative ? -product : product);
  const std::uint64_t divisor = from_size;

  // Every mode rounds the magnitude m / d and gives the result the sign of
  // the product, so one division settles each. No numerator exceeds
  // 2^46 + 2^14.
  std::uint64_t numerator = 0;
  std::uint64_t denominator = divisor;
  switch (rounding) {
    case SceneEdgeRounding::Nearest:  // halves away from zero
      numerator = 2 * magnitude + divisor;
      denominator = 2 * divisor;
      break;
    case SceneEdgeRounding::PixelCenter:  // halves toward minus infinity
      numerator = 2 * magnitude + divisor - (negative ? 0 : 1);
      denominator = 2 * divisor;
      break;
    case SceneEdgeRounding::Floor:  // a negative's magnitude rounds up
      numerator = magnitude + (negative ? divisor - 1 : 0);
      break;
    case SceneEdgeRounding::Ceil:  // a positive's magnitude rounds up
      numerator = magnitude + (negative ? 0 : divisor - 1);
      break;
    default:
      return kSceneEdgeRefused;
  }
  const auto rounded = static_cast<std::int64_t>(numerator / denominator);
  return negative ? -rounded : rounded;
}

}  // namespace internal
}  // namespace scene_resolution

#include <cstdint>
#include <optional>

#include "scene_mapping/scene_edge_core.h"
#include "scene_mapping/scene_mapping.h"

namespace scene_resolution {

std::int64_t MapSceneEdgeWide(std::int32_t value, std::uint32_t from_size,
                              std::uint32_t to_size,
                              SceneEdgeRounding rounding) {
  if (from_size < 1 || from_size > kMaxSceneSurfaceDimension) {
    return kSceneEdgeRefused;
  }
  if (to_size < 1 || to_size > kMaxSceneSurfaceDimension) {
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

std::optional<std::int32_t> MapScenePixelEdge(std::int32_t value,
                                              std::uint32_t from_size,
                                              std::uint32_t to_size,
                                              SceneEdgeRounding rounding) {
  const std::int64_t wide = MapSceneEdgeWide(value, from_size, to_size, rounding);
  if (!SceneEdgeMapped(wide)) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(wide);
}

}  // namespace scene_resolution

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
  const bool nearest = rounding == SceneEdgeRounding::Nearest;
  const bool floor = rounding == SceneEdgeRounding::Floor;
  const bool pixel_center = rounding == SceneEdgeRounding::PixelCenter;
  if (!nearest && !floor && !pixel_center &&
      rounding != SceneEdgeRounding::Ceil) {
    return kSceneEdgeRefused;
  }
  // Exact: |value| <= 2^31 and to_size <= 2^14, so |product| <= 2^45.
  const std::int64_t product = std::int64_t{value} * std::int64_t{to_size};
  const bool negative = product < 0;
  const auto magnitude =
      static_cast<std::uint64_t>(negative ? -product : product);
  const std::uint64_t divisor = from_size;

  // Every mode rounds the magnitude m / d and gives the result the sign of
  // the product, so one division settles all four:
  //   nearest, halves away from zero:              floor((2m + d) / 2d)
  //   pixel centre, halves toward minus infinity:  floor((2m + d - 1) / 2d)
  //     for a positive product, as nearest for a negative one
  //   floor of a negative, ceiling of a positive:  floor((m + d - 1) / d)
  //   floor of a positive, ceiling of a negative:  floor(m / d)
  // No numerator exceeds 2^46 + 2^14.
  const bool to_nearest = nearest || pixel_center;
  const bool away_from_zero = !to_nearest && (floor == negative);
  const std::uint64_t half_down = pixel_center && !negative ? 1 : 0;
  const std::uint64_t numerator =
      to_nearest ? 2 * magnitude + divisor - half_down
                 : magnitude + (away_from_zero ? divisor - 1 : 0);
  const std::uint64_t denominator = to_nearest ? 2 * divisor : divisor;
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

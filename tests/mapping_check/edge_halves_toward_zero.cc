// A faulty edge mapping (MapScenePixelEdge and MapSceneEdgeWide) for the
// fault-injection test of the catalogue: the library's own algorithm, except that Nearest sends an exact half toward
// zero (2.5 to 2, -2.5 to -2) instead of away from it. Floor, Ceil and the
// size and range refusals are the correct ones, so every failed check of the
// run comes from that one fault.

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
  const std::int64_t divisor = std::int64_t{from_size};
  std::int64_t result = product / divisor;
  const std::int64_t remainder = product % divisor;
  switch (rounding) {
    case SceneEdgeRounding::Nearest: {
      const std::int64_t magnitude = remainder < 0 ? -remainder : remainder;
      // The fault: strictly more than half, so an exact half stays put.
      if (2 * magnitude > divisor) {
        result += product < 0 ? -1 : 1;
      }
      break;
    }
    case SceneEdgeRounding::Floor:
      if (remainder < 0) {
        --result;
      }
      break;
    case SceneEdgeRounding::Ceil:
      if (remainder > 0) {
        ++result;
      }
      break;
    default:
      return kSceneEdgeRefused;
  }
  return result;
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

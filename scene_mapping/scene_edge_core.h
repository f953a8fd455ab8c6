// The arithmetic of MapScenePixelEdge() without the optional, for the rect
// and copy mappings. Internal to the library: not installed.
//
// g++ returns a std::optional<std::int32_t> through memory and reads it back
// as one wider load, a store-forwarding stall on every call; the rect and
// copy mappings make four and eight calls, so they use this form instead.

#ifndef SCENE_MAPPING_SCENE_EDGE_CORE_H_
#define SCENE_MAPPING_SCENE_EDGE_CORE_H_

#include <cstdint>
#include <limits>

#include "scene_mapping/scene_mapping.h"

namespace scene_resolution {

// What MapSceneEdgeWide() returns for a refused edge: below every value a
// 32-bit result can take, so one range check covers both refusals.
inline constexpr std::int64_t kSceneEdgeRefused =
    std::numeric_limits<std::int64_t>::min();

// MapSceneEdgeWide()
//
// Returns the value MapScenePixelEdge() would return, as a signed 64-bit
// integer, or a value outside the signed 32-bit range (kSceneEdgeRefused,
// or the unrepresentable rounded result itself) where it would return
// nothing. Defined beside MapScenePixelEdge(), which is built on it.
std::int64_t MapSceneEdgeWide(std::int32_t value, std::uint32_t from_size,
                              std::uint32_t to_size,
                              SceneEdgeRounding rounding);

// Whether a MapSceneEdgeWide() result is a mapped edge.
constexpr bool SceneEdgeMapped(std::int64_t wide) {
  return wide >= std::numeric_limits<std::int32_t>::min() &&
         wide <= std::numeric_limits<std::int32_t>::max();
}

}  // namespace scene_resolution

#endif  // SCENE_MAPPING_SCENE_EDGE_CORE_H_

// SPDX-License-Identifier: MIT

// The optional-free forms of the edge and rect mappings, on which the public
// functions are built, and the size check of one surface dimension. Internal
// to the library: not installed, and nothing outside scene_mapping/ uses it
// but the catalogue's fault builds, which put their own MapSceneEdgeWide()
// in place of the library's. scene_mapping_core.cc says why these forms
// exist.

#ifndef SCENE_MAPPING_SCENE_MAPPING_INTERNAL_H_
#define SCENE_MAPPING_SCENE_MAPPING_INTERNAL_H_

#include <cstdint>
#include <limits>

#include "scene_mapping/scene_mapping.h"

namespace scene_resolution::internal {

// Whether a surface width or height lies in 1 to kMaxSceneSurfaceDimension.
constexpr bool SceneDimensionInRange(std::uint32_t dimension) {
  return dimension >= 1 && dimension <= kMaxSceneSurfaceDimension;
}

// What MapSceneEdgeWide() returns for a refused edge: below every value a
// 32-bit result can take, so one range check covers both refusals.
inline constexpr std::int64_t kSceneEdgeRefused =
    std::numeric_limits<std::int64_t>::min();

// MapSceneEdgeWide()
//
// Returns the value MapScenePixelEdge() would return, as a signed 64-bit
// integer, or a value outside the signed 32-bit range (kSceneEdgeRefused,
// or the unrepresentable rounded result itself) where it would return
// nothing. Defined in scene_mapping_core.cc.
std::int64_t MapSceneEdgeWide(std::int32_t value, std::uint32_t from_size,
                              std::uint32_t to_size,
                              SceneEdgeRounding rounding);

// Whether a MapSceneEdgeWide() result is a mapped edge.
constexpr bool SceneEdgeMapped(std::int64_t wide) {
  return wide >= std::numeric_limits<std::int32_t>::min() &&
         wide <= std::numeric_limits<std::int32_t>::max();
}

// MapSceneRectEdges()
//
// Maps each edge of `rect` on its own with MapSceneEdgeWide(), horizontal
// edges from guest_width to host_width and vertical ones from guest_height
// to host_height, and stores the host rect in `host` when every edge is
// mapped and the host rect is non-empty; returns whether it did, and leaves
// `host` alone when it did not. Checks neither the mapping nor the guest
// rect: that is MapScenePixelRect()'s part. Always inlined;
// scene_copy_plan.cc says why.
[[gnu::always_inline]] inline bool MapSceneRectEdges(
    const SceneSurfaceMapping& mapping, const ScenePixelRect& rect,
    SceneEdgeRounding rounding, ScenePixelRect& host) {
  const std::int64_t left = MapSceneEdgeWide(rect.left, mapping.guest_width,
                                             mapping.host_width, rounding);
  const std::int64_t right = MapSceneEdgeWide(rect.right, mapping.guest_width,
                                              mapping.host_width, rounding);
  const std::int64_t top = MapSceneEdgeWide(rect.top, mapping.guest_height,
                                            mapping.host_height, rounding);
  const std::int64_t bottom = MapSceneEdgeWide(
      rect.bottom, mapping.guest_height, mapping.host_height, rounding);
  if (!SceneEdgeMapped(left) || !SceneEdgeMapped(right) ||
      !SceneEdgeMapped(top) || !SceneEdgeMapped(bottom)) {
    return false;
  }
  // Edge mapping never decreases, so a rect can collapse on the host but
  // never turn inside out.
  if (left >= right || top >= bottom) {
    return false;
  }
  host = {.left = static_cast<std::int32_t>(left),
          .top = static_cast<std::int32_t>(top),
          .right = static_cast<std::int32_t>(right),
          .bottom = static_cast<std::int32_t>(bottom)};
  return true;
}

// SnapSceneViewportEdge()
//
// The PixelCenter rounding of (origin + extent) * host / guest for the exact
// real origin + extent, as MapScenePixelViewportSnapped() snaps each edge;
// either float may be negative. Returns a value outside the signed 32-bit
// range where that rounding does not fit it, as MapSceneEdgeWide() does.
// Needs finite floats and sizes in 1 to kMaxSceneSurfaceDimension. Defined in
// scene_viewport_mapping.cc.
std::int64_t SnapSceneViewportEdge(float origin, float extent,
                                   std::uint32_t host, std::uint32_t guest);

}  // namespace scene_resolution::internal

#endif  // SCENE_MAPPING_SCENE_MAPPING_INTERNAL_H_

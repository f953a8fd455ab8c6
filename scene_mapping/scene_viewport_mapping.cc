// SPDX-License-Identifier: MIT

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "scene_mapping/scene_exact_float.h"
#include "scene_mapping/scene_frame.h"
#include "scene_mapping/scene_mapping.h"
#include "scene_mapping/scene_mapping_internal.h"
#include "scene_mapping/scene_viewport_snap.h"

namespace scene_resolution {
namespace {

// Multiplication first: a float times a dimension of at most 2^14 is exact
// in double, so the division is the only rounding before the float one.
float Scale(float value, std::uint32_t host, std::uint32_t guest) {
  return internal::RoundToFloat(static_cast<double>(value) *
                                static_cast<double>(host) /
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

// The input checks of MapScenePixelViewport().
bool AcceptedGuestViewport(const SceneSurfaceMapping& mapping,
                           const SceneViewport& viewport) {
  using internal::IsFinite;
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
  if (!internal::IsFinite(x) || !internal::IsFinite(y) ||
      !internal::IsFinite(width) || !internal::IsFinite(height)) {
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
  const std::optional<ScenePixelRect> host = internal::SnapSceneViewportEdges(
      mapping, viewport, internal::SceneViewportForms::kUprightInOrder,
      nullptr);
  if (!host) {
    return std::nullopt;
  }
  return SceneViewport{
      .x = static_cast<float>(host->left),
      .y = static_cast<float>(host->top),
      .width = static_cast<float>(std::int64_t{host->right} - host->left),
      .height = static_cast<float>(std::int64_t{host->bottom} - host->top),
      .min_depth = viewport.min_depth,
      .max_depth = viewport.max_depth};
}

}  // namespace scene_resolution

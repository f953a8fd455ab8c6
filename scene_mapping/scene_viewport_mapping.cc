// SPDX-License-Identifier: MIT

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "scene_mapping/scene_exact_float.h"
#include "scene_mapping/scene_frame.h"
#include "scene_mapping/scene_mapping.h"
#include "scene_mapping/scene_mapping_internal.h"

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

// The PixelCenter rounding of (origin + extent) * host / guest, exactly:
// the smallest integer k with k >= e * host / guest - 1/2 for the real
// e = origin + extent, that is with (2k + 1) * guest >= 2 * host * e. Both
// 2 * host * origin and 2 * host * extent are exact doubles (a 24-bit
// significand times at most 2^15), and so is (2k + 1) * guest, at most 2^47
// in magnitude for every k in range; internal::CompareToSum() compares
// them exactly.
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
  while (internal::CompareToSum(bound(k), a, b) < 0) {
    ++k;
  }
  while (internal::CompareToSum(bound(k - 1), a, b) >= 0) {
    --k;
  }
  return k;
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
  ScenePixelRect host;
  SceneFrameRefusal why{};
  if (!internal::SnapSceneViewportEdges(
          mapping, viewport, internal::SceneViewportForms::kUprightInOrder,
          host, why)) {
    return std::nullopt;
  }
  return SceneViewport{
      .x = static_cast<float>(host.left),
      .y = static_cast<float>(host.top),
      .width = static_cast<float>(std::int64_t{host.right} - host.left),
      .height = static_cast<float>(std::int64_t{host.bottom} - host.top),
      .min_depth = viewport.min_depth,
      .max_depth = viewport.max_depth};
}

namespace internal {

bool SnapSceneViewportEdges(const SceneSurfaceMapping& mapping,
                            const SceneViewport& viewport,
                            SceneViewportForms forms, ScenePixelRect& host,
                            SceneFrameRefusal& why) {
  const auto refuse = [&why](SceneFrameRefusal cause) {
    why = cause;
    return false;
  };
  if (!ValidSceneSurfaceMapping(mapping)) {
    return refuse(SceneFrameRefusal::kInvalidFrame);
  }
  if (!IsFinite(viewport.x) || !IsFinite(viewport.y) ||
      !IsFinite(viewport.width) || !IsFinite(viewport.height) ||
      !IsFinite(viewport.min_depth) || !IsFinite(viewport.max_depth)) {
    return refuse(SceneFrameRefusal::kViewportNotFinite);
  }
  const bool any_form = forms == SceneViewportForms::kFlippedOrReversed;
  const bool flipped = viewport.height < 0.0f;
  if (!(viewport.width > 0.0f) ||
      !(viewport.height > 0.0f || (any_form && flipped))) {
    return refuse(SceneFrameRefusal::kViewportEmpty);
  }
  const bool in_order = viewport.min_depth <= viewport.max_depth;
  if (!in_order && !any_form) {
    return refuse(SceneFrameRefusal::kViewportOutOfRange);
  }
  const float near = in_order ? viewport.min_depth : viewport.max_depth;
  const float far = in_order ? viewport.max_depth : viewport.min_depth;
  if (!(near >= 0.0f) || !(far <= 1.0f)) {
    return refuse(SceneFrameRefusal::kViewportOutOfRange);
  }
  // The upper vertical edge is y + height for a flipped viewport, y for an
  // upright one.
  const float upper = flipped ? viewport.height : 0.0f;
  const float lower = flipped ? 0.0f : viewport.height;
  const std::int64_t left =
      SnapEdge(viewport.x, 0.0f, mapping.host_width, mapping.guest_width);
  const std::int64_t right = SnapEdge(viewport.x, viewport.width,
                                      mapping.host_width, mapping.guest_width);
  const std::int64_t top =
      SnapEdge(viewport.y, upper, mapping.host_height, mapping.guest_height);
  const std::int64_t bottom =
      SnapEdge(viewport.y, lower, mapping.host_height, mapping.guest_height);
  // Snapping never decreases, so the width and height are at least zero;
  // in 32 bits, both fit 33 bits and convert exactly.
  if (!SceneEdgeMapped(left) || !SceneEdgeMapped(right) ||
      !SceneEdgeMapped(top) || !SceneEdgeMapped(bottom) || !ExactFloat(left) ||
      !ExactFloat(top) || (flipped && !ExactFloat(bottom)) ||
      !ExactFloat(right - left) || !ExactFloat(bottom - top)) {
    return refuse(SceneFrameRefusal::kViewportOutOfRange);
  }
  if (left >= right || top >= bottom) {
    return refuse(SceneFrameRefusal::kCollapses);
  }
  host = {.left = static_cast<std::int32_t>(left),
          .top = static_cast<std::int32_t>(top),
          .right = static_cast<std::int32_t>(right),
          .bottom = static_cast<std::int32_t>(bottom)};
  return true;
}

}  // namespace internal
}  // namespace scene_resolution

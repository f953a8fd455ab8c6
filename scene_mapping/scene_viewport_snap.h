// SPDX-License-Identifier: MIT

// The snapped viewport edges that MapScenePixelViewportSnapped() and
// MapSceneFrameViewport() share, inline so that each caller keeps only the
// checks of its own forms. Internal to the library: not installed.

#ifndef SCENE_MAPPING_SCENE_VIEWPORT_SNAP_H_
#define SCENE_MAPPING_SCENE_VIEWPORT_SNAP_H_

#include <cmath>
#include <cstdint>
#include <optional>

#include "scene_mapping/scene_exact_float.h"
#include "scene_mapping/scene_frame.h"
#include "scene_mapping/scene_frame_internal.h"
#include "scene_mapping/scene_mapping.h"
#include "scene_mapping/scene_mapping_internal.h"

namespace scene_resolution::internal {

// Which forms of viewport SnapSceneViewportEdges() accepts beside an
// upright one with its depth range in order.
enum class SceneViewportForms {
  kUprightInOrder,     // MapScenePixelViewportSnapped()
  kFlippedOrReversed,  // MapSceneFrameViewport(): also height < 0, min > max
};

// SnapSceneViewportEdge()
//
// The PixelCenter rounding of (origin + extent) * host / guest, exactly:
// the smallest integer k with k >= e * host / guest - 1/2 for the real
// e = origin + extent, that is with (2k + 1) * guest >= 2 * host * e. Both
// 2 * host * origin and 2 * host * extent are exact doubles (a 24-bit
// significand times at most 2^15), and so is (2k + 1) * guest, at most 2^47
// in magnitude for every k in range; CompareToSum() compares them exactly.
// A double estimate lies within one of k; at most two steps correct it.
// Returns k, which may lie just outside the signed 32-bit range, or
// kSceneEdgeRefused far outside it, as MapSceneEdgeWide() does.
inline std::int64_t SnapSceneViewportEdge(float origin, float extent,
                                          std::uint32_t host,
                                          std::uint32_t guest) {
  const double a = 2.0 * static_cast<double>(host) * double{origin};
  const double b = 2.0 * static_cast<double>(host) * double{extent};
  const double g = static_cast<double>(guest);
  const double estimate = (a + b) / (2.0 * g);
  // Beyond 2^32 in magnitude no k fits 32 bits, rounding error or not.
  constexpr double kRange = 0x1p32;
  if (!(estimate > -kRange && estimate < kRange)) {
    return kSceneEdgeRefused;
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

// SnapSceneViewportEdges()
//
// The checks and the snapped host edges of both snapped viewport mappings.
// Each guest edge, x and x + width horizontally, y and y + height
// vertically (the exact reals, not rounded to floats), maps to the
// PixelCenter rounding ceil(edge * host / guest - 1/2) of its host
// position; `host` gets the upper of the two vertical edges as `top`, so
// for a negative height top is the image of y + height and bottom that of
// y. Returns true and fills `host`, or returns false with the first cause
// that applies in `why`, in this order:
//   - kInvalidFrame: the mapping is not valid;
//   - kViewportNotFinite: a field is NaN or infinite (x, y, width, height,
//     min_depth, max_depth);
//   - kViewportEmpty: width <= 0, or height <= 0 (kUprightInOrder) or
//     height == 0 (kFlippedOrReversed);
//   - kViewportOutOfRange: a depth bound outside [0, 1], or min_depth >
//     max_depth (kUprightInOrder); then a host edge outside the signed
//     32-bit range, or a host left, top, width or height (and for a
//     negative height bottom) that is not exactly that integer as a float;
//   - kCollapses: the width or height snaps to zero.
// Always inlined.
[[gnu::always_inline]] inline std::optional<ScenePixelRect>
SnapSceneViewportEdges(const SceneSurfaceMapping& mapping,
                       const SceneViewport& viewport, SceneViewportForms forms,
                       SceneFrameRefusal* why) {
  if (!ValidSceneSurfaceMapping(mapping)) {
    return SceneFrameRefuse(why, SceneFrameRefusal::kInvalidFrame);
  }
  if (!IsFinite(viewport.x) || !IsFinite(viewport.y) ||
      !IsFinite(viewport.width) || !IsFinite(viewport.height) ||
      !IsFinite(viewport.min_depth) || !IsFinite(viewport.max_depth)) {
    return SceneFrameRefuse(why, SceneFrameRefusal::kViewportNotFinite);
  }
  const bool any_form = forms == SceneViewportForms::kFlippedOrReversed;
  const bool flipped = viewport.height < 0.0f;
  if (!(viewport.width > 0.0f) ||
      !(viewport.height > 0.0f || (any_form && flipped))) {
    return SceneFrameRefuse(why, SceneFrameRefusal::kViewportEmpty);
  }
  const bool in_order = viewport.min_depth <= viewport.max_depth;
  if (!in_order && !any_form) {
    return SceneFrameRefuse(why, SceneFrameRefusal::kViewportOutOfRange);
  }
  const float near = in_order ? viewport.min_depth : viewport.max_depth;
  const float far = in_order ? viewport.max_depth : viewport.min_depth;
  if (!(near >= 0.0f) || !(far <= 1.0f)) {
    return SceneFrameRefuse(why, SceneFrameRefusal::kViewportOutOfRange);
  }
  // The upper vertical edge is y + height for a flipped viewport, y for an
  // upright one.
  const float upper = flipped ? viewport.height : 0.0f;
  const float lower = flipped ? 0.0f : viewport.height;
  const std::int64_t left = SnapSceneViewportEdge(
      viewport.x, 0.0f, mapping.host_width, mapping.guest_width);
  const std::int64_t right = SnapSceneViewportEdge(
      viewport.x, viewport.width, mapping.host_width, mapping.guest_width);
  const std::int64_t top = SnapSceneViewportEdge(
      viewport.y, upper, mapping.host_height, mapping.guest_height);
  const std::int64_t bottom = SnapSceneViewportEdge(
      viewport.y, lower, mapping.host_height, mapping.guest_height);
  // Snapping never decreases, so the width and height are at least zero;
  // in 32 bits, both fit 33 bits and convert exactly.
  if (!SceneEdgeMapped(left) || !SceneEdgeMapped(right) ||
      !SceneEdgeMapped(top) || !SceneEdgeMapped(bottom) || !ExactFloat(left) ||
      !ExactFloat(top) || (flipped && !ExactFloat(bottom)) ||
      !ExactFloat(right - left) || !ExactFloat(bottom - top)) {
    return SceneFrameRefuse(why, SceneFrameRefusal::kViewportOutOfRange);
  }
  if (left >= right || top >= bottom) {
    return SceneFrameRefuse(why, SceneFrameRefusal::kCollapses);
  }
  return ScenePixelRect{.left = static_cast<std::int32_t>(left),
                        .top = static_cast<std::int32_t>(top),
                        .right = static_cast<std::int32_t>(right),
                        .bottom = static_cast<std::int32_t>(bottom)};
}

}  // namespace scene_resolution::internal

#endif  // SCENE_MAPPING_SCENE_VIEWPORT_SNAP_H_

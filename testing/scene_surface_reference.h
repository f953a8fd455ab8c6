// SPDX-License-Identifier: MIT

// The model of the per-surface mappings: edges, rects, viewports plain and
// snapped, and copy plans, each decided exactly and another way than the
// library (see scene_mapping_reference.h).

#ifndef TESTING_SCENE_SURFACE_REFERENCE_H_
#define TESTING_SCENE_SURFACE_REFERENCE_H_

#include <cstdint>
#include <limits>
#include <optional>

#include "scene_mapping/scene_mapping.h"

namespace scene_resolution::test {

inline constexpr std::int32_t kInt32Min =
    std::numeric_limits<std::int32_t>::min();
inline constexpr std::int32_t kInt32Max =
    std::numeric_limits<std::int32_t>::max();

// 1 to kMaxSceneSurfaceDimension.
bool InSizeRange(std::uint32_t size);
bool ValidMapping(const SceneSurfaceMapping& m);
bool SameScale(const SceneSurfaceMapping& a, const SceneSurfaceMapping& b);

// The exact p / d made an integer by `rounding`, for |p| <= 2^46 and
// 1 <= d <= 2^16, with no range check; nothing for an unknown rounding.
std::optional<std::int64_t> RoundedQuotient(std::int64_t p, std::int64_t d,
                                            SceneEdgeRounding rounding);

// Whether value * to_size / from_size lies exactly halfway between two
// integers; false for sizes out of range.
bool ExactHalf(std::int32_t value, std::uint32_t from_size,
               std::uint32_t to_size);

std::optional<std::int32_t> Edge(std::int32_t value, std::uint32_t from_size,
                                 std::uint32_t to_size,
                                 SceneEdgeRounding rounding);
std::optional<ScenePixelRect> Rect(const SceneSurfaceMapping& m,
                                   const ScenePixelRect& r,
                                   SceneEdgeRounding rounding);

// The nearest float, ties to even; overflow gives an infinity, underflow a
// zero, both of the value's sign. Needs a finite value.
float RoundToFloatByBits(double value);
bool FiniteBits(float f);

// The input checks of both viewport mappings.
bool AcceptedViewport(const SceneSurfaceMapping& m, const SceneViewport& v);
std::optional<SceneViewport> Viewport(const SceneSurfaceMapping& m,
                                      const SceneViewport& v);

// Whether an integer converts to float exactly: odd part below 2^24.
bool IntegerIsFloat(std::int64_t n);
std::optional<SceneViewport> SnappedViewport(const SceneSurfaceMapping& m,
                                             const SceneViewport& v);

// A fault in the model itself: prints `what` and ends the process.
[[noreturn]] void ModelFault(const char* what);

// The PixelCenter rounding of the exact (origin + extent) * host / guest,
// in unbounded integers; nothing outside the signed 32-bit range.
std::optional<std::int32_t> SnappedEdge(float origin, float extent,
                                        std::uint32_t host,
                                        std::uint32_t guest);

// The copy of `r`, in a surface of src_width x src_height mapped through
// `src`, onto its footprint at (dest_x, dest_y) in a surface of dst_width x
// dst_height mapped through `dst`, every edge by `rounding`; the frame
// model plans its copies by it too.
std::optional<ScenePixelCopyPlan> CopyPlanAt(
    const SceneSurfaceMapping& src, std::uint32_t src_width,
    std::uint32_t src_height, const SceneSurfaceMapping& dst,
    std::uint32_t dst_width, std::uint32_t dst_height,
    SceneEdgeRounding rounding, const ScenePixelRect& r, std::int32_t dest_x,
    std::int32_t dest_y);

// A copy is planned when both mappings are valid and of one scale, both
// rects lie inside their guest surfaces and the two host footprints, each
// edge rounded to nearest, are equal and non-empty.
std::optional<ScenePixelCopyPlan> CopyPlan(const SceneSurfaceMapping& src,
                                           const SceneSurfaceMapping& dst,
                                           const ScenePixelRect& r,
                                           std::int32_t dest_x,
                                           std::int32_t dest_y);

}  // namespace scene_resolution::test

#endif  // TESTING_SCENE_SURFACE_REFERENCE_H_

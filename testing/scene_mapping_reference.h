// SPDX-License-Identifier: MIT

// An exact model of the scene pixel mapping library for its tests, its
// fuzzer and the catalogue's fault builds, written another way than the
// library: floors by an offset division, ties by comparing twice the
// fraction, float rounding by hand on the bits, snapped viewports in
// unbounded integers, scales as reduced fractions. It calls nothing of the
// library and uses only its header's records and constants. A fault in the
// model itself ends the process with a message.

#ifndef TESTING_SCENE_MAPPING_REFERENCE_H_
#define TESTING_SCENE_MAPPING_REFERENCE_H_

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "scene_mapping/scene_frame.h"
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

// A copy is planned when both mappings are valid and of one scale, both
// rects lie inside their guest surfaces and the two host footprints, each
// edge rounded to nearest, are equal and non-empty.
std::optional<ScenePixelCopyPlan> CopyPlan(const SceneSurfaceMapping& src,
                                           const SceneSurfaceMapping& dst,
                                           const ScenePixelRect& r,
                                           std::int32_t dest_x,
                                           std::int32_t dest_y);

// The frame layer, every edge by PixelCenter at the frame's ratio. Surfaces
// are the number of host pixel centres inside the guest surface; a surface
// belongs to a frame when it is the one FrameSurface() gives; scissors are
// clamped and may be empty; copies follow CopyPlan() on the frame's grid.
std::optional<SceneFrameSurface> FrameSurface(const SceneSurfaceMapping& frame,
                                              std::uint32_t guest_width,
                                              std::uint32_t guest_height);
std::optional<ScenePixelRect> FrameScissor(const SceneSurfaceMapping& frame,
                                           const SceneFrameSurface& surface,
                                           const ScenePixelRect& r);
std::optional<SceneViewport> FrameViewport(const SceneSurfaceMapping& frame,
                                           const SceneViewport& v);
std::optional<ScenePixelCopyPlan> FrameCopyPlan(
    const SceneSurfaceMapping& frame, const SceneFrameSurface& src,
    const SceneFrameSurface& dst, const ScenePixelRect& r, std::int32_t dest_x,
    std::int32_t dest_y);
// Blit positions in unbounded integers, each float chosen as the nearest of
// three candidates by exact distance, ties to the even significand.
std::optional<SceneFrameBlit> FrameBlit(const SceneSurfaceMapping& source_frame,
                                        const ScenePixelRect& source_rect,
                                        const SceneSurfaceMapping& dest_frame,
                                        const ScenePixelRect& dest_rect);
// The exact host position in the source of host edge `edge` of the
// destination, on one axis, as a double (for error measurements).
double BlitPosition(std::uint32_t sp, std::uint32_t sq, std::int32_t sl,
                    std::int32_t sr, std::uint32_t dp, std::uint32_t dq,
                    std::int32_t dl, std::int32_t dr, std::int64_t edge);

// Texts for failure messages: "{left, top, right, bottom}", floats with
// their bits, "nothing" for an empty optional.
std::string Describe(const SceneSurfaceMapping& m);
std::string Describe(const ScenePixelRect& r);
std::string Describe(const std::optional<ScenePixelRect>& r);
std::string Describe(const ScenePixelCopyPlan& p);
std::string Describe(const std::optional<ScenePixelCopyPlan>& p);
std::string Describe(const SceneFrameSurface& s);
std::string Describe(const std::optional<SceneFrameSurface>& s);
std::string Describe(const SceneFrameBlit& b);
std::string Describe(const std::optional<SceneFrameBlit>& b);
std::string Describe(const SceneViewport& v);
std::string Describe(const std::optional<SceneViewport>& v);

// Field-wise equality of viewports by bits: -0 differs from +0 and a NaN
// equals the same NaN. Two empty optionals are the same.
bool SameBits(const std::optional<SceneViewport>& a,
              const std::optional<SceneViewport>& b);

bool SameBits(const std::optional<SceneFrameBlit>& a,
              const std::optional<SceneFrameBlit>& b);

}  // namespace scene_resolution::test

#endif  // TESTING_SCENE_MAPPING_REFERENCE_H_

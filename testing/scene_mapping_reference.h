// SPDX-License-Identifier: MIT

// An exact model of the scene pixel mapping library for its tests, its
// fuzzer and the catalogue's fault builds, written another way than the
// library: floors by an offset division, ties by comparing twice the
// fraction, float rounding by hand on the bits, snapped viewports in
// unbounded integers (scene_big_integer.h), scales as reduced fractions,
// and the causes of each frame refusal decided one by one. It calls nothing
// of the library and uses only its headers' records and constants. The
// printers of scene_mapping_printers.h come with it. A fault in the model
// itself ends the process with a message.

#ifndef TESTING_SCENE_MAPPING_REFERENCE_H_
#define TESTING_SCENE_MAPPING_REFERENCE_H_

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "scene_mapping/scene_frame.h"
#include "scene_mapping/scene_mapping.h"
#include "testing/scene_big_integer.h"
#include "testing/scene_mapping_printers.h"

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

// An exact rational, the denominator positive.
struct ExactFraction {
  BigInteger numerator;
  BigInteger denominator;

  // A double within a few units in its last place of the value.
  double Approximate() const;
};

// One axis of a blit: the source frame's host and guest size, the source
// rect's near and far edge, and the same of the destination.
struct BlitAxis {
  std::uint32_t source_frame_host;
  std::uint32_t source_frame_guest;
  std::int32_t source_near;
  std::int32_t source_far;
  std::uint32_t dest_frame_host;
  std::uint32_t dest_frame_guest;
  std::int32_t dest_near;
  std::int32_t dest_far;
};
BlitAxis BlitAxisX(const SceneSurfaceMapping& source_frame,
                   const ScenePixelRect& source_rect,
                   const SceneSurfaceMapping& dest_frame,
                   const ScenePixelRect& dest_rect);
BlitAxis BlitAxisY(const SceneSurfaceMapping& source_frame,
                   const ScenePixelRect& source_rect,
                   const SceneSurfaceMapping& dest_frame,
                   const ScenePixelRect& dest_rect);

// BlitSourcePosition()
//
// The exact source host position, on one axis, that the guest blit sends
// destination host coordinate twice_edge / 2 to: with the source frame at
// sp / sq, the destination frame at dp / dq, the source rect at sl with
// extent sw and the destination rect at dl with extent dw,
//   sp (2 sl dp dw + (twice_edge dq - 2 dp dl) sw) / (2 sq dp dw).
// An edge E is twice_edge = 2E, the centre of host pixel x is 2x + 1. The
// one formula of a blit's source positions in the tests; both rects must be
// non-empty.
ExactFraction BlitSourcePosition(const BlitAxis& axis, std::int64_t twice_edge);

// The float nearest the fraction, ties to even: of the float nearest its
// approximation and that float's two neighbours, the one at the least exact
// distance. Zero gives +0.
float NearestFloat(const ExactFraction& f);
float NearestFloatOfQuotient(std::int64_t numerator, std::int64_t denominator);

// The blit between surfaces: FrameBlit() for surfaces of their frames and
// rects inside their guest sizes.
std::optional<SceneFrameBlit> FrameBlit(const SceneSurfaceMapping& source_frame,
                                        const SceneFrameSurface& source_surface,
                                        const ScenePixelRect& source_rect,
                                        const SceneSurfaceMapping& dest_frame,
                                        const SceneFrameSurface& dest_surface,
                                        const ScenePixelRect& dest_rect);

// Every cause of refusal that applies to a request, in the order the frame
// header lists the function's refusals; empty exactly when the function
// returns a value. Each cause is decided from the request alone, wherever
// it can be: a later cause may apply beside an earlier one, and the library
// must name the first.
using Refusals = std::vector<SceneFrameRefusal>;
Refusals FrameSurfaceRefusals(const SceneSurfaceMapping& frame,
                              std::uint32_t guest_width,
                              std::uint32_t guest_height);
Refusals FrameScissorRefusals(const SceneSurfaceMapping& frame,
                              const SceneFrameSurface& surface,
                              const ScenePixelRect& r);
Refusals FrameViewportRefusals(const SceneSurfaceMapping& frame,
                               const SceneViewport& v);
Refusals FrameCopyRefusals(const SceneSurfaceMapping& frame,
                           const SceneFrameSurface& src,
                           const SceneFrameSurface& dst,
                           const ScenePixelRect& r, std::int32_t dest_x,
                           std::int32_t dest_y);
// Surfaces may be null: the blit without surfaces.
Refusals FrameBlitRefusals(const SceneSurfaceMapping& source_frame,
                           const SceneFrameSurface* source_surface,
                           const ScenePixelRect& source_rect,
                           const SceneSurfaceMapping& dest_frame,
                           const SceneFrameSurface* dest_surface,
                           const ScenePixelRect& dest_rect);

// Whether a function's answer agrees with the causes: a value with none
// and `why` untouched (the caller sets it to kNotInApi, which no frame
// function gives), a refusal with at least one cause and `why` the first of
// them. Else the text of the disagreement. `why` is read by reference when this runs, after
// every argument, so one call can take a function's answer and its `why`.
std::optional<std::string> WhyDisagrees(bool answered,
                                        const SceneFrameRefusal& why,
                                        const Refusals& causes);

}  // namespace scene_resolution::test

#endif  // TESTING_SCENE_MAPPING_REFERENCE_H_

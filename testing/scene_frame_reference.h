// SPDX-License-Identifier: MIT

// The model of the frame layer's values: surfaces, scissors, viewports,
// copies and blits, every edge by PixelCenter at the frame's ratio, the
// blits' source positions in unbounded integers.

#ifndef TESTING_SCENE_FRAME_REFERENCE_H_
#define TESTING_SCENE_FRAME_REFERENCE_H_

#include <cstdint>
#include <optional>

#include "scene_mapping/scene_frame.h"
#include "scene_mapping/scene_mapping.h"
#include "testing/scene_big_integer.h"

namespace scene_resolution::test {

// The frame layer, every edge by PixelCenter at the frame's ratio. Surfaces
// are the number of host pixel centres inside the guest surface; a surface
// belongs to a frame when it is the one FrameSurface() gives; scissors are
// clamped and may be empty; copies follow CopyPlan() on the frame's grid.
std::optional<SceneFrameSurface> FrameSurface(const SceneSurfaceMapping& frame,
                                              std::uint32_t guest_width,
                                              std::uint32_t guest_height);
// Whether `s` is the surface FrameSurface() gives for its guest size.
bool SurfaceOfFrame(const SceneSurfaceMapping& frame,
                    const SceneFrameSurface& s);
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

}  // namespace scene_resolution::test

#endif  // TESTING_SCENE_FRAME_REFERENCE_H_

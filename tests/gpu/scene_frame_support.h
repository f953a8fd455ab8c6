// SPDX-License-Identifier: MIT

// What the frame tests on lavapipe share: the frame fixture shaders, the
// draws of guest strips, images and blits mapped through one frame, and the
// checks of what the device drew, pixel by pixel.
//
// Owner targets (target 0 of scene_frame_pass): per host pixel (column
// strips that drew it, their column, row strips that drew it, their row).
// Position targets (target 1): the guest pixel position the shader read,
// then the interpolated source position.

#ifndef TESTS_GPU_SCENE_FRAME_SUPPORT_H_
#define TESTS_GPU_SCENE_FRAME_SUPPORT_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "scene_mapping/scene_frame.h"
#include "scene_mapping/scene_mapping.h"
#include "tests/gpu/gpu_test_support.h"
#include "tests/gpu/lavapipe_renderer.h"

namespace scene_resolution::gpu {

// Set in a draw index: a row strip, its row in the other bits.
inline constexpr std::uint32_t kRowStrip = 0x80000000u;

// "<guest>x<guest>_on_<host>x<host>".
std::string FrameName(const SceneSurfaceMapping& frame);

// The guest strips of a surface: one per column, then one per row. A strip
// whose scissor is empty is left out; `refusals_agree` turns false when a
// scissor is empty but its viewport is not refused, or the reverse.
struct FrameStrips {
  std::vector<QuadDraw> draws;
  bool refusals_agree = true;
};

// Strips through MapSceneFrameVkViewport() and MapSceneFrameVkScissor(); with
// `flipped`, every viewport is its upright twin's Y flip {x, y + h, w, -h}.
FrameStrips MakeFrameStrips(const SceneSurfaceMapping& frame,
                            const SceneFrameSurface& surface, bool flipped);

// The same strips, each surface mapped on its own as `mapping` through
// MapScenePixelViewportSnapped() and MapScenePixelRect(PixelCenter): the
// way the frame layer replaces.
FrameStrips MakeSurfaceStrips(const SceneSurfaceMapping& mapping);

// One draw of the whole guest viewport `viewport` (a flipped one too) on
// `surface`, clipped to the surface, its source the guest rect {0, 0,
// guest_width, guest_height}; nothing when the frame refuses it.
std::optional<QuadDraw> ImageDraw(const SceneSurfaceMapping& frame,
                                  const SceneFrameSurface& surface,
                                  const SceneViewport& viewport);

// The blit `blit` of MapSceneFrameBlit() drawn onto `dest_rect` of
// `surface`: the destination frame's viewport and scissor of dest_rect, the
// blit's source edges at the quad's edges; nothing when either is refused.
std::optional<QuadDraw> BlitDraw(const SceneSurfaceMapping& dest_frame,
                                 const SceneFrameSurface& surface,
                                 const ScenePixelRect& dest_rect,
                                 const SceneFrameBlit& blit);

// Row strips at depth (row % 8) / 8 through viewports with the depth range
// {1, 0}, then one full draw at depth 1 (index 0); nothing when the frame
// refuses the full draw.
std::optional<std::vector<QuadDraw>> ReversedDepthDraws(
    const SceneSurfaceMapping& frame, const SceneFrameSurface& surface);

// A guest copy: `rect` of the source surface onto (dest_x, dest_y).
struct GuestCopy {
  ScenePixelRect rect;
  std::int32_t dest_x = 0;
  std::int32_t dest_y = 0;
};

// A copy request between the colour and the padded target of a frame.
struct FrameCopyRequest {
  enum Direction { kColourToPadded, kPaddedToColour };
  Direction direction;
  ScenePixelRect rect;
  std::int32_t dest_x;
  std::int32_t dest_y;
};

// The guest copy as PlanSceneFrameVkImageCopy() plans it, from owner
// target 0 of `source_pass` into that of `dest_pass`; nothing when refused.
std::optional<TargetCopy> PlanTargetCopy(const SceneSurfaceMapping& frame,
                                         const SceneFrameSurface& source,
                                         const SceneFrameSurface& dest,
                                         const GuestCopy& guest,
                                         std::uint32_t source_pass,
                                         std::uint32_t dest_pass);

// Per host pixel of an owner target: drawn once by a column strip and once
// by a row strip, holding its owners at the frame's ratio, or where the
// owner lies in the footprint of one of `moves` (disjoint), the owners of
// the guest pixel that move copies there. `moved` counts those pixels.
struct OwnerFaults {
  std::uint64_t column_not_once = 0;
  std::uint64_t row_not_once = 0;
  std::uint64_t wrong_owner = 0;
  // Of the wrong owners, those more than one guest pixel off on an axis.
  std::uint64_t owner_off_by_more_than_one = 0;
  std::uint64_t moved = 0;
  std::string first;
};
OwnerFaults FindOwnerFaults(const TargetPixels& owners,
                            const SceneSurfaceMapping& frame,
                            const SceneFrameSurface& surface,
                            const std::vector<GuestCopy>& moves);

// The row an owner target names at host pixel (x, y).
std::uint32_t OwnerRow(const TargetPixels& owners,
                       const SceneFrameSurface& surface, std::uint32_t x,
                       std::uint32_t y);

// Host rows both targets have on which their owners differ when each is
// mapped on its own, as {guest size, host size}.
std::uint32_t PerSurfaceRowsDiffering(const SceneFrameSurface& colour,
                                      const SceneFrameSurface& padded);

// Position target of a flipped draw against the upright one's, row y
// against row host_height - 1 - y: source positions equal bit for bit, on
// another source texel (floor), and the largest difference.
struct MirrorFaults {
  std::uint64_t same_bits = 0;
  std::uint64_t other_bits = 0;
  std::uint64_t other_texel = 0;
  double max_difference = 0;
  std::string first;
};
MirrorFaults FindMirrorFaults(const TargetPixels& upright,
                              const TargetPixels& flipped,
                              const SceneFrameSurface& surface);

// A pass of ReversedDepthDraws() with the greater test from 0: depth
// 1 - (owner row % 8) / 8 everywhere, drawn by its row strip only.
struct DepthFaults {
  std::uint64_t wrong_depth = 0;
  std::uint64_t wrong_colour = 0;
  std::string first;
};
DepthFaults FindDepthFaults(const PassPixels& pass,
                            const SceneSurfaceMapping& frame,
                            const SceneFrameSurface& surface);

// A guest blit from `source_rect` in source_frame onto `dest_rect` of the
// dest_guest_width x dest_guest_height surface of dest_frame.
struct BlitCase {
  SceneSurfaceMapping source_frame;
  ScenePixelRect source_rect;
  SceneSurfaceMapping dest_frame;
  std::uint32_t dest_guest_width;
  std::uint32_t dest_guest_height;
  ScenePixelRect dest_rect;
};

// The blit as MapSceneFrameVkImageBlit() maps it between surfaces `source`
// and `dest`, from owner target 0 of `source_pass` into that of
// `dest_pass`; nothing when refused.
std::optional<TargetBlit> PlanTargetBlit(const BlitCase& blit,
                                         const SceneFrameSurface& source,
                                         const SceneFrameSurface& dest,
                                         std::uint32_t source_pass,
                                         std::uint32_t dest_pass);

struct BlitResult {
  double max_error = 0;  // source host pixels, either axis
};

// One pass of a frame: a surface of it, its draws, its depth target, the
// samples of its colour targets and its clears after the draws.
struct FramePass {
  SceneFrameSurface surface;
  std::vector<QuadDraw> draws;
  std::optional<DepthTarget> depth = std::nullopt;
  VkSampleCountFlagBits samples = VK_SAMPLE_COUNT_1_BIT;
  std::vector<AttachmentClear> clears = {};
};

// Draws with frame_quad.vert and the patched scene_frame_pass into two
// RGBA float targets per pass, with the frame's one constant buffer.
class FrameLavapipeTest : public LavapipeTest {
 protected:
  explicit FrameLavapipeTest(bool validation = false)
      : LavapipeTest(validation) {}
  void SetUp() override;

  // Renders `passes`, `resolves`, `copies` and `blits` as one frame, or
  // fails the test.
  void RenderFramePasses(const SceneSurfaceMapping& frame,
                         const std::vector<FramePass>& passes,
                         const std::vector<TargetCopy>& copies,
                         std::vector<PassPixels>* pixels,
                         const std::vector<TargetBlit>& blits = {},
                         const std::vector<TargetResolve>& resolves = {});

  // Draws the blit and checks every destination pixel: drawn once inside
  // the blit's host rect and never outside, its source position within
  // 1e-3 source pixels of the exact one.
  void CheckBlit(const BlitCase& blit, BlitResult* result);

  SpirvCode frame_vertex_;
  SpirvCode frame_pixel_;
};

}  // namespace scene_resolution::gpu

#endif  // TESTS_GPU_SCENE_FRAME_SUPPORT_H_

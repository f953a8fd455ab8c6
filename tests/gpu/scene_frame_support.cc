// SPDX-License-Identifier: MIT

#include "tests/gpu/scene_frame_support.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scene_mapping/scene_frame.h"
#include "scene_mapping/scene_frame_vulkan.h"
#include "scene_mapping/scene_mapping.h"
#include "scene_mapping/scene_resolution_constants.h"
#include "testing/scene_frame_kit.h"
#include "testing/scene_mapping_reference.h"
#include "tests/gpu/gpu_test_support.h"
#include "tests/gpu/lavapipe_renderer.h"

namespace scene_resolution::gpu {
namespace {

// EmitterPixelConstants of scene_frame_pass.hlsl, all zero in these passes.
constexpr std::size_t kFramePassConstantsSize = 2 * 8 + 16 * 16;

// Edges are half-open: right and bottom are the first pixels outside. Rect(c, 0, c + 1, height) is
// thus exactly the column c.
ScenePixelRect Rect(std::uint32_t left, std::uint32_t top, std::uint32_t right,
                    std::uint32_t bottom) {
  return {.left = static_cast<std::int32_t>(left),
          .top = static_cast<std::int32_t>(top),
          .right = static_cast<std::int32_t>(right),
          .bottom = static_cast<std::int32_t>(bottom)};
}

// The size is signed and 64 bits wide so that a Y flip can pass a negative height; negating an
// unsigned 720 would wrap instead of giving -720. The depth range is {0, 1}, and a caller that
// needs another one overwrites it afterwards.
SceneViewport Viewport(std::uint32_t x, std::uint32_t y, std::int64_t width,
                       std::int64_t height) {
  return {static_cast<float>(x),
          static_cast<float>(y),
          static_cast<float>(width),
          static_cast<float>(height),
          0.0f,
          1.0f};
}

// The adapter gives an empty scissor a zero extent.
bool Empty(const VkRect2D& scissor) { return scissor.extent.width == 0; }

// Leaves the draw's source rect and depth at QuadDraw's own initial values; callers that need
// others set them on the returned draw.
QuadDraw MakeDraw(const VkViewport& viewport, const VkRect2D& scissor,
                  std::uint32_t index) {
  QuadDraw draw;
  draw.viewport = viewport;
  draw.scissor = scissor;
  draw.draw_index = index;
  return draw;
}

// Adds the strip of `scissor` and `viewport` unless the scissor is empty.
void AddStrip(const std::optional<VkRect2D>& scissor,
              const std::optional<VkViewport>& viewport, std::uint32_t index,
              FrameStrips* strips) {
  // A strip inside the surface should get a scissor, if perhaps an empty one, so no scissor at all
  // counts as a disagreement too.
  if (!scissor.has_value()) {
    strips->refusals_agree = false;
    return;
  }
  // Both sides are equal exactly in the two bad cases: an empty scissor with a viewport (true ==
  // true), and a scissor with area but no viewport (false == false).
  if (Empty(*scissor) == viewport.has_value()) strips->refusals_agree = false;
  if (Empty(*scissor) || !viewport.has_value()) return;
  strips->draws.push_back(MakeDraw(*viewport, *scissor, index));
}

// The per-surface strips' own conversion: no adapter maps them.
QuadDraw MakeSurfaceDraw(const SceneViewport& viewport,
                         const ScenePixelRect& scissor, std::uint32_t index) {
  // Turns edges into an offset and an extent: left 10 and right 13 become offset 10, width 3. The
  // extent is unsigned, so right must not be less than left, nor bottom less than top.
  return MakeDraw({viewport.x, viewport.y, viewport.width, viewport.height,
                   viewport.min_depth, viewport.max_depth},
                  {{scissor.left, scissor.top},
                   {static_cast<std::uint32_t>(scissor.right - scissor.left),
                    static_cast<std::uint32_t>(scissor.bottom - scissor.top)}},
                  index);
}

// The colour aspect of mip level 0, one array layer from layer 0. Copies and blits use it for both
// their source and their destination.
constexpr VkImageSubresourceLayers kColourLayers{VK_IMAGE_ASPECT_COLOR_BIT, 0,
                                                 0, 1};

// The exact source position, per axis, of destination host coordinate
// twice_e / 2, from the reference model's one blit formula. The position is
// affine in twice_e, so each axis is evaluated exactly at 0 and at 2^20 and
// interpolated between: within 1e-9 source pixels for these blits, and the
// exact big-integer arithmetic runs twice per axis, not once per pixel.
// The last two axes (a blit's x and y) are kept.
double ExactSourcePosition(std::int64_t sp, std::int64_t sq, std::int64_t dp,
                           std::int64_t dq, std::int64_t sl, std::int64_t sw,
                           std::int64_t dl, std::int64_t dw,
                           std::int64_t twice_e) {
  // The casts are written out because brace initialisation rejects narrowing from 64 bits. Frame
  // sizes become unsigned, while edges stay signed.
  const auto size = [](std::int64_t value) {
    return static_cast<std::uint32_t>(value);
  };
  const auto edge = [](std::int64_t value) {
    return static_cast<std::int32_t>(value);
  };
  // The parameters give an origin and a length, the model takes two edges: sl = 10 with sw = 4
  // becomes near 10, far 14.
  const test::BlitAxis axis{size(sp), size(sq), edge(sl), edge(sl + sw),
                            size(dp), size(dq), edge(dl), edge(dl + dw)};
  struct Line {
    test::BlitAxis axis;
    double at_zero = 0;
    double slope = 0;
  };
  // The long baseline keeps the slope precise: rounding errors in the two end positions are
  // divided by 2^20. As a power of two, the divisor itself adds no rounding.
  constexpr std::int64_t kFar = std::int64_t{1} << 20;
  // Two entries, because CheckBlit() asks for x and then y at each pixel; with a single one each
  // call would evict the other axis and redo the exact arithmetic. Being thread_local, the cache
  // needs no lock.
  thread_local std::optional<Line> lines[2];
  const auto same = [&axis](const test::BlitAxis& other) {
    return other.source_frame_host == axis.source_frame_host &&
           other.source_frame_guest == axis.source_frame_guest &&
           other.source_near == axis.source_near &&
           other.source_far == axis.source_far &&
           other.dest_frame_host == axis.dest_frame_host &&
           other.dest_frame_guest == axis.dest_frame_guest &&
           other.dest_near == axis.dest_near && other.dest_far == axis.dest_far;
  };
  // All eight fields must match, so a line is not reused for another blit. A hit does not reorder
  // the entries; the one computed longer ago is replaced first.
  for (const std::optional<Line>& line : lines) {
    if (line && same(line->axis)) {
      return line->at_zero + static_cast<double>(twice_e) * line->slope;
    }
  }
  const double at_zero = test::BlitSourcePosition(axis, 0).Approximate();
  const double at_far = test::BlitSourcePosition(axis, kFar).Approximate();
  // The newer line moves to slot 1 before slot 0 is overwritten. After a blit's first x and y
  // misses both its axes are held, and its other pixels hit.
  lines[1] = lines[0];
  lines[0] =
      Line{axis, at_zero, (at_far - at_zero) / static_cast<double>(kFar)};
  // The slope is per half pixel. For an axis mapped one to one from 0, at_zero is 0 and the slope
  // 0.5, so twice_e = 7 gives 3.5, the centre of pixel 3.
  return lines[0]->at_zero + static_cast<double>(twice_e) * lines[0]->slope;
}

std::string PixelText(std::uint32_t x, std::uint32_t y) {
  return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

}  // namespace

// For example "1280x720_on_1920x1080". Letters, digits and underscores are what GoogleTest accepts
// in the name of a parameterised test.
std::string FrameName(const SceneSurfaceMapping& frame) {
  return std::to_string(frame.guest_width) + "x" +
         std::to_string(frame.guest_height) + "_on_" +
         std::to_string(frame.host_width) + "x" +
         std::to_string(frame.host_height);
}

// The surface says how many strips there are, the frame at which ratio they are mapped, so
// surfaces of different sizes in one frame share pixel edges. Each column strip spans the full
// height and each row strip the full width, so a host pixel should be hit once by either kind,
// which FindOwnerFaults() checks.
FrameStrips MakeFrameStrips(const SceneSurfaceMapping& frame,
                            const SceneFrameSurface& surface, bool flipped) {
  FrameStrips strips;
  const std::uint32_t width = surface.guest_width;
  const std::uint32_t height = surface.guest_height;
  for (std::uint32_t c = 0; c < width; ++c) {
    // The flipped viewport starts at the bottom edge and runs up by the full height, so it covers
    // the same column as the upright one.
    const SceneViewport viewport =
        flipped ? Viewport(c, height, 1, -std::int64_t{height})
                : Viewport(c, 0, 1, height);
    // The scissor is the same for both orientations: a rect has no direction, and only the
    // viewport carries the flip.
    AddStrip(MapSceneFrameVkScissor(frame, surface, Rect(c, 0, c + 1, height)),
             MapSceneFrameVkViewport(frame, viewport), c, &strips);
  }
  for (std::uint32_t r = 0; r < height; ++r) {
    // Flipped, row 4 starts at y = 5 with height -1 and still covers 4 to 5. Starting it at r
    // would move every strip up by one row.
    const SceneViewport viewport =
        flipped ? Viewport(0, r + 1, width, -1) : Viewport(0, r, width, 1);
    // The top bit tells the shader's row strips from its column strips, so row numbers must stay
    // below 2^31.
    AddStrip(MapSceneFrameVkScissor(frame, surface, Rect(0, r, width, r + 1)),
             MapSceneFrameVkViewport(frame, viewport), kRowStrip | r, &strips);
  }
  return strips;
}

// Guest and host sizes both come from `mapping`, so edges are rounded at this surface's own ratio,
// not at that of a frame it shares with others.
FrameStrips MakeSurfaceStrips(const SceneSurfaceMapping& mapping) {
  FrameStrips strips;
  const std::uint32_t width = mapping.guest_width;
  const std::uint32_t height = mapping.guest_height;
  auto add = [&](const ScenePixelRect& rect, const SceneViewport& viewport,
                 std::uint32_t index) {
    const std::optional<ScenePixelRect> scissor =
        MapScenePixelRect(mapping, rect, SceneEdgeRounding::PixelCenter);
    const std::optional<SceneViewport> snapped =
        MapScenePixelViewportSnapped(mapping, viewport);
    // A refusal is a missing value on both sides here, unlike in AddStrip(), where the scissor
    // shows it by being empty. Both missing counts as agreement.
    if (scissor.has_value() != snapped.has_value()) {
      strips.refusals_agree = false;
    }
    if (scissor.has_value() && snapped.has_value()) {
      strips.draws.push_back(MakeSurfaceDraw(*snapped, *scissor, index));
    }
  };
  for (std::uint32_t c = 0; c < width; ++c) {
    add(Rect(c, 0, c + 1, height), Viewport(c, 0, 1, height), c);
  }
  for (std::uint32_t r = 0; r < height; ++r) {
    add(Rect(0, r, width, r + 1), Viewport(0, r, width, 1), kRowStrip | r);
  }
  return strips;
}

// The source rect keeps its orientation whatever the viewport does, so a viewport of negative
// height reverses the interpolated source in y. FindMirrorFaults() compares the position targets
// of two such draws.
std::optional<QuadDraw> ImageDraw(const SceneSurfaceMapping& frame,
                                  const SceneFrameSurface& surface,
                                  const SceneViewport& viewport) {
  const std::optional<VkViewport> mapped =
      MapSceneFrameVkViewport(frame, viewport);
  const std::optional<VkRect2D> scissor = MapSceneFrameVkScissor(
      frame, surface, Rect(0, 0, surface.guest_width, surface.guest_height));
  if (!mapped.has_value() || !scissor.has_value()) return std::nullopt;
  QuadDraw draw = MakeDraw(*mapped, *scissor, 0);
  // The order is left, top, right, bottom. Only the far edges are set; the near ones rely on
  // QuadDraw starting them at 0.
  draw.source[2] = static_cast<float>(surface.guest_width);
  draw.source[3] = static_cast<float>(surface.guest_height);
  return draw;
}

std::optional<QuadDraw> BlitDraw(const SceneSurfaceMapping& dest_frame,
                                 const SceneFrameSurface& surface,
                                 const ScenePixelRect& dest_rect,
                                 const SceneFrameBlit& blit) {
  // Viewport and scissor come from the same guest rect through the same frame. Edges 10 and 74
  // give x = 10, width = 64.
  const SceneViewport guest{
      static_cast<float>(dest_rect.left),
      static_cast<float>(dest_rect.top),
      static_cast<float>(dest_rect.right - dest_rect.left),
      static_cast<float>(dest_rect.bottom - dest_rect.top),
      0.0f,
      1.0f};
  const std::optional<VkViewport> viewport =
      MapSceneFrameVkViewport(dest_frame, guest);
  const std::optional<VkRect2D> scissor =
      MapSceneFrameVkScissor(dest_frame, surface, dest_rect);
  if (!viewport.has_value() || !scissor.has_value()) return std::nullopt;
  QuadDraw draw = MakeDraw(*viewport, *scissor, 0);
  // The quad interpolates between these edges across the viewport, so each covered pixel reads
  // back its own source position, which CheckBlit() compares with the exact one.
  draw.source[0] = blit.source_left;
  draw.source[1] = blit.source_top;
  draw.source[2] = blit.source_right;
  draw.source[3] = blit.source_bottom;
  return draw;
}

// The order of the draws matters. The strips first write their depths, then the full draw tries to
// cover them from behind and must lose the greater test at every pixel.
std::optional<std::vector<QuadDraw>> ReversedDepthDraws(
    const SceneSurfaceMapping& frame, const SceneFrameSurface& surface) {
  std::vector<QuadDraw> draws;
  const std::uint32_t width = surface.guest_width;
  const std::uint32_t height = surface.guest_height;
  for (std::uint32_t r = 0; r < height; ++r) {
    SceneViewport viewport = Viewport(0, r, width, 1);
    // With min 1 and max 0 a depth d is stored as 1 - d.
    viewport.min_depth = 1.0f;
    viewport.max_depth = 0.0f;
    const std::optional<VkRect2D> scissor =
        MapSceneFrameVkScissor(frame, surface, Rect(0, r, width, r + 1));
    const std::optional<VkViewport> mapped =
        MapSceneFrameVkViewport(frame, viewport);
    // A strip may cover no host pixel when the host is smaller than the guest. It is left out
    // without a report, as FrameStrips does the check of refusals.
    if (!scissor.has_value() || Empty(*scissor) || !mapped.has_value()) {
      continue;
    }
    draws.push_back(MakeDraw(*mapped, *scissor, kRowStrip | r));
    // Eighths are exact in binary, which lets FindDepthFaults() compare bits. Row 13 draws at 5/8
    // and stores 0.375; the smallest stored value is 1 - 7/8 = 0.125, still greater than the clear
    // value 0.
    draws.back().depth = static_cast<float>(r % 8) / 8.0f;
  }
  SceneViewport full = Viewport(0, 0, width, height);
  full.min_depth = 1.0f;
  full.max_depth = 0.0f;
  const std::optional<VkRect2D> scissor =
      MapSceneFrameVkScissor(frame, surface, Rect(0, 0, width, height));
  const std::optional<VkViewport> mapped = MapSceneFrameVkViewport(frame, full);
  if (!scissor.has_value() || !mapped.has_value()) return std::nullopt;
  // Index 0 has no kRowStrip bit, so the shader counts this draw as a column strip. Any pixel
  // where it passes the depth test shows up as a nonzero column count.
  draws.push_back(MakeDraw(*mapped, *scissor, 0));
  // Stored as 1 - 1 = 0, behind every strip and equal to the cleared depth, so it fails a strict
  // greater test even where no strip was drawn.
  draws.back().depth = 1.0f;
  return draws;
}

// Both surfaces are mapped through the one frame, so source and destination share its ratio. The
// pass numbers go through unchanged and must match the order of the passes given to
// RenderFramePasses().
std::optional<TargetCopy> PlanTargetCopy(const SceneSurfaceMapping& frame,
                                         const SceneFrameSurface& source,
                                         const SceneFrameSurface& dest,
                                         const GuestCopy& guest,
                                         std::uint32_t source_pass,
                                         std::uint32_t dest_pass) {
  const std::optional<VkImageCopy> region =
      PlanSceneFrameVkImageCopy(frame, source, dest, guest.rect, guest.dest_x,
                                guest.dest_y, kColourLayers, kColourLayers);
  if (!region.has_value()) return std::nullopt;
  TargetCopy copy;
  copy.source_pass = source_pass;
  copy.dest_pass = dest_pass;
  copy.region = *region;
  return copy;
}

// Source and destination each have their own frame, so the blit may scale. The guest size in
// `blit` is not read here: `dest` must already be the surface mapped from it, as CheckBlit() does
// for itself.
std::optional<TargetBlit> PlanTargetBlit(const BlitCase& blit,
                                         const SceneFrameSurface& source,
                                         const SceneFrameSurface& dest,
                                         std::uint32_t source_pass,
                                         std::uint32_t dest_pass) {
  const std::optional<VkImageBlit> region = MapSceneFrameVkImageBlit(
      blit.source_frame, source, blit.source_rect, blit.dest_frame, dest,
      blit.dest_rect, kColourLayers, kColourLayers);
  if (!region.has_value()) return std::nullopt;
  TargetBlit target_blit;
  target_blit.source_pass = source_pass;
  target_blit.dest_pass = dest_pass;
  target_blit.region = *region;
  return target_blit;
}

// The expected owners come from the reference model at the frame's ratio, not the surface's, so
// that a padded surface is held to the same pixel edges as the colour one.
OwnerFaults FindOwnerFaults(const TargetPixels& owners,
                            const SceneSurfaceMapping& frame,
                            const SceneFrameSurface& surface,
                            const std::vector<GuestCopy>& moves) {
  OwnerFaults faults;
  for (std::uint32_t y = 0; y < surface.host_height; ++y) {
    for (std::uint32_t x = 0; x < surface.host_width; ++x) {
      // Rows are packed, four floats per pixel. At width 100, pixel (3, 2) starts at (200 + 3) * 4
      // = 812. Widening y first keeps the product out of 32 bits.
      const float* texel =
          &owners[(std::size_t{y} * surface.host_width + x) * 4];
      std::int64_t column = test::GuestPixelOwningHostPixel(x, frame.host_width,
                                                            frame.guest_width);
      std::int64_t row = test::GuestPixelOwningHostPixel(y, frame.host_height,
                                                         frame.guest_height);
      // Follows a copy backwards. With rect.left = 8, rect.right = 12 and dest_x = 20, a pixel
      // owned by column 21 has dx = 1 and must hold the owner 9.
      for (const GuestCopy& move : moves) {
        const std::int64_t dx = column - move.dest_x;
        const std::int64_t dy = row - move.dest_y;
        if (dx >= 0 && dx < move.rect.right - move.rect.left && dy >= 0 &&
            dy < move.rect.bottom - move.rect.top) {
          column = move.rect.left + dx;
          row = move.rect.top + dy;
          ++faults.moved;
          // Without the break, the rewritten owner could fall into the footprint of a later move
          // and be shifted twice.
          break;
        }
      }
      // The counts are small whole numbers, exact in a float: 0 is a gap between strips, 2 an
      // overlap.
      const bool column_once = texel[0] == 1.0f;
      const bool row_once = texel[2] == 1.0f;
      const bool owners_right = texel[1] == static_cast<float>(column) &&
                                texel[3] == static_cast<float>(row);
      faults.column_not_once += column_once ? 0u : 1u;
      faults.row_not_once += row_once ? 0u : 1u;
      // Owners are judged only where both counts are 1, so a gap or overlap is not reported a
      // second time as a wrong owner.
      faults.wrong_owner += column_once && row_once && !owners_right ? 1u : 0u;
      // Where column 7 is expected, 8 is a wrong owner but near, while 9 is counted in both
      // wrong_owner and owner_off_by_more_than_one.
      const bool owners_near =
          std::fabs(texel[1] - static_cast<float>(column)) <= 1.0f &&
          std::fabs(texel[3] - static_cast<float>(row)) <= 1.0f;
      faults.owner_off_by_more_than_one +=
          column_once && row_once && !owners_near ? 1u : 0u;
      // Keeps the first bad pixel in row order. The owners printed are the expected ones after any
      // move was applied.
      if (faults.first.empty() && !(column_once && row_once && owners_right)) {
        faults.first =
            PixelText(x, y) + ": column strips " + std::to_string(texel[0]) +
            " naming " + std::to_string(texel[1]) + ", row strips " +
            std::to_string(texel[2]) + " naming " + std::to_string(texel[3]) +
            "; owners " + std::to_string(column) + ", " + std::to_string(row);
      }
    }
  }
  return faults;
}

// Reads the fourth channel. The value names a row only where exactly one row strip drew the pixel,
// so check the target with FindOwnerFaults() first.
std::uint32_t OwnerRow(const TargetPixels& owners,
                       const SceneFrameSurface& surface, std::uint32_t x,
                       std::uint32_t y) {
  return static_cast<std::uint32_t>(
      owners[(std::size_t{y} * surface.host_width + x) * 4 + 3]);
}

// Looks at heights alone, and stops at the shorter target, since rows below it have no
// counterpart.
std::uint32_t PerSurfaceRowsDiffering(const SceneFrameSurface& colour,
                                      const SceneFrameSurface& padded) {
  std::uint32_t differ = 0;
  const std::uint32_t shared = std::min(colour.host_height, padded.host_height);
  for (std::uint32_t y = 0; y < shared; ++y) {
    differ += test::GuestPixelOwningHostPixel(y, colour.host_height,
                                              colour.guest_height) !=
                      test::GuestPixelOwningHostPixel(y, padded.host_height,
                                                      padded.guest_height)
                  ? 1u
                  : 0u;
  }
  return differ;
}

// The flip is in y only, so x is compared with the same x. Both targets must have the size of
// `surface`.
MirrorFaults FindMirrorFaults(const TargetPixels& upright,
                              const TargetPixels& flipped,
                              const SceneFrameSurface& surface) {
  MirrorFaults faults;
  const std::uint32_t height = surface.host_height;
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < surface.host_width; ++x) {
      // At height 1080, flipped row 0 is held against upright row 1079.
      const float* mirrored =
          &upright[(std::size_t{height - 1 - y} * surface.host_width + x) * 4];
      const float* drawn =
          &flipped[(std::size_t{y} * surface.host_width + x) * 4];
      bool same_bits = true;
      bool same_texel = true;
      // Channels 2 and 3 are the source position. The first two hold the guest position the shader
      // read, which is not compared.
      for (int axis = 2; axis < 4; ++axis) {
        same_bits =
            same_bits && FloatBits(drawn[axis]) == FloatBits(mirrored[axis]);
        // A difference of any size can change the texel: 4.9999 and 5.0001 floor to 4 and 5, while
        // 5.1 and 5.9 both floor to 5. That is why texels and bits are counted apart.
        same_texel =
            same_texel && std::floor(drawn[axis]) == std::floor(mirrored[axis]);
        faults.max_difference = std::max(
            faults.max_difference,
            std::fabs(static_cast<double>(drawn[axis]) - mirrored[axis]));
      }
      faults.same_bits += same_bits ? 1u : 0u;
      faults.other_bits += same_bits ? 0u : 1u;
      faults.other_texel += same_texel ? 0u : 1u;
      // Names a pixel only when the texel differs, so `first` can be empty while other_bits is not
      // 0.
      if (faults.first.empty() && !same_texel) {
        faults.first = PixelText(x, y) + " samples (" +
                       std::to_string(drawn[2]) + ", " +
                       std::to_string(drawn[3]) + "), mirrored upright (" +
                       std::to_string(mirrored[2]) + ", " +
                       std::to_string(mirrored[3]) + ")";
      }
    }
  }
  return faults;
}

// Checks depth and colour together: a right depth alone would not show which draw wrote it.
DepthFaults FindDepthFaults(const PassPixels& pass,
                            const SceneSurfaceMapping& frame,
                            const SceneFrameSurface& surface) {
  DepthFaults faults;
  for (std::uint32_t y = 0; y < surface.host_height; ++y) {
    const std::int64_t row = test::GuestPixelOwningHostPixel(
        y, frame.host_height, frame.guest_height);
    // What ReversedDepthDraws() stores for the row's strip: row 5 wants 1 - 5/8 = 0.375. The value
    // is exact, so the bits must match with no tolerance.
    const float want = 1.0f - static_cast<float>(row % 8) / 8.0f;
    for (std::uint32_t x = 0; x < surface.host_width; ++x) {
      // Depth has one float per pixel, so it is indexed without the factor of 4 that the colour
      // target needs.
      const std::size_t texel = std::size_t{y} * surface.host_width + x;
      const float* owners = &pass.targets[0][texel * 4];
      const float depth = pass.depth[texel];
      const bool depth_right = FloatBits(depth) == FloatBits(want);
      // No column count means the full draw failed its test here; a row count of 1 means one strip
      // passed, and channel 3 says which.
      const bool colour_right = owners[0] == 0.0f && owners[2] == 1.0f &&
                                owners[3] == static_cast<float>(row);
      faults.wrong_depth += depth_right ? 0u : 1u;
      faults.wrong_colour += colour_right ? 0u : 1u;
      if (faults.first.empty() && !(depth_right && colour_right)) {
        faults.first = PixelText(x, y) + ": depth " + std::to_string(depth) +
                       ", want " + std::to_string(want) + "; far draws " +
                       std::to_string(owners[0]) + ", row strips " +
                       std::to_string(owners[2]) + " naming " +
                       std::to_string(owners[3]);
      }
    }
  }
  return faults;
}

void FrameLavapipeTest::SetUp() {
  LavapipeTest::SetUp();
  // A skip or a fatal failure returns from the base SetUp() alone, so it has to be tested here
  // before shaders are loaded for a device that may not exist.
  if (IsSkipped() || HasFatalFailure()) return;
  frame_vertex_ = LoadShader("frame_quad.vert");
  frame_pixel_ = LoadShader("scene_frame_pass");
}

// The assertions return from this function only. Callers should wrap it in ASSERT_NO_FATAL_FAILURE
// before they read `pixels`.
void FrameLavapipeTest::RenderFramePasses(
    const SceneSurfaceMapping& frame, const std::vector<FramePass>& passes,
    const std::vector<TargetCopy>& copies, std::vector<PassPixels>* pixels,
    const std::vector<TargetBlit>& blits,
    const std::vector<TargetResolve>& resolves) {
  // One set of constants serves every pass, since all surfaces of a frame share its mapping.
  const std::optional<SceneResolutionConstants> constants =
      MakeSceneResolutionConstants(frame);
  ASSERT_TRUE(constants.has_value());
  std::vector<RenderPassSetup> setups;
  for (const FramePass& pass : passes) {
    RenderPassSetup setup;
    // The setups point at the fixture's shaders instead of owning them, so the shaders must stay
    // loaded until RenderFrame() returns.
    setup.vertex_shader = &frame_vertex_;
    setup.pixel_shader = &frame_pixel_;
    setup.width = pass.surface.host_width;
    setup.height = pass.surface.host_height;
    // Target 0 takes the owners, target 1 the positions. Full floats hold counts and indices
    // exactly up to 2^24.
    setup.targets = {TargetFormat::Rgba32Float, TargetFormat::Rgba32Float};
    setup.emitter_constants.assign(kFramePassConstantsSize, 0);
    setup.scene_constants = *constants;
    setup.draws = pass.draws;
    setup.depth = pass.depth;
    setup.samples = pass.samples;
    setup.clears = pass.clears;
    setups.push_back(std::move(setup));
  }
  std::string error;
  ASSERT_TRUE(
      renderer_->RenderFrame(setups, copies, pixels, &error, blits, resolves))
      << error;
  // Callers index `pixels` by pass number, so there must be one entry for each pass.
  ASSERT_EQ(pixels->size(), passes.size());
}

// Raises result->max_error but does not reset it: one result passed to several calls ends up with
// the largest error of them all, and the limit at the end applies to that value.
void FrameLavapipeTest::CheckBlit(const BlitCase& blit, BlitResult* result) {
  const std::optional<SceneFrameSurface> surface = MapSceneFrameSurface(
      blit.dest_frame, blit.dest_guest_width, blit.dest_guest_height);
  const std::optional<SceneFrameBlit> mapped = MapSceneFrameBlit(
      blit.source_frame, blit.source_rect, blit.dest_frame, blit.dest_rect);
  ASSERT_TRUE(surface.has_value() && mapped.has_value());
  const std::optional<QuadDraw> draw =
      BlitDraw(blit.dest_frame, *surface, blit.dest_rect, *mapped);
  ASSERT_TRUE(draw.has_value());
  // Host pixels, half-open like the guest rects.
  const ScenePixelRect& dest = mapped->dest;
  // The viewport's edges are the blit's, or the interpolation is off.
  EXPECT_EQ(draw->viewport.x, static_cast<float>(dest.left));
  EXPECT_EQ(draw->viewport.y, static_cast<float>(dest.top));
  EXPECT_EQ(draw->viewport.x + draw->viewport.width,
            static_cast<float>(dest.right));
  EXPECT_EQ(draw->viewport.y + draw->viewport.height,
            static_cast<float>(dest.bottom));
  std::vector<PassPixels> pixels;
  // If rendering fails, `pixels` may be empty, and the loop below would read past its end; the
  // macro leaves the test before that.
  ASSERT_NO_FATAL_FAILURE(RenderFramePasses(
      blit.dest_frame, {{*surface, {*draw}, std::nullopt}}, {}, &pixels));
  const SceneSurfaceMapping& s = blit.source_frame;
  const SceneSurfaceMapping& d = blit.dest_frame;
  const ScenePixelRect& sr = blit.source_rect;
  const ScenePixelRect& dr = blit.dest_rect;
  std::uint64_t wrong_coverage = 0;
  for (std::uint32_t y = 0; y < surface->host_height; ++y) {
    for (std::uint32_t x = 0; x < surface->host_width; ++x) {
      const std::size_t texel = std::size_t{y} * surface->host_width + x;
      const bool inside = static_cast<std::int32_t>(x) >= dest.left &&
                          static_cast<std::int32_t>(x) < dest.right &&
                          static_cast<std::int32_t>(y) >= dest.top &&
                          static_cast<std::int32_t>(y) < dest.bottom;
      // The blit's draw has index 0 and so counts as a column strip in channel 0: 1 inside the
      // rect, 0 outside. Faults are summed, which gives one failure for the image and not one per
      // pixel.
      wrong_coverage +=
          pixels[0].targets[0][texel * 4] == (inside ? 1.0f : 0.0f) ? 0u : 1u;
      // Outside the rect nothing was drawn, so there is no source position to compare.
      if (!inside) continue;
      const float* position = &pixels[0].targets[1][texel * 4];
      // The shader samples at pixel centres, and 2 * x + 1 is twice the centre: x = 7 passes 15,
      // which stands for 7.5.
      const double exact_x = ExactSourcePosition(
          s.host_width, s.guest_width, d.host_width, d.guest_width, sr.left,
          sr.right - sr.left, dr.left, dr.right - dr.left, 2 * x + 1);
      const double exact_y = ExactSourcePosition(
          s.host_height, s.guest_height, d.host_height, d.guest_height, sr.top,
          sr.bottom - sr.top, dr.top, dr.bottom - dr.top, 2 * y + 1);
      result->max_error =
          std::max({result->max_error, std::fabs(position[2] - exact_x),
                    std::fabs(position[3] - exact_y)});
    }
  }
  EXPECT_EQ(wrong_coverage, 0u);
  // The limit is far above the 1e-9 that interpolating the exact positions may cost, so what it
  // measures is the device's own interpolation.
  EXPECT_LE(result->max_error, 1e-3);
}

}  // namespace scene_resolution::gpu

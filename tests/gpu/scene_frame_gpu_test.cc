// SPDX-License-Identifier: MIT

// Every surface of a frame on one host grid, on lavapipe's rasterizer: a
// 1280 x 720 colour target and the 1280 x 736 depth buffer the guest padded
// are drawn as guest strips through MapSceneFrameVkViewport() and clipped by
// MapSceneFrameVkScissor(); copies planned by PlanSceneFrameVkImageCopy()
// run as vkCmdCopyImage; blits draw through the destination's viewport with
// the source positions of MapSceneFrameBlit() interpolated across it, or
// where their source edges are whole run as vkCmdBlitImage as
// MapSceneFrameVkImageBlit() maps them. Column
// strips name their column in the first half of target 0 and row strips
// their row in the second, so each host pixel holds its two owners.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scene_mapping/scene_frame.h"
#include "scene_mapping/scene_mapping.h"
#include "scene_mapping/scene_resolution_constants.h"
#include "testing/scene_frame_kit.h"
#include "tests/gpu/gpu_test_support.h"
#include "tests/gpu/lavapipe_renderer.h"
#include "tests/gpu/picture_composer.h"
#include "tests/gpu/scene_frame_support.h"

namespace scene_resolution::gpu {
namespace {

const NamedMapping kFrames[] = {
    {"1280x720_on_853x480", {1280, 720, 853, 480}},
    {"1280x720_on_1079x607", {1280, 720, 1079, 607}},
    {"1280x720_on_640x360", {1280, 720, 640, 360}},
};

// What a planned copy must leave in each copied host pixel: exactly the guest
// pixel the guest copy moves there, or one within the bound of a shifted
// copy on each axis.
enum class CopyExpectation { kGuestCopy, kWithinShiftedCopyBound };

// PlanSceneFrameCopy()'s bound on one axis for a guest shift: 0 for a whole
// number of the frame's periods, else ceil((q - 1) / p) guest pixels for
// the frame's ratio host / guest = p / q in lowest terms.
std::int64_t ShiftedCopyBound(std::int64_t shift, std::uint32_t host,
                              std::uint32_t guest) {
  if (shift * host % guest == 0) return 0;
  const std::int64_t g = std::gcd(host, guest);
  const std::int64_t p = host / g;
  const std::int64_t q = guest / g;
  return (q - 1 + p - 1) / p;
}

// Per host pixel of an owner target: how far, in guest pixels per axis, the
// owners it holds lie from those of the guest pixel the guest copy puts
// there (its own where no move covers it), against the bound of its move.
struct ShiftedCopyDistances {
  bool within = true;    // every pixel within its bound
  bool reached = false;  // some pixel at a bound above 0
  std::int64_t largest_columns = 0;
  std::int64_t largest_rows = 0;
  std::string first;
};

ShiftedCopyDistances MeasureShiftedCopies(const TargetPixels& owners,
                                          const SceneSurfaceMapping& frame,
                                          const SceneFrameSurface& surface,
                                          const std::vector<GuestCopy>& moves) {
  ShiftedCopyDistances distances;
  for (std::uint32_t y = 0; y < surface.host_height; ++y) {
    for (std::uint32_t x = 0; x < surface.host_width; ++x) {
      const float* texel =
          &owners[(std::size_t{y} * surface.host_width + x) * 4];
      std::int64_t column = test::GuestPixelOwningHostPixel(x, frame.host_width,
                                                            frame.guest_width);
      std::int64_t row = test::GuestPixelOwningHostPixel(y, frame.host_height,
                                                         frame.guest_height);
      std::int64_t bound_columns = 0;
      std::int64_t bound_rows = 0;
      for (const GuestCopy& move : moves) {
        const std::int64_t dx = column - move.dest_x;
        const std::int64_t dy = row - move.dest_y;
        if (dx >= 0 && dx < move.rect.right - move.rect.left && dy >= 0 &&
            dy < move.rect.bottom - move.rect.top) {
          column = move.rect.left + dx;
          row = move.rect.top + dy;
          bound_columns = ShiftedCopyBound(move.dest_x - move.rect.left,
                                           frame.host_width, frame.guest_width);
          bound_rows = ShiftedCopyBound(move.dest_y - move.rect.top,
                                        frame.host_height, frame.guest_height);
          break;
        }
      }
      const auto columns = static_cast<std::int64_t>(
          std::fabs(texel[1] - static_cast<float>(column)));
      const auto rows = static_cast<std::int64_t>(
          std::fabs(texel[3] - static_cast<float>(row)));
      distances.largest_columns = std::max(distances.largest_columns, columns);
      distances.largest_rows = std::max(distances.largest_rows, rows);
      distances.reached = distances.reached ||
                          (bound_columns > 0 && columns == bound_columns) ||
                          (bound_rows > 0 && rows == bound_rows);
      if (columns > bound_columns || rows > bound_rows) {
        if (distances.within) {
          distances.first =
              "pixel (" + std::to_string(x) + ", " + std::to_string(y) +
              ") holds owners " + std::to_string(texel[1]) + ", " +
              std::to_string(texel[3]) + " for " + std::to_string(column) +
              ", " + std::to_string(row) + ", bounds " +
              std::to_string(bound_columns) + ", " + std::to_string(bound_rows);
        }
        distances.within = false;
      }
    }
  }
  return distances;
}

class FrameOnLavapipe : public FrameLavapipeTest,
                        public ::testing::WithParamInterface<NamedMapping> {
 protected:
  void SetUp() override {
    FrameLavapipeTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const SceneSurfaceMapping& frame = GetParam().mapping;
    const std::optional<SceneFrameSurface> colour =
        MapSceneFrameSurface(frame, 1280, 720);
    const std::optional<SceneFrameSurface> padded =
        MapSceneFrameSurface(frame, 1280, 736);
    ASSERT_TRUE(colour.has_value() && padded.has_value());
    colour_ = *colour;
    padded_ = *padded;
  }

  // Plans `requests` (a same-place one must be planned), does the planned
  // ones in one frame and checks both targets pixel by pixel.
  template <std::size_t N>
  void CheckCopies(const FrameCopyRequest (&requests)[N], const char* what,
                   CopyExpectation expectation) {
    const SceneSurfaceMapping& frame = GetParam().mapping;
    std::vector<TargetCopy> copies;
    std::vector<GuestCopy> moves[2];  // into the colour, the padded target
    for (const FrameCopyRequest& request : requests) {
      const bool to_padded =
          request.direction == FrameCopyRequest::kColourToPadded;
      const std::optional<TargetCopy> plan = PlanTargetCopy(
          frame, to_padded ? colour_ : padded_, to_padded ? padded_ : colour_,
          {request.rect, request.dest_x, request.dest_y}, to_padded ? 0u : 1u,
          to_padded ? 1u : 0u);
      const bool same_place = request.rect.left == request.dest_x &&
                              request.rect.top == request.dest_y;
      EXPECT_TRUE(plan.has_value() || !same_place)
          << "same-place copy of {" << request.rect.left << ", "
          << request.rect.top << ", " << request.rect.right << ", "
          << request.rect.bottom << "} refused";
      if (!plan.has_value()) continue;
      copies.push_back(*plan);
      moves[to_padded ? 1 : 0].push_back(
          {request.rect, request.dest_x, request.dest_y});
    }
    const FrameStrips colour = MakeFrameStrips(frame, colour_, false);
    const FrameStrips padded = MakeFrameStrips(frame, padded_, false);
    std::vector<PassPixels> pixels;
    ASSERT_NO_FATAL_FAILURE(RenderFramePasses(
        frame, {{colour_, colour.draws}, {padded_, padded.draws}}, copies,
        &pixels));
    std::uint64_t moved = 0;
    std::uint64_t wrong = 0;
    bool reached = false;
    std::int64_t largest_columns = 0;
    std::int64_t largest_rows = 0;
    for (std::uint32_t pass = 0; pass < 2; ++pass) {
      const OwnerFaults faults =
          FindOwnerFaults(pixels[pass].targets[0], frame,
                          pass == 0 ? colour_ : padded_, moves[pass]);
      EXPECT_EQ(faults.column_not_once, 0u) << faults.first;
      EXPECT_EQ(faults.row_not_once, 0u) << faults.first;
      if (expectation == CopyExpectation::kGuestCopy) {
        EXPECT_EQ(faults.wrong_owner, 0u) << faults.first;
      } else {
        const ShiftedCopyDistances distances =
            MeasureShiftedCopies(pixels[pass].targets[0], frame,
                                 pass == 0 ? colour_ : padded_, moves[pass]);
        EXPECT_TRUE(distances.within) << distances.first;
        reached = reached || distances.reached;
        largest_columns = std::max(largest_columns, distances.largest_columns);
        largest_rows = std::max(largest_rows, distances.largest_rows);
      }
      moved += faults.moved;
      wrong += faults.wrong_owner;
    }
    std::printf(
        "%s, %s: %zu of %zu copies planned, %llu host pixels copied, %llu of "
        "them holding another guest pixel than the guest copy moves there\n",
        GetParam().name, what, copies.size(), N,
        static_cast<unsigned long long>(moved),
        static_cast<unsigned long long>(wrong));
    if (expectation == CopyExpectation::kWithinShiftedCopyBound) {
      EXPECT_TRUE(reached) << "no shifted copy reached its bound";
      std::printf(
          "%s, %s: held guest pixels up to %lld columns and %lld rows from "
          "the guest copy's; bounds %lld columns, %lld rows\n",
          GetParam().name, what, static_cast<long long>(largest_columns),
          static_cast<long long>(largest_rows),
          static_cast<long long>(
              ShiftedCopyBound(1, frame.host_width, frame.guest_width)),
          static_cast<long long>(
              ShiftedCopyBound(1, frame.host_height, frame.guest_height)));
    }
  }

  SceneFrameSurface colour_;
  SceneFrameSurface padded_;
};

// Both targets, upright and flipped: every host pixel drawn once by the
// column strip and once by the row strip of its pixel-centre owner at the
// frame's ratio, so a host row has one owner row in both.
TEST_P(FrameOnLavapipe, StripsCoverEveryHostPixelOnceByItsOwner) {
  const SceneSurfaceMapping& frame = GetParam().mapping;
  for (const bool flipped : {false, true}) {
    SCOPED_TRACE(flipped ? "flipped viewports" : "upright viewports");
    FrameStrips colour = MakeFrameStrips(frame, colour_, flipped);
    FrameStrips padded = MakeFrameStrips(frame, padded_, flipped);
    EXPECT_TRUE(colour.refusals_agree && padded.refusals_agree)
        << "a scissor was empty and its viewport not refused, or the reverse";
    std::vector<PassPixels> pixels;
    ASSERT_NO_FATAL_FAILURE(RenderFramePasses(
        frame, {{colour_, colour.draws}, {padded_, padded.draws}}, {},
        &pixels));
    const OwnerFaults colour_faults =
        FindOwnerFaults(pixels[0].targets[0], frame, colour_, {});
    const OwnerFaults padded_faults =
        FindOwnerFaults(pixels[1].targets[0], frame, padded_, {});
    for (const OwnerFaults* faults : {&colour_faults, &padded_faults}) {
      EXPECT_EQ(faults->column_not_once, 0u) << faults->first;
      EXPECT_EQ(faults->row_not_once, 0u) << faults->first;
      EXPECT_EQ(faults->wrong_owner, 0u) << faults->first;
    }
    const std::uint32_t shared = colour_.host_height;
    std::uint32_t rows_differ = 0;
    for (std::uint32_t y = 0; y < shared; ++y) {
      rows_differ += OwnerRow(pixels[0].targets[0], colour_, 0, y) !=
                             OwnerRow(pixels[1].targets[0], padded_, 0, y)
                         ? 1u
                         : 0u;
    }
    EXPECT_EQ(rows_differ, 0u);
    std::printf(
        "%s, %s: %u and %u host rows; owner rows differ between the targets "
        "on %u of the %u rows both have (per-surface mappings: on %u)\n",
        GetParam().name, flipped ? "flipped" : "upright", colour_.host_height,
        padded_.host_height, rows_differ, shared,
        PerSurfaceRowsDiffering(colour_, padded_));
  }
}

// Same-place copies between the targets, into disjoint places of each.
const FrameCopyRequest kSamePlaceCopies[] = {
    {FrameCopyRequest::kColourToPadded, {0, 700, 640, 720}, 0, 700},
    {FrameCopyRequest::kColourToPadded, {211, 3, 517, 17}, 211, 3},
    {FrameCopyRequest::kPaddedToColour, {640, 706, 1280, 720}, 640, 706},
    {FrameCopyRequest::kPaddedToColour, {643, 10, 1000, 700}, 643, 10},
    {FrameCopyRequest::kPaddedToColour, {1001, 0, 1279, 3}, 1001, 0},
};

// Copies to another place: the padded rows 720 to 736 into the colour
// target 18 rows up, and a rect 6 columns right and 6 rows down. The host
// copy is the guest copy only where the host shift moves every owner by
// the guest shift: always for a whole number of the frame's periods (18 and
// 6 rows at 2/3 and 1/2), over these columns at 853, not at 1079 x 607.
// Then copies chosen to reach the bound: 2 columns at 853/1280 and at
// 1079/1280, 2 rows at 607/720, 1 column at 1/2.
const FrameCopyRequest kShiftedCopies[] = {
    {FrameCopyRequest::kPaddedToColour, {700, 720, 1000, 736}, 700, 702},
    {FrameCopyRequest::kColourToPadded, {30, 600, 330, 690}, 36, 606},
    {FrameCopyRequest::kPaddedToColour, {632, 100, 640, 140}, 634, 100},
    {FrameCopyRequest::kPaddedToColour, {9, 200, 22, 240}, 16, 200},
    {FrameCopyRequest::kPaddedToColour, {200, 9, 240, 22}, 200, 16},
    {FrameCopyRequest::kPaddedToColour, {0, 300, 2, 340}, 1, 300},
};

// The copies, planned and done on the device: every host pixel whose owner
// lies inside a footprint holds the owners of the guest pixel the guest copy
// moves there; every other pixel keeps its own.
TEST_P(FrameOnLavapipe, CopiesMoveTheOwnersTheGuestCopyMoves) {
  CheckCopies(kSamePlaceCopies, "same-place", CopyExpectation::kGuestCopy);
}

// A shift of a whole number of the frame's periods on an axis moves every
// owner by the guest shift on it. Any other shift is a one-to-one host copy
// that no rect copy can make the guest copy: a host pixel then holds a
// guest pixel at most ceil((q - 1) / p) guest pixels from the one the guest
// copy moves there, at the frame's ratio p / q on that axis, and some
// pixel of these copies is that far. Every pixel no copy covers keeps its
// own owners.
TEST_P(FrameOnLavapipe, ShiftedCopiesMoveTheOwnersTheGuestCopyMoves) {
  CheckCopies(kShiftedCopies, "shifted",
              CopyExpectation::kWithinShiftedCopyBound);
}

// 2:1 into the half-size target of the same frame: the source edges are
// twice the destination's (853 columns onto 426 read [0, 852)), and every
// destination pixel samples within 1e-3 source pixels of the exact place.
TEST_P(FrameOnLavapipe, HalfSizeBlitSamplesAtTheExactSourcePositions) {
  const SceneSurfaceMapping& frame = GetParam().mapping;
  const BlitCase blit{frame, {0, 0, 1280, 720}, frame, 640,
                      360,   {0, 0, 640, 360}};
  const std::optional<SceneFrameBlit> mapped =
      MapSceneFrameBlit(frame, blit.source_rect, frame, blit.dest_rect);
  ASSERT_TRUE(mapped.has_value());
  EXPECT_EQ(mapped->source_left, 0.0f);
  EXPECT_EQ(mapped->source_top, 0.0f);
  EXPECT_EQ(mapped->source_right,
            2.0f * static_cast<float>(mapped->dest.right));
  EXPECT_EQ(mapped->source_bottom,
            2.0f * static_cast<float>(mapped->dest.bottom));
  BlitResult result;
  ASSERT_NO_FATAL_FAILURE(CheckBlit(blit, &result));
  std::printf(
      "%s, 2:1 onto %ux%u: source columns [%g, %g), rows [%g, %g); largest "
      "source position error %.3g pixels\n",
      GetParam().name, mapped->dest.right, mapped->dest.bottom,
      mapped->source_left, mapped->source_right, mapped->source_top,
      mapped->source_bottom, result.max_error);
}

// A full-surface draw through the flipped viewport is the upright draw
// mirrored: host row y shows what the upright one shows at the mirrored
// row, the same source texel at the same position.
TEST_P(FrameOnLavapipe, FlippedViewportMirrorsTheUprightImage) {
  const SceneSurfaceMapping& frame = GetParam().mapping;
  const std::optional<QuadDraw> upright =
      ImageDraw(frame, colour_, {0, 0, 1280, 720, 0, 1});
  const std::optional<QuadDraw> flipped =
      ImageDraw(frame, colour_, {0, 720, 1280, -720, 0, 1});
  ASSERT_TRUE(upright.has_value() && flipped.has_value());
  EXPECT_EQ(flipped->viewport.y,
            upright->viewport.y + upright->viewport.height);
  EXPECT_EQ(flipped->viewport.height, -upright->viewport.height);
  std::vector<PassPixels> pixels;
  ASSERT_NO_FATAL_FAILURE(RenderFramePasses(
      frame, {{colour_, {*upright}}, {colour_, {*flipped}}}, {}, &pixels));
  for (const PassPixels& pass : pixels) {
    EXPECT_EQ(
        FindOwnerFaults(pass.targets[0], frame, colour_, {}).column_not_once,
        0u);
  }
  const MirrorFaults faults =
      FindMirrorFaults(pixels[0].targets[1], pixels[1].targets[1], colour_);
  EXPECT_EQ(faults.other_texel, 0u) << faults.first;
  EXPECT_LE(faults.max_difference, 1e-3);
  std::printf(
      "%s: flipped against mirrored upright: %llu pixels bit for bit, %llu "
      "not, %llu on another source texel; largest difference %.3g\n",
      GetParam().name, static_cast<unsigned long long>(faults.same_bits),
      static_cast<unsigned long long>(faults.other_bits),
      static_cast<unsigned long long>(faults.other_texel),
      faults.max_difference);
}

// Reversed Z on the padded depth buffer: row strips at z = (row % 8) / 8
// through viewports with the depth range {1, 0} write 1 - z, then a full
// draw at z = 1 (depth 0) fails the greater test everywhere.
TEST_P(FrameOnLavapipe, ReversedDepthWritesTheExpectedDepths) {
  const SceneSurfaceMapping& frame = GetParam().mapping;
  const std::optional<std::vector<QuadDraw>> draws =
      ReversedDepthDraws(frame, padded_);
  ASSERT_TRUE(draws.has_value());
  std::vector<PassPixels> pixels;
  ASSERT_NO_FATAL_FAILURE(RenderFramePasses(
      frame, {{padded_, *draws, DepthTarget{0.0f, DepthCompare::Greater}}}, {},
      &pixels));
  const DepthFaults faults = FindDepthFaults(pixels[0], frame, padded_);
  EXPECT_EQ(faults.wrong_depth, 0u) << faults.first;
  EXPECT_EQ(faults.wrong_colour, 0u) << faults.first;
}

INSTANTIATE_TEST_SUITE_P(Scales, FrameOnLavapipe, ::testing::ValuesIn(kFrames),
                         MappingName);

// Blits between frames of different scales (dynamic resolution) and of
// part of a surface.
const BlitCase kBlits[] = {
    {{1280, 720, 1079, 607},
     {0, 0, 1280, 720},
     {1280, 720, 853, 480},
     1280,
     720,
     {0, 0, 1280, 720}},
    {{1280, 720, 853, 480},
     {0, 0, 1280, 720},
     {1280, 720, 1079, 607},
     1280,
     720,
     {0, 0, 1280, 720}},
    {{1280, 720, 1079, 607},
     {101, 53, 1101, 653},
     {1280, 720, 853, 480},
     640,
     360,
     {7, 5, 607, 355}},
};

class FrameBlitOnLavapipe : public FrameLavapipeTest {};

TEST_F(FrameBlitOnLavapipe, BlitsBetweenFramesSampleAtTheExactPositions) {
  for (const BlitCase& blit : kBlits) {
    const std::string name =
        FrameName(blit.source_frame) + " onto " + FrameName(blit.dest_frame);
    SCOPED_TRACE(name);
    BlitResult result;
    ASSERT_NO_FATAL_FAILURE(CheckBlit(blit, &result));
    std::printf(
        "blit %s, {%d, %d, %d, %d} onto {%d, %d, %d, %d}: largest "
        "source position error %.3g pixels\n",
        name.c_str(), blit.source_rect.left, blit.source_rect.top,
        blit.source_rect.right, blit.source_rect.bottom, blit.dest_rect.left,
        blit.dest_rect.top, blit.dest_rect.right, blit.dest_rect.bottom,
        result.max_error);
  }
}

class FrameBlitImageOnLavapipe : public FrameLavapipeTest {
 protected:
  FrameBlitImageOnLavapipe() : FrameLavapipeTest(true) {}
};

// vkCmdBlitImage, under the validation layer, of the 1280 x 720 colour
// target of the frame at 1/2 (640 x 360 host pixels) onto a 640 x 360
// target (320 x 180), 2:1 with whole source edges, nearest filtering. Each
// destination host pixel holds exactly the owners of the source host pixel
// at the image of its centre under the guest blit. At 2:1 every such image is
// a source pixel edge, where Vulkan leaves the choice between the two
// pixels beside it to the implementation's precision; either is exact.
TEST_F(FrameBlitImageOnLavapipe, BlitHoldsTheSourceOwnersAtEachCentre) {
  const SceneSurfaceMapping frame{1280, 720, 640, 360};
  const std::optional<SceneFrameSurface> colour =
      MapSceneFrameSurface(frame, 1280, 720);
  const std::optional<SceneFrameSurface> half =
      MapSceneFrameSurface(frame, 640, 360);
  ASSERT_TRUE(colour.has_value() && half.has_value());
  const BlitCase blit{frame, {0, 0, 1280, 720}, frame, 640,
                      360,   {0, 0, 640, 360}};
  const std::optional<TargetBlit> target_blit =
      PlanTargetBlit(blit, *colour, *half, 0, 1);
  ASSERT_TRUE(target_blit.has_value());
  const VkImageBlit& region = target_blit->region;
  EXPECT_TRUE(region.srcOffsets[0].x == 0 && region.srcOffsets[0].y == 0 &&
              region.dstOffsets[0].x == 0 && region.dstOffsets[0].y == 0);
  EXPECT_EQ(region.srcOffsets[1].x, 640);
  EXPECT_EQ(region.srcOffsets[1].y, 360);
  EXPECT_EQ(region.dstOffsets[1].x, 320);
  EXPECT_EQ(region.dstOffsets[1].y, 180);
  std::vector<PassPixels> pixels;
  ASSERT_NO_FATAL_FAILURE(RenderFramePasses(
      frame,
      {{*colour, MakeFrameStrips(frame, *colour, false).draws}, {*half, {}}},
      {}, &pixels, {*target_blit}));
  // Whether destination host pixel p may hold guest owner `owner` on an
  // axis: the image of its centre under the guest blit, sp (2 sl dp dw +
  // ((2 p + 1) dq - 2 dp dl) sw) / (2 sq dp dw) source host pixels (source
  // frame sp / sq, destination dp / dq, guest rects at sl and dl of extents
  // sw and dw), lies in the pixel `owner` owns, or on its edge.
  const auto may_hold = [](std::int64_t p, std::int64_t sp, std::int64_t sq,
                           std::int64_t dp, std::int64_t dq, std::int64_t sl,
                           std::int64_t sw, std::int64_t dl, std::int64_t dw,
                           float owner) {
    const std::int64_t numerator =
        sp * (2 * sl * dp * dw + ((2 * p + 1) * dq - 2 * dp * dl) * sw);
    const std::int64_t denominator = 2 * sq * dp * dw;
    const std::int64_t texel = numerator / denominator;
    const auto owns = [&](std::int64_t t) {
      return t >= 0 && t < sp &&
             owner == static_cast<float>(test::GuestPixelOwningHostPixel(
                          t, static_cast<std::uint32_t>(sp),
                          static_cast<std::uint32_t>(sq)));
    };
    return owns(texel) || (numerator % denominator == 0 && owns(texel - 1));
  };
  std::uint64_t wrong = 0;
  std::string first;
  for (std::uint32_t y = 0; y < half->host_height; ++y) {
    for (std::uint32_t x = 0; x < half->host_width; ++x) {
      const float* texel =
          &pixels[1].targets[0][(std::size_t{y} * half->host_width + x) * 4];
      const bool right =
          texel[0] == 1.0f && texel[2] == 1.0f &&
          may_hold(x, frame.host_width, frame.guest_width, frame.host_width,
                   frame.guest_width, 0, 1280, 0, 640, texel[1]) &&
          may_hold(y, frame.host_height, frame.guest_height, frame.host_height,
                   frame.guest_height, 0, 720, 0, 360, texel[3]);
      wrong += right ? 0u : 1u;
      if (!right && first.empty()) {
        first = "pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                "): column strips " + std::to_string(texel[0]) + " naming " +
                std::to_string(texel[1]) + ", row strips " +
                std::to_string(texel[2]) + " naming " +
                std::to_string(texel[3]);
      }
    }
  }
  EXPECT_EQ(wrong, 0u) << first;
}

class FrameUnderValidation : public FrameLavapipeTest {
 protected:
  FrameUnderValidation() : FrameLavapipeTest(true) {}
};

// One frame with everything above under the validation layer: strips on
// both targets, copies between them, a depth target with reversed Z, a blit
// into the half-size target; and no message.
TEST_F(FrameUnderValidation, FrameReportsNoMessage) {
  const SceneSurfaceMapping frame{1280, 720, 853, 480};
  const std::optional<SceneFrameSurface> colour =
      MapSceneFrameSurface(frame, 1280, 720);
  const std::optional<SceneFrameSurface> padded =
      MapSceneFrameSurface(frame, 1280, 736);
  const std::optional<SceneFrameSurface> half =
      MapSceneFrameSurface(frame, 640, 360);
  ASSERT_TRUE(colour.has_value() && padded.has_value() && half.has_value());
  const std::optional<TargetCopy> plan = PlanTargetCopy(
      frame, *colour, *padded, {{0, 700, 640, 720}, 0, 700}, 0, 1);
  const std::optional<std::vector<QuadDraw>> depth_draws =
      ReversedDepthDraws(frame, *padded);
  const std::optional<SceneFrameBlit> blit =
      MapSceneFrameBlit(frame, {0, 0, 1280, 720}, frame, {0, 0, 640, 360});
  ASSERT_TRUE(plan.has_value() && depth_draws.has_value() && blit.has_value());
  const std::optional<QuadDraw> blit_draw =
      BlitDraw(frame, *half, {0, 0, 640, 360}, *blit);
  ASSERT_TRUE(blit_draw.has_value());
  std::vector<PassPixels> pixels;
  ASSERT_NO_FATAL_FAILURE(RenderFramePasses(
      frame,
      {{*colour, MakeFrameStrips(frame, *colour, false).draws},
       {*padded, MakeFrameStrips(frame, *padded, true).draws},
       {*padded, *depth_draws, DepthTarget{0.0f, DepthCompare::Greater}},
       {*half, {*blit_draw}}},
      {*plan}, &pixels));
  const OwnerFaults moved = FindOwnerFaults(
      pixels[1].targets[0], frame, *padded, {{{0, 700, 640, 720}, 0, 700}});
  EXPECT_EQ(moved.wrong_owner, 0u) << moved.first;
  EXPECT_EQ(FindDepthFaults(pixels[2], frame, *padded).wrong_depth, 0u);
}

// The picture of the README: host rows 466 to 491 of the 1280 x 720 colour
// target and the 1280 x 736 padded depth target at 853 x 480, drawn as row
// strips; above, each mapped on its own (the depth target as 1280 x 736 on
// 853 x 491), below, as surfaces of one frame. Each cell names the guest
// row that drew the host row; the ticks mark the guest row edges. Written
// to $SCENE_RESOLUTION_PICTURE, else into the build tree, and compared
// with the committed copy.
class FramePicture : public FrameLavapipeTest {};

constexpr std::uint32_t kPictureFirstRow = 466;
constexpr std::uint32_t kPictureRowCount = 26;

// Palette: 0 background, 1 no such row, 2 rows differ, 3 text, 4.. rows.
constexpr std::uint8_t kNoRow = 1;
constexpr std::uint8_t kRowsDiffer = 2;

// One lane: the owner row of host rows kPictureFirstRow on, ticks at the
// surface's guest row edges at the ratio of `mapping`; red where `other`
// names another row.
PictureLane RowLane(const TargetPixels& owners,
                    const SceneFrameSurface& surface,
                    const SceneSurfaceMapping& mapping,
                    const TargetPixels* other,
                    const SceneFrameSurface* other_surface) {
  PictureLane lane;
  for (std::uint32_t g = 0; g <= surface.guest_height; ++g) {
    lane.ticks.push_back(static_cast<double>(g) * mapping.host_height /
                             mapping.guest_height -
                         kPictureFirstRow);
  }
  lane.rows = 1;
  for (std::uint32_t y = kPictureFirstRow;
       y < kPictureFirstRow + kPictureRowCount; ++y) {
    if (y >= surface.host_height) {
      lane.cells.push_back(kNoRow);
      lane.cell_text.push_back("");
      continue;
    }
    const std::uint32_t row = OwnerRow(owners, surface, 0, y);
    const bool differs = other != nullptr && y < other_surface->host_height &&
                         OwnerRow(*other, *other_surface, 0, y) != row;
    lane.cells.push_back(differs ? kRowsDiffer
                                 : static_cast<std::uint8_t>(4 + row % 4));
    lane.cell_text.push_back(std::to_string(row));
  }
  return lane;
}

TEST_F(FramePicture, PerSurfaceAndFrameRowsNearTheColourTargetsEnd) {
  const SceneSurfaceMapping frame{1280, 720, 853, 480};
  const SceneSurfaceMapping padded_mapping{1280, 736, 853, 491};
  const std::optional<SceneFrameSurface> colour =
      MapSceneFrameSurface(frame, 1280, 720);
  const std::optional<SceneFrameSurface> padded =
      MapSceneFrameSurface(frame, 1280, 736);
  ASSERT_TRUE(colour.has_value() && padded.has_value());
  // The per-surface host size is the frame's: only the edges differ.
  ASSERT_EQ(padded->host_height, padded_mapping.host_height);
  std::vector<PassPixels> pixels;
  ASSERT_NO_FATAL_FAILURE(RenderFramePasses(
      frame,
      {{*colour, MakeSurfaceStrips(frame).draws},
       {*padded, MakeSurfaceStrips(padded_mapping).draws},
       {*colour, MakeFrameStrips(frame, *colour, false).draws},
       {*padded, MakeFrameStrips(frame, *padded, false).draws}},
      {}, &pixels));
  // Host row 467: guest row 701 in the colour target; 700 in the depth
  // target mapped on its own, 701 as a surface of the frame.
  EXPECT_EQ(OwnerRow(pixels[0].targets[0], *colour, 0, 467), 701u);
  EXPECT_EQ(OwnerRow(pixels[1].targets[0], *padded, 0, 467), 700u);
  EXPECT_EQ(OwnerRow(pixels[3].targets[0], *padded, 0, 467), 701u);

  PictureSheet sheet;
  sheet.palette = {{255, 255, 255}, {200, 200, 200}, {230, 20, 20},
                   {40, 40, 40},    {74, 144, 226},  {245, 166, 35},
                   {126, 211, 33},  {189, 16, 224}};
  sheet.columns = kPictureRowCount;
  sheet.panels.push_back(
      {"PER SURFACE: DEPTH AS 1280X736 ON 853X491",
       {RowLane(pixels[0].targets[0], *colour, frame, nullptr, nullptr),
        RowLane(pixels[1].targets[0], *padded, padded_mapping,
                &pixels[0].targets[0], &*colour)}});
  sheet.panels.push_back(
      {"ONE FRAME: BOTH AT 2/3 OF 1280X720",
       {RowLane(pixels[2].targets[0], *colour, frame, nullptr, nullptr),
        RowLane(pixels[3].targets[0], *padded, frame, &pixels[2].targets[0],
                &*colour)}});
  for (std::uint32_t column = 0; column < kPictureRowCount; ++column) {
    sheet.column_labels.push_back(
        column % 2 == 0 ? std::to_string(kPictureFirstRow + column) : "");
  }
  sheet.caption = "HOST ROWS, UPPER COLOUR, LOWER DEPTH, RED: DIFFER";
  ASSERT_NO_FATAL_FAILURE(ComparePicture(ComposePicture(sheet),
                                         SCENE_GPU_FRAME_PICTURE_SOURCE_PATH,
                                         SCENE_GPU_FRAME_PICTURE_BUILD_PATH));
}

}  // namespace
}  // namespace scene_resolution::gpu

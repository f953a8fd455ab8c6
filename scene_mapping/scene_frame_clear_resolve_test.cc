// SPDX-License-Identifier: MIT

#include <cstdint>
#include <optional>

#include <gtest/gtest.h>

#include "scene_mapping/scene_frame.h"
#include "scene_mapping/scene_mapping.h"
#include "testing/mapping_records.h"
#include "testing/scene_frame_kit.h"
#include "testing/scene_mapping_reference.h"

namespace scene_resolution {
namespace {

using test::kColour;
using test::kDepth;
using test::kFrame;
using test::kHalf;
using test::kNeverStoredByFrameFunctions;
using test::Plan;
using test::R;
using Why = SceneFrameRefusal;

// The padded depth buffer of a per-surface mapping, 736 rows at 2/3.
constexpr SceneFrameSurface kForeign{1280, 736, 853, 490};
// Only the host height of 0 makes this mapping unusable. The guest size and the 853 host columns
// agree with the valid frame's, so a refusal can be put down to that one field.
constexpr SceneSurfaceMapping kInvalidFrame{1280, 720, 853, 0};

// Two checks work together here. The fixed rects pin the edges themselves, and the comparison with
// the scissor pins the agreement between clear and draw. If both functions moved by the same
// amount, only the fixed rects would notice.
TEST(MapSceneFrameClearRect, ClearsWhatTheSameScissorLetsADrawWrite) {
  struct Row {
    const char* name;
    SceneFrameSurface surface;
    ScenePixelRect guest;
    ScenePixelRect want;
  };
  // Edges are mapped one by one to the nearest host edge, columns by 853/1280 and rows by 480/720.
  // For R(3, 5, 1277, 719), columns 3 and 1277 give 1.999 and 851.01, so 2 to 851; rows 5 and 719
  // give 3.33 and 479.33, so 3 to 479. A tie goes down: column 640 of the half-size target is
  // 426.5 and lands on 426.
  const Row rows[] = {
      {"whole colour target", kColour, R(0, 0, 1280, 720), R(0, 0, 853, 480)},
      {"odd edges", kColour, R(1, 1, 4, 4), R(1, 1, 3, 3)},
      {"odd edges near the far sides", kColour, R(3, 5, 1277, 719),
       R(2, 3, 851, 479)},
      {"last guest pixel", kColour, R(1279, 719, 1280, 720),
       R(852, 479, 853, 480)},
      {"the padding rows", kDepth, R(0, 720, 1280, 736), R(0, 480, 853, 491)},
      {"odd edges inside the padding", kDepth, R(7, 721, 1279, 735),
       R(5, 481, 852, 490)},
      {"across the colour target's last row", kDepth, R(1, 718, 3, 736),
       R(1, 479, 2, 491)},
      {"reaching outside: clamped", kColour, R(-30, -60, 1300, 760),
       R(0, 0, 853, 480)},
      {"half-size target", kHalf, R(0, 0, 640, 360), R(0, 0, 426, 240)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Seeded with a cause the function is expected not to store, so that the check after the call
    // can tell an untouched `why` from one that was written.
    Why why = kNeverStoredByFrameFunctions;
    const std::optional<ScenePixelRect> got =
        MapSceneFrameClearRect(kFrame, row.surface, row.guest, &why);
    EXPECT_EQ(got, row.want) << test::Describe(got);
    EXPECT_EQ(why, kNeverStoredByFrameFunctions) << test::Describe(why);
    // The scissor's rule, the same rect.
    EXPECT_EQ(got, MapSceneFrameScissor(kFrame, row.surface, row.guest));
  }
}

// Rows with one thing wrong show that a cause can be stored; the rows named "before" have two
// things wrong and fix the order: frame, then surface, then inversion, then collapse.
TEST(MapSceneFrameClearRect, StoresTheFirstCauseThatApplies) {
  struct Row {
    const char* name;
    SceneSurfaceMapping frame;
    SceneFrameSurface surface;
    ScenePixelRect rect;
    // Doubles as the success marker: a row that wants the seed value expects a rect and an
    // untouched `why`.
    Why want;
  };
  // Collapses come about in two ways. By rounding: rows 1 to 2 give 0.67 and 1.33, both host row
  // 1, so no row is left. By clamping: rows 720 to 736 are real on the depth buffer but clamp to
  // 720 on the colour target, leaving 480 to 480.
  const Row rows[] = {
      {"a clear", kFrame, kDepth, R(0, 700, 1280, 736),
       kNeverStoredByFrameFunctions},
      {"invalid frame", kInvalidFrame, kColour, R(0, 0, 10, 10),
       Why::kInvalidFrame},
      {"surface of a per-surface mapping", kFrame, kForeign, R(0, 0, 10, 10),
       Why::kForeignSurface},
      {"surface of sizes out of range",
       kFrame,
       {0, 0, 0, 0},
       R(0, 0, 1, 1),
       Why::kForeignSurface},
      {"inverted", kFrame, kColour, R(0, 20, 10, 10), Why::kInvertedRect},
      {"empty guest rect", kFrame, kColour, R(10, 10, 10, 20), Why::kCollapses},
      {"rows between two host edges", kFrame, kColour, R(2, 1, 3, 2),
       Why::kCollapses},
      {"columns between two host edges", kFrame, kColour, R(100, 100, 101, 101),
       Why::kCollapses},
      {"right of the surface", kFrame, kColour, R(1300, 10, 1400, 100),
       Why::kCollapses},
      {"the padding rows on the colour target", kFrame, kColour,
       R(0, 720, 1280, 736), Why::kCollapses},
      {"above and left of the surface", kFrame, kColour,
       R(-100, -100, -50, -50), Why::kCollapses},
      {"invalid frame before a foreign surface", kInvalidFrame, kForeign,
       R(0, 0, 1, 1), Why::kInvalidFrame},
      {"foreign surface before an inverted rect", kFrame, kForeign,
       R(20, 0, 10, 10), Why::kForeignSurface},
      {"inverted before empty on the host", kFrame, kColour, R(20, 1, 10, 2),
       Why::kInvertedRect},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Why why = kNeverStoredByFrameFunctions;
    const std::optional<ScenePixelRect> got =
        MapSceneFrameClearRect(row.frame, row.surface, row.rect, &why);
    EXPECT_EQ(got.has_value(), row.want == kNeverStoredByFrameFunctions);
    EXPECT_EQ(why, row.want) << test::Describe(why);
    // The cause is optional. Leaving it out must change neither the acceptance nor the rect.
    EXPECT_EQ(got, MapSceneFrameClearRect(row.frame, row.surface, row.rect));
    // Refused exactly where the scissor refuses or draws nothing.
    const std::optional<ScenePixelRect> scissor =
        MapSceneFrameScissor(row.frame, row.surface, row.rect);
    // A scissor may succeed and still be empty, so both its refusal and an axis without width
    // count as drawing nothing. The clear has to fold these two cases into one refusal.
    const bool draws = scissor.has_value() && scissor->left < scissor->right &&
                       scissor->top < scissor->bottom;
    EXPECT_EQ(got.has_value(), draws);
  }
}

// A plan keeps the source size and gives only a host position for the destination, so both
// footprints have to come out equally large on the host.
TEST(PlanSceneFrameResolve, PlansTheCopyOfItsRect) {
  struct Row {
    const char* name;
    SceneFrameSurface source;
    SceneFrameSurface dest;
    ScenePixelRect rect;
    std::int32_t dest_x;
    std::int32_t dest_y;
    ScenePixelCopyPlan want;
  };
  // For the shifted row, columns 3 to 300 become 2 to 200, and the footprint's 6 to 303 become 4
  // to 202: 198 columns each. Rows 720 to 736 become 480 to 491, and 702 to 718 become 468 to 479:
  // 11 rows each. The corner row ends exactly on 1280 and 720, which is still inside.
  const Row rows[] = {
      {"whole surface", kColour, kDepth, R(0, 0, 1280, 720), 0, 0,
       Plan(R(0, 0, 853, 480), 0, 0)},
      {"same place", kColour, kDepth, R(0, 700, 640, 720), 0, 700,
       Plan(R(0, 467, 426, 480), 0, 467)},
      {"shifted, from the padding rows", kDepth, kColour, R(3, 720, 300, 736),
       6, 702, Plan(R(2, 480, 200, 491), 4, 468)},
      {"ending at the far corner", kColour, kColour, R(0, 0, 100, 100), 1180,
       620, Plan(R(0, 0, 67, 67), 786, 413)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Why why = kNeverStoredByFrameFunctions;
    const std::optional<ScenePixelCopyPlan> got = PlanSceneFrameResolve(
        kFrame, row.source, row.dest, row.rect, row.dest_x, row.dest_y, &why);
    EXPECT_EQ(got, row.want) << test::Describe(got);
    EXPECT_EQ(why, kNeverStoredByFrameFunctions) << test::Describe(why);
  }
}

// The causes go from the frame to the surfaces, the inverted rect, the bounds, a collapse and last
// the unequal footprints. Callers that act on the cause depend on this order.
TEST(PlanSceneFrameResolve, StoresTheFirstCauseThatApplies) {
  struct Row {
    const char* name;
    SceneSurfaceMapping frame;
    SceneFrameSurface source;
    SceneFrameSurface dest;
    ScenePixelRect rect;
    std::int32_t dest_x;
    std::int32_t dest_y;
    Why want;
  };
  // An empty guest rect is kEmptyRect here, whereas a clear reports kCollapses for it. In the 67
  // against 66 row, columns 0 to 100 become 0 to 67, while the footprint's 1 to 101 become 1 to
  // 67. In the last row the source columns 1 to 2 vanish while the footprint's 2 to 3 keep one
  // column, so the sizes differ too, but the collapse is found first.
  const Row rows[] = {
      {"a resolve", kFrame, kColour, kDepth, R(0, 0, 1280, 720), 0, 0,
       kNeverStoredByFrameFunctions},
      {"invalid frame", kInvalidFrame, kColour, kColour, R(0, 0, 10, 10), 0, 0,
       Why::kInvalidFrame},
      {"foreign source", kFrame, kForeign, kColour, R(0, 0, 10, 10), 0, 0,
       Why::kForeignSurface},
      {"foreign destination", kFrame, kColour, kForeign, R(0, 0, 10, 10), 0, 0,
       Why::kForeignSurface},
      {"inverted", kFrame, kColour, kColour, R(20, 10, 10, 20), 0, 0,
       Why::kInvertedRect},
      {"empty", kFrame, kColour, kColour, R(10, 10, 10, 20), 0, 0,
       Why::kEmptyRect},
      {"rect beyond the guest width", kFrame, kColour, kColour,
       R(0, 0, 1281, 720), 0, 0, Why::kOutsideSurface},
      {"rect below 0", kFrame, kColour, kColour, R(0, -1, 10, 10), 0, 0,
       Why::kOutsideSurface},
      {"footprint below 0", kFrame, kColour, kColour, R(0, 0, 10, 10), -5, 0,
       Why::kOutsideSurface},
      {"footprint beyond the half-size target", kFrame, kColour, kHalf,
       R(0, 0, 100, 100), 600, 0, Why::kOutsideSurface},
      {"rect collapses", kFrame, kColour, kDepth, R(1, 0, 2, 1), 0, 0,
       Why::kCollapses},
      {"footprint collapses", kFrame, kColour, kDepth, R(0, 0, 1, 1), 1, 1,
       Why::kCollapses},
      {"67 columns against 66", kFrame, kColour, kColour, R(0, 0, 100, 100), 1,
       1, Why::kFootprintsDiffer},
      {"invalid frame before a foreign surface", kInvalidFrame, kForeign,
       kColour, R(0, 0, 10, 10), 0, 0, Why::kInvalidFrame},
      {"foreign destination before an inverted rect", kFrame, kColour, kForeign,
       R(20, 0, 10, 10), 0, 0, Why::kForeignSurface},
      {"inverted before outside", kFrame, kColour, kColour, R(1300, 0, -10, 10),
       0, 0, Why::kInvertedRect},
      {"outside before a collapse", kFrame, kColour, kColour, R(1, 0, 2, 1),
       1280, 0, Why::kOutsideSurface},
      {"a collapse before footprints that differ", kFrame, kColour, kColour,
       R(1, 0, 2, 100), 2, 0, Why::kCollapses},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Why why = kNeverStoredByFrameFunctions;
    const std::optional<ScenePixelCopyPlan> got =
        PlanSceneFrameResolve(row.frame, row.source, row.dest, row.rect,
                              row.dest_x, row.dest_y, &why);
    // Ties the result to the cause: a plan is returned exactly in the rows that expect `why` to
    // stay as seeded.
    EXPECT_EQ(got.has_value(), row.want == kNeverStoredByFrameFunctions);
    EXPECT_EQ(why, row.want) << test::Describe(why);
    EXPECT_EQ(got, PlanSceneFrameResolve(row.frame, row.source, row.dest,
                                         row.rect, row.dest_x, row.dest_y));
  }
}

}  // namespace
}  // namespace scene_resolution

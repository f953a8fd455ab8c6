// SPDX-License-Identifier: MIT

#include <cstdint>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "scene_mapping/scene_frame.h"
#include "scene_mapping/scene_frame_d3d12.h"
#include "scene_mapping/scene_mapping.h"
#include "testing/mapping_records.h"
#include "testing/scene_frame_kit.h"

namespace scene_resolution {
namespace {

using test::kColour;
using test::kDepth;
using test::kFrame;
using test::kNeverStoredByClearsAndResolves;
using test::R;
using Why = SceneFrameRefusal;

// A surface of a frame one host column wider.
constexpr SceneFrameSurface kForeign{1280, 720, 854, 480};
// The host width is 0 here, which alone makes the mapping invalid.
constexpr SceneSurfaceMapping kInvalid{1280, 720, 0, 480};

D3D12_RECT Rect(LONG left, LONG top, LONG right, LONG bottom) {
  D3D12_RECT rect;
  rect.left = left;
  rect.top = top;
  rect.right = right;
  rect.bottom = bottom;
  return rect;
}

// Also used to compare rects, not just to print them: the four edges are written in a fixed order
// with separators, so two texts are equal exactly when the edges are.
std::string Describe(const D3D12_RECT& r) {
  return "{" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " +
         std::to_string(r.right) + ", " + std::to_string(r.bottom) + "}";
}

std::string Describe(const std::optional<SceneFrameD3D12Resolve>& r) {
  if (!r.has_value()) return "nothing";
  return "(" + std::to_string(r->dest_x) + ", " + std::to_string(r->dest_y) +
         ") from " + Describe(r->source_rect);
}

SceneFrameD3D12Resolve Resolve(UINT dest_x, UINT dest_y, D3D12_RECT source) {
  SceneFrameD3D12Resolve resolve;
  resolve.dest_x = dest_x;
  resolve.dest_y = dest_y;
  resolve.source_rect = source;
  return resolve;
}

// Makes an owned string of the cause's text, so that a failed check prints words instead of an
// enum value.
std::string Name(Why why) { return std::string(SceneFrameRefusalText(why)); }

TEST(MapSceneFrameD3D12ClearRect, GivesTheScissorsEdges) {
  struct Row {
    const char* name;
    SceneFrameSurface surface;
    ScenePixelRect guest;
    D3D12_RECT want;
  };
  // In the padding row, columns 7 and 1279 give 4.66 and 852.33, so 5 to 852; rows 721 and 735
  // give 480.67 and 490, so 481 to 490. The clamped row stops at guest row 736, whose 490.67
  // rounds to the depth buffer's last edge, 491.
  const Row rows[] = {
      {"whole colour target", kColour, R(0, 0, 1280, 720),
       Rect(0, 0, 853, 480)},
      {"odd edges", kColour, R(3, 5, 1277, 719), Rect(2, 3, 851, 479)},
      {"padding rows", kDepth, R(7, 721, 1279, 735), Rect(5, 481, 852, 490)},
      {"clamped", kDepth, R(-5, -5, 2000, 2000), Rect(0, 0, 853, 491)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Why why = kNeverStoredByClearsAndResolves;
    const std::optional<D3D12_RECT> got =
        MapSceneFrameD3D12ClearRect(kFrame, row.surface, row.guest, &why);
    // Has to stop the test on failure, since the checks below dereference the optional.
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(why, kNeverStoredByClearsAndResolves);
    EXPECT_EQ(Describe(*got), Describe(row.want));
    // The clear must match the scissor through the D3D12 functions too, because each of them
    // copies the four edges in code of its own.
    const std::optional<D3D12_RECT> scissor =
        MapSceneFrameD3D12Scissor(kFrame, row.surface, row.guest);
    ASSERT_TRUE(scissor.has_value());
    EXPECT_EQ(Describe(*got), Describe(*scissor));
  }
}

TEST(MapSceneFrameD3D12ClearRect, RefusesWhatTheFrameRefusesWithItsCause) {
  struct Row {
    const char* name;
    SceneSurfaceMapping frame;
    SceneFrameSurface surface;
    ScenePixelRect guest;
    Why want;
  };
  // In the row between two host rows, guest rows 1 and 2 both round to host row 1. The columns 0
  // to 10 survive as 0 to 7, so one empty axis is enough for a refusal.
  const Row rows[] = {
      {"invalid frame", kInvalid, kColour, R(0, 0, 10, 10), Why::kInvalidFrame},
      {"foreign surface", kFrame, kForeign, R(0, 0, 10, 10),
       Why::kForeignSurface},
      {"inverted", kFrame, kColour, R(10, 0, 0, 10), Why::kInvertedRect},
      {"between two host rows", kFrame, kColour, R(0, 1, 10, 2),
       Why::kCollapses},
      {"empty guest rect", kFrame, kDepth, R(0, 10, 10, 10), Why::kCollapses},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The frame function is asked first, with a seed of its own, to learn which cause the D3D12
    // function has to pass on.
    Why frame_why = kNeverStoredByClearsAndResolves;
    EXPECT_FALSE(
        MapSceneFrameClearRect(row.frame, row.surface, row.guest, &frame_why));
    Why why = kNeverStoredByClearsAndResolves;
    EXPECT_FALSE(
        MapSceneFrameD3D12ClearRect(row.frame, row.surface, row.guest, &why));
    // Without `why` the same input must still be refused, which also exercises the default null
    // pointer.
    EXPECT_FALSE(
        MapSceneFrameD3D12ClearRect(row.frame, row.surface, row.guest));
    EXPECT_EQ(why, frame_why) << Name(why) << " against " << Name(frame_why);
    // Needed besides the comparison above: two functions that agree on a wrong cause would pass
    // that one.
    EXPECT_EQ(why, row.want) << Name(why);
  }
}

TEST(PlanSceneFrameD3D12Resolve,
     GivesThePlanAsResolveSubresourceRegionArguments) {
  struct Row {
    const char* name;
    SceneFrameSurface source;
    SceneFrameSurface dest;
    ScenePixelRect rect;
    std::int32_t dest_x;
    std::int32_t dest_y;
    SceneFrameD3D12Resolve want;
  };
  // Shifted row: columns 211 to 517 become 141 to 345, and the footprint's 214 to 520 become 143
  // to 347, 204 columns each. The destination is mapped from its own guest position, not by adding
  // a scaled offset to the source. Apart from the whole-target row, the values within a row differ
  // enough to show swapped axes or edges.
  const Row rows[] = {
      {"shifted by the frame's period", kColour, kDepth, R(211, 3, 517, 17),
       214, 9, Resolve(143, 6, Rect(141, 2, 345, 11))},
      {"padded rows into the colour target", kDepth, kColour,
       R(700, 720, 1000, 736), 700, 702,
       Resolve(466, 468, Rect(466, 480, 666, 491))},
      {"whole colour target", kColour, kColour, R(0, 0, 1280, 720), 0, 0,
       Resolve(0, 0, Rect(0, 0, 853, 480))},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Why why = kNeverStoredByClearsAndResolves;
    const std::optional<SceneFrameD3D12Resolve> got =
        PlanSceneFrameD3D12Resolve(kFrame, row.source, row.dest, row.rect,
                                   row.dest_x, row.dest_y, &why);
    EXPECT_EQ(got, row.want) << Describe(got) << " want " << Describe(row.want);
    EXPECT_EQ(why, kNeverStoredByClearsAndResolves);
  }
}

// One field differing makes two resolves differ: the equality the test
// above relies on reads every field.
TEST(PlanSceneFrameD3D12Resolve, ResolvesDifferInEveryField) {
  // No field is 0, so setting any one of them to 0 below is a real change.
  const SceneFrameD3D12Resolve base = Resolve(1, 2, Rect(3, 4, 5, 6));
  // One copy for each field: two destination coordinates and four edges. A field added to the
  // struct needs an entry here and a larger loop bound.
  SceneFrameD3D12Resolve changed[6] = {base, base, base, base, base, base};
  changed[0].dest_x = 0;
  changed[1].dest_y = 0;
  changed[2].source_rect.left = 0;
  changed[3].source_rect.top = 0;
  changed[4].source_rect.right = 0;
  changed[5].source_rect.bottom = 0;
  // Shows that the operator can say equal at all; one that always returned false would pass the
  // loop.
  EXPECT_EQ(base, Resolve(1, 2, Rect(3, 4, 5, 6)));
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(changed[i] == base);
  }
}

TEST(PlanSceneFrameD3D12Resolve, RefusesWhatTheFrameRefusesWithItsCause) {
  // The rows come from the shared test kit, so a row added there has to be refused by both
  // functions below with the cause it names.
  for (const test::OneToOneRefusal& row : test::OneToOneRefusals()) {
    SCOPED_TRACE(row.name);
    Why frame_why = kNeverStoredByClearsAndResolves;
    EXPECT_FALSE(PlanSceneFrameResolve(row.frame, row.source, row.dest,
                                       row.rect, row.dest_x, row.dest_y,
                                       &frame_why));
    // A separate variable with a fresh seed. Reusing `frame_why` would let a function that stores
    // nothing appear to store the right cause.
    Why why = kNeverStoredByClearsAndResolves;
    EXPECT_FALSE(PlanSceneFrameD3D12Resolve(row.frame, row.source, row.dest,
                                            row.rect, row.dest_x, row.dest_y,
                                            &why));
    EXPECT_FALSE(PlanSceneFrameD3D12Resolve(row.frame, row.source, row.dest,
                                            row.rect, row.dest_x, row.dest_y));
    EXPECT_EQ(why, frame_why) << Name(why) << " against " << Name(frame_why);
    EXPECT_EQ(why, row.want) << Name(why);
  }
}

}  // namespace
}  // namespace scene_resolution

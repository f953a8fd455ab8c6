// SPDX-License-Identifier: MIT

#include "scene_mapping/scene_frame_d3d12.h"

#include <bit>
#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "scene_mapping/scene_frame.h"
#include "scene_mapping/scene_mapping.h"
#include "testing/mapping_records.h"
#include "testing/scene_frame_kit.h"

namespace scene_resolution {

// Test failures name the cause by its sentence.
static void PrintTo(SceneFrameRefusal why, std::ostream* out) {
  *out << '"' << SceneFrameRefusalText(why) << '"';
}

namespace {

using test::kColour;
using test::kDepth;
using test::kFrame;
using test::kNeverStoredByD3D12Adapter;
using test::R;

// A frame at 1:1 whose viewports can reach D3D12's viewport bounds.
constexpr SceneSurfaceMapping kIdentity{16384, 16384, 16384, 16384};
// A host width of 0 makes the mapping invalid while its guest size stays ordinary.
constexpr SceneSurfaceMapping kInvalid{1280, 720, 0, 480};

// The frame function has to reject values that are not finite before the adapter compares bounds:
// a comparison with NaN is false, so bounds alone would not name the real cause.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

std::string Name(SceneFrameRefusal why) {
  return std::string(SceneFrameRefusalText(why));
}

// The six viewport fields as bits, so that -0 and NaN compare exactly.
struct ViewportBits {
  std::uint32_t x, y, width, height, min_depth, max_depth;
  friend bool operator==(const ViewportBits&, const ViewportBits&) = default;
};

// Float equality would take -0 for 0 and a NaN as different from itself; the bit patterns avoid
// both. Field order must match the struct's, since it is filled by position.
ViewportBits Bits(const D3D12_VIEWPORT& v) {
  return {std::bit_cast<std::uint32_t>(v.TopLeftX),
          std::bit_cast<std::uint32_t>(v.TopLeftY),
          std::bit_cast<std::uint32_t>(v.Width),
          std::bit_cast<std::uint32_t>(v.Height),
          std::bit_cast<std::uint32_t>(v.MinDepth),
          std::bit_cast<std::uint32_t>(v.MaxDepth)};
}

// Goes through a D3D12_VIEWPORT, so expected and actual values take the same path to bits. The
// arguments stand in that struct's order.
ViewportBits Bits(float x, float y, float width, float height, float min_depth,
                  float max_depth) {
  return Bits(D3D12_VIEWPORT{x, y, width, height, min_depth, max_depth});
}

// Text for failure messages only. Decimal digits can hide a difference in the last bits, so
// equality is decided on ViewportBits.
std::string Describe(const std::optional<D3D12_VIEWPORT>& v) {
  if (!v.has_value()) return "nothing";
  return "{" + std::to_string(v->TopLeftX) + ", " +
         std::to_string(v->TopLeftY) + ", " + std::to_string(v->Width) + ", " +
         std::to_string(v->Height) + ", " + std::to_string(v->MinDepth) + ", " +
         std::to_string(v->MaxDepth) + "}";
}

// Every field of an accepted viewport, each a value of its own, bit for bit;
// and the adapter's own refusals, kNotInApi, where the frame function
// accepts the viewport.
TEST(MapSceneFrameD3D12Viewport, GivesTheSnappedViewportOrRefusesWithNotInApi) {
  struct Row {
    const char* name;
    SceneSurfaceMapping frame;
    SceneViewport viewport;
    std::optional<ViewportBits> want;  // nothing: refused with kNotInApi
  };
  // Edges are snapped, not sizes. For x 100 and width 640, the edges 100 and 740 give 66.64 and
  // 493.14, so 67 and 493, a width of 426. The upper bound is inclusive: 32766 + 1 = 32767 passes,
  // 32767 + 1 = 32768 does not. The last row is checked after scaling by 2: its guest edge 16384
  // would fit, but the host edge is 32766 + 2 = 32768.
  const Row rows[] = {
      {"whole colour target",
       kFrame,
       {0, 0, 1280, 720, 0, 1},
       Bits(0, 0, 853, 480, 0, 1)},
      {"every field its own value",
       kFrame,
       {100, 50, 640, 360, 0.25f, 0.75f},
       Bits(67, 33, 426, 240, 0.25f, 0.75f)},
      {"reversed depth, fractional edges",
       kFrame,
       {10.5f, 20.25f, 300, 400, 1, 0},
       Bits(7, 13, 200, 267, 1, 0)},
      {"depth bounds 1 and -0 bit for bit",
       kFrame,
       {0, 0, 1280, 720, 1, -0.0f},
       Bits(0, 0, 853, 480, 1, -0.0f)},
      {"empty depth range",
       kFrame,
       {0, 0, 1280, 720, 0.5f, 0.5f},
       Bits(0, 0, 853, 480, 0.5f, 0.5f)},
      {"on the bounds: -32768 and 32766 + 1",
       kIdentity,
       {32766, -32768, 1, 1, 0, 1},
       Bits(32766, -32768, 1, 1, 0, 1)},
      {"on the bounds: bottom at 32767",
       kIdentity,
       {-32768, 32765, 2, 2, 0, 1},
       Bits(-32768, 32765, 2, 2, 0, 1)},
      {"flipped colour target",
       kFrame,
       {0, 720, 1280, -720, 0, 1},
       std::nullopt},
      {"flipped three rows", kFrame, {0, 12, 1280, -3, 0, 1}, std::nullopt},
      {"right edge past 32767",
       kIdentity,
       {32767, 0, 1, 1, 0, 1},
       std::nullopt},
      {"bottom edge past 32767",
       kIdentity,
       {0, 32000, 1, 768, 0, 1},
       std::nullopt},
      {"left edge below -32768",
       kIdentity,
       {-32769, 0, 1, 1, 0, 1},
       std::nullopt},
      {"top edge below -32768",
       kIdentity,
       {0, -32769, 1, 1, 0, 1},
       std::nullopt},
      {"host right edge past 32767 only after scaling",
       {1, 1, 2, 2},
       {16383, 0, 1, 1, 0, 1},
       std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A cause the adapter is not expected to store, so the accepted rows can prove that success
    // leaves `why` alone.
    SceneFrameRefusal why = kNeverStoredByD3D12Adapter;
    const std::optional<D3D12_VIEWPORT> got =
        MapSceneFrameD3D12Viewport(row.frame, row.viewport, &why);
    // Guards the table: the frame function accepts the viewport in each row, so a refusal seen
    // below is the adapter's own and not one passed on.
    ASSERT_TRUE(MapSceneFrameViewport(row.frame, row.viewport).has_value());
    // Splits the table into accepted and refused rows. The accepted branch must confirm a value
    // before dereferencing it.
    if (row.want.has_value()) {
      ASSERT_TRUE(got.has_value()) << Name(why);
      EXPECT_EQ(Bits(*got), *row.want) << Describe(got);
      EXPECT_EQ(why, kNeverStoredByD3D12Adapter);
    } else {
      EXPECT_FALSE(got.has_value()) << Describe(got);
      EXPECT_EQ(why, SceneFrameRefusal::kNotInApi) << Name(why);
    }
    // The same decision without a place for the cause: the adapter's own refusal must cope with a
    // null `why` as well.
    EXPECT_EQ(MapSceneFrameD3D12Viewport(row.frame, row.viewport).has_value(),
              row.want.has_value());
  }
}

// What the frame function refuses, with its cause: one row per cause, and
// rows where the frame's cause comes before the adapter's own. The causes
// are the frame function's to store; the adapter must store the same one.
TEST(MapSceneFrameD3D12Viewport, RefusesWhatTheFrameRefusesWithItsCause) {
  struct Row {
    const char* name;
    SceneSurfaceMapping frame;
    SceneViewport viewport;
    // Has no success value, unlike tables that mix accepted and refused rows: everything listed
    // here is refused.
    SceneFrameRefusal want;
  };
  // The order shown is frame, finite values, empty size, range, collapse; a negative height is the
  // adapter's concern and comes after them. Collapse by rounding: x 1 with width 0.5 has edges
  // 0.67 and 0.9996, both host column 1. The flipped one has edges at rows 2 and 1.5, which give
  // 1.33 and 1, both host row 1.
  const Row rows[] = {
      {"invalid frame",
       kInvalid,
       {0, 0, 1280, 720, 0, 1},
       SceneFrameRefusal::kInvalidFrame},
      {"invalid frame before a negative height",
       kInvalid,
       {0, 720, 1280, -720, 0, 1},
       SceneFrameRefusal::kInvalidFrame},
      {"x NaN",
       kFrame,
       {kNaN, 0, 1280, 720, 0, 1},
       SceneFrameRefusal::kViewportNotFinite},
      {"height -infinity before its sign",
       kFrame,
       {0, 0, 1280, -kInf, 0, 1},
       SceneFrameRefusal::kViewportNotFinite},
      {"width 0",
       kFrame,
       {0, 0, 0, 720, 0, 1},
       SceneFrameRefusal::kViewportEmpty},
      {"negative width before a negative height",
       kFrame,
       {0, 720, -1280, -720, 0, 1},
       SceneFrameRefusal::kViewportEmpty},
      {"max depth above 1",
       kFrame,
       {0, 0, 1280, 720, 0, 1.01f},
       SceneFrameRefusal::kViewportOutOfRange},
      {"min depth below 0",
       kFrame,
       {0, 0, 1280, 720, -0.01f, 1},
       SceneFrameRefusal::kViewportOutOfRange},
      {"reversed depth above 1",
       kFrame,
       {0, 0, 1280, 720, 1.01f, 0},
       SceneFrameRefusal::kViewportOutOfRange},
      {"depth out of range before a negative height",
       kFrame,
       {0, 720, 1280, -720, 0, 1.5f},
       SceneFrameRefusal::kViewportOutOfRange},
      {"snaps to no width",
       kFrame,
       {1, 0, 0.5f, 720, 0, 1},
       SceneFrameRefusal::kCollapses},
      {"flipped, snaps to no height",
       kFrame,
       {0, 2, 1280, -0.5f, 0, 1},
       SceneFrameRefusal::kCollapses},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SceneFrameRefusal frame_why = kNeverStoredByD3D12Adapter;
    EXPECT_FALSE(MapSceneFrameViewport(row.frame, row.viewport, &frame_why));
    SceneFrameRefusal why = kNeverStoredByD3D12Adapter;
    // Several of these viewports also have a negative height. If the adapter tested its own
    // conditions first, they would come back as kNotInApi.
    EXPECT_FALSE(MapSceneFrameD3D12Viewport(row.frame, row.viewport, &why));
    EXPECT_FALSE(MapSceneFrameD3D12Viewport(row.frame, row.viewport));
    // Compares with what the frame function stores now, so a change of its causes that the adapter
    // fails to follow is seen here.
    EXPECT_EQ(why, frame_why) << Name(why) << " against " << Name(frame_why);
    // Fixes the cause itself, which the comparison between the two functions cannot do.
    EXPECT_EQ(why, row.want) << Name(why);
  }
}

// Each edge of the frame's scissor in its own field of the D3D12_RECT.
TEST(MapSceneFrameD3D12Scissor, GivesTheFramesScissorEdgeByEdge) {
  struct Row {
    const char* name;
    SceneFrameSurface surface;
    ScenePixelRect rect;
    D3D12_RECT want;
  };
  // In the first row 10, 20, 640 and 730 give 6.66, 13.33, 426.5 and 486.67, so 7, 13, 426 and
  // 487; four different values expose swapped fields. An empty scissor is a valid result and keeps
  // its place: columns 2000 to 2100 clamp to 1280, so left and right are both 853, while rows 10
  // to 20 still become 7 to 13.
  const Row rows[] = {
      {"every edge its own value", kDepth, R(10, 20, 640, 730),
       D3D12_RECT{7, 13, 426, 487}},
      {"whole colour target", kColour, R(0, 0, 1280, 720),
       D3D12_RECT{0, 0, 853, 480}},
      {"clamped to the surface", kColour, R(-100, -50, 1400, 800),
       D3D12_RECT{0, 0, 853, 480}},
      {"collapses: empty at its place", kColour, R(1, 1, 2, 2),
       D3D12_RECT{1, 1, 1, 1}},
      {"right of the surface: empty at its edge", kColour,
       R(2000, 10, 2100, 20), D3D12_RECT{853, 7, 853, 13}},
      {"empty guest rect", kColour, R(10, 10, 10, 20), D3D12_RECT{7, 7, 7, 13}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SceneFrameRefusal why = kNeverStoredByD3D12Adapter;
    const std::optional<D3D12_RECT> got =
        MapSceneFrameD3D12Scissor(kFrame, row.surface, row.rect, &why);
    // Stops here on a refusal, because the edge checks dereference the optional.
    ASSERT_TRUE(got.has_value()) << Name(why);
    // Compared one field at a time, so a failure names the edge that is wrong.
    EXPECT_EQ(got->left, row.want.left);
    EXPECT_EQ(got->top, row.want.top);
    EXPECT_EQ(got->right, row.want.right);
    EXPECT_EQ(got->bottom, row.want.bottom);
    EXPECT_EQ(why, kNeverStoredByD3D12Adapter);
  }
}

// No row wants kCollapses: a scissor that comes out empty is accepted, and only a clear of the
// same rect refuses it.
TEST(MapSceneFrameD3D12Scissor, RefusesWhatTheFrameRefusesWithItsCause) {
  struct Row {
    const char* name;
    SceneSurfaceMapping frame;
    SceneFrameSurface surface;
    ScenePixelRect rect;
    SceneFrameRefusal want;
  };
  // The foreign surfaces differ from the frame's by a single host pixel: 854 columns instead of
  // 853, and 490 rows for 736 instead of 491. The second also has an inverted rect, which must not
  // be the cause reported.
  const Row rows[] = {
      {"invalid frame", kInvalid, kColour, R(0, 0, 10, 10),
       SceneFrameRefusal::kInvalidFrame},
      {"surface of another frame", kFrame,
       SceneFrameSurface{1280, 720, 854, 480}, R(0, 0, 10, 10),
       SceneFrameRefusal::kForeignSurface},
      {"foreign surface before an inverted rect", kFrame,
       SceneFrameSurface{1280, 736, 853, 490}, R(10, 0, 0, 10),
       SceneFrameRefusal::kForeignSurface},
      {"inverted rect", kFrame, kColour, R(0, 20, 10, 10),
       SceneFrameRefusal::kInvertedRect},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SceneFrameRefusal frame_why = kNeverStoredByD3D12Adapter;
    EXPECT_FALSE(
        MapSceneFrameScissor(row.frame, row.surface, row.rect, &frame_why));
    SceneFrameRefusal why = kNeverStoredByD3D12Adapter;
    EXPECT_FALSE(
        MapSceneFrameD3D12Scissor(row.frame, row.surface, row.rect, &why));
    // The scissor adapter adds no refusal of its own, so without `why` it only has to pass on the
    // empty result.
    EXPECT_FALSE(MapSceneFrameD3D12Scissor(row.frame, row.surface, row.rect));
    EXPECT_EQ(why, frame_why) << Name(why) << " against " << Name(frame_why);
    EXPECT_EQ(why, row.want) << Name(why);
  }
}

// Prints the box in the order left, top, front, right, bottom, back, so the near corner comes
// first and the far corner after it.
std::string Describe(const std::optional<SceneFrameD3D12Copy>& copy) {
  if (!copy.has_value()) return "nothing";
  const D3D12_BOX& b = copy->source_box;
  return "(" + std::to_string(copy->dest_x) + ", " +
         std::to_string(copy->dest_y) + ") from {" + std::to_string(b.left) +
         ", " + std::to_string(b.top) + ", " + std::to_string(b.front) + ", " +
         std::to_string(b.right) + ", " + std::to_string(b.bottom) + ", " +
         std::to_string(b.back) + "}";
}

// Takes the flat edges only; front 0 and back 1 are set here, so an expected copy is one slice
// deep unless a test changes it.
SceneFrameD3D12Copy Copy(UINT dest_x, UINT dest_y, UINT left, UINT top,
                         UINT right, UINT bottom) {
  SceneFrameD3D12Copy copy;
  copy.dest_x = dest_x;
  copy.dest_y = dest_y;
  copy.source_box.left = left;
  copy.source_box.top = top;
  copy.source_box.front = 0;
  copy.source_box.right = right;
  copy.source_box.bottom = bottom;
  copy.source_box.back = 1;
  return copy;
}

// The plan's source rect as the box, one slice deep, and its destination
// position; every value its own.
TEST(PlanSceneFrameD3D12Copy, GivesThePlanAsCopyTextureRegionArguments) {
  struct Row {
    const char* name;
    SceneFrameSurface source;
    SceneFrameSurface dest;
    ScenePixelRect rect;
    std::int32_t dest_x;
    std::int32_t dest_y;
    SceneFrameD3D12Copy want;
  };
  // In the padded row, columns 700 to 1000 become 466 to 666, and rows 720 to 736 become 480 to
  // 491. The destination row 702 becomes 468. In the last row, guest row 16 gives 10.67 and so 11;
  // the footprint ends at 736, host row 491, which leaves the 480 rows the source has. It fits
  // only because the depth buffer has those padding rows.
  const Row rows[] = {
      {"shifted by the frame's period", kColour, kDepth, R(211, 3, 517, 17),
       214, 9, Copy(143, 6, 141, 2, 345, 11)},
      {"padded rows into the colour target", kDepth, kColour,
       R(700, 720, 1000, 736), 700, 702, Copy(466, 468, 466, 480, 666, 491)},
      {"whole colour target 16 rows down the depth buffer", kColour, kDepth,
       R(0, 0, 1280, 720), 0, 16, Copy(0, 11, 0, 0, 853, 480)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SceneFrameRefusal why = kNeverStoredByD3D12Adapter;
    const std::optional<SceneFrameD3D12Copy> got = PlanSceneFrameD3D12Copy(
        kFrame, row.source, row.dest, row.rect, row.dest_x, row.dest_y, &why);
    // Uses the struct's own equality over all eight values. The test after this one shows that
    // none of them is ignored.
    EXPECT_EQ(got, row.want) << Describe(got) << " want " << Describe(row.want);
    EXPECT_EQ(why, kNeverStoredByD3D12Adapter);
  }
}

// One field differing makes two copies differ: the equality the test above
// relies on reads every field.
TEST(PlanSceneFrameD3D12Copy, CopiesDifferInEveryField) {
  // The destination and the flat edges are nonzero and all different, so setting one of them to 0
  // is a real change.
  const SceneFrameD3D12Copy base = Copy(1, 2, 3, 4, 5, 6);
  // One entry for each of the two destination coordinates and six box fields. The array, the
  // assignments and the loop bound have to grow together with the struct.
  SceneFrameD3D12Copy changed[8] = {base, base, base, base,
                                    base, base, base, base};
  changed[0].dest_x = 0;
  changed[1].dest_y = 0;
  changed[2].source_box.left = 0;
  changed[3].source_box.top = 0;
  // The base already has front 0, so this field needs another value to differ.
  changed[4].source_box.front = 1;
  changed[5].source_box.right = 0;
  changed[6].source_box.bottom = 0;
  changed[7].source_box.back = 2;
  // Without this, an operator that never reports equality would satisfy the loop below.
  EXPECT_EQ(base, Copy(1, 2, 3, 4, 5, 6));
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(changed[i] == base);
  }
}

// The copy adapter only converts a finished plan, so each refusal and its cause must be those of
// PlanSceneFrameCopy().
TEST(PlanSceneFrameD3D12Copy, RefusesWhatTheFrameRefusesWithItsCause) {
  struct Row {
    const char* name;
    SceneSurfaceMapping frame;
    SceneFrameSurface source;
    SceneFrameSurface dest;
    ScenePixelRect rect;
    std::int32_t dest_x;
    std::int32_t dest_y;
    SceneFrameRefusal want;
  };
  // One host column wider than the colour target of the valid frame, with the same guest size;
  // only the host size gives it away.
  const SceneFrameSurface foreign{1280, 720, 854, 480};
  // Bounds are tested in guest pixels: a footprint from 1200 that is 100 wide ends at 1300, past
  // 1280. For unequal footprints, columns 0 to 100 become 0 to 67, but 1 to 101 become 1 to 67, so
  // 67 columns would have to fit into 66.
  const Row rows[] = {
      {"invalid frame", kInvalid, kColour, kColour, R(0, 0, 10, 10), 0, 0,
       SceneFrameRefusal::kInvalidFrame},
      {"foreign source", kFrame, foreign, kColour, R(0, 0, 10, 10), 0, 0,
       SceneFrameRefusal::kForeignSurface},
      {"foreign destination", kFrame, kColour, foreign, R(0, 0, 10, 10), 0, 0,
       SceneFrameRefusal::kForeignSurface},
      {"inverted rect", kFrame, kColour, kColour, R(10, 0, 0, 10), 0, 0,
       SceneFrameRefusal::kInvertedRect},
      {"empty rect", kFrame, kColour, kColour, R(10, 10, 10, 20), 0, 0,
       SceneFrameRefusal::kEmptyRect},
      {"rect past the source", kFrame, kColour, kColour, R(0, 0, 1281, 10), 0,
       0, SceneFrameRefusal::kOutsideSurface},
      {"footprint past the destination", kFrame, kColour, kColour,
       R(0, 0, 100, 100), 1200, 0, SceneFrameRefusal::kOutsideSurface},
      {"collapses", kFrame, kColour, kColour, R(1, 0, 2, 1), 1, 0,
       SceneFrameRefusal::kCollapses},
      {"footprints 67 and 66 columns wide", kFrame, kColour, kColour,
       R(0, 0, 100, 100), 1, 1, SceneFrameRefusal::kFootprintsDiffer},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Both calls start from the seed in variables of their own, so a cause left unwritten by
    // either one shows up in the comparisons below.
    SceneFrameRefusal frame_why = kNeverStoredByD3D12Adapter;
    EXPECT_FALSE(PlanSceneFrameCopy(row.frame, row.source, row.dest, row.rect,
                                    row.dest_x, row.dest_y, &frame_why));
    SceneFrameRefusal why = kNeverStoredByD3D12Adapter;
    EXPECT_FALSE(PlanSceneFrameD3D12Copy(row.frame, row.source, row.dest,
                                         row.rect, row.dest_x, row.dest_y,
                                         &why));
    // Repeats the refusal with the cause left out, the way a caller interested only in the result
    // would call it.
    EXPECT_FALSE(PlanSceneFrameD3D12Copy(row.frame, row.source, row.dest,
                                         row.rect, row.dest_x, row.dest_y));
    EXPECT_EQ(why, frame_why) << Name(why) << " against " << Name(frame_why);
    // The table's cause is the fixed point: it fails if both functions change together, where the
    // check above would still pass.
    EXPECT_EQ(why, row.want) << Name(why);
  }
}

}  // namespace
}  // namespace scene_resolution

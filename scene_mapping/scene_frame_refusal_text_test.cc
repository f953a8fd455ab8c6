// SPDX-License-Identifier: MIT

#include <iterator>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "scene_mapping/scene_frame.h"

namespace scene_resolution {
namespace {

using Why = SceneFrameRefusal;

// What each cause's text says, byte for byte: what went wrong, then after
// ": " what to do. A renderer's log shows it; two texts swapped between
// causes, or advice given to the wrong cause, fail here.
TEST(SceneFrameRefusalText, SaysWhatWentWrongAndWhatToDo) {
  struct Row {
    Why cause;
    std::string_view problem;
    std::string_view advice;
  };
  const Row rows[] = {
      {Why::kInvalidFrame, "the frame is not a valid guest and host size pair",
       "give each of its sizes from 1 to 16384"},
      {Why::kGuestSizeOutOfRange, "a guest size is outside 1 to 16384",
       "give the surface's real guest size"},
      {Why::kHostSizeOutOfRange,
       "at the frame's ratio the surface gets no host pixel or more than "
       "16384 on an axis",
       "draw it in a frame of another ratio"},
      {Why::kForeignSurface, "the surface is not one of this frame",
       "make it with MapSceneFrameSurface() from the same frame"},
      {Why::kInvertedRect,
       "the rect is inverted (left > right or top > bottom)",
       "swap the crossed edges"},
      {Why::kEmptyRect, "the rect is empty", "skip the operation"},
      {Why::kOutsideSurface, "the rect reaches outside its surface",
       "clip it to the surface first"},
      {Why::kCollapses, "no host pixel centre lies inside it",
       "skip the operation, or widen it to cover one"},
      {Why::kFootprintsDiffer, "the host footprints differ in size",
       "blit instead"},
      {Why::kViewportNotFinite, "a viewport field is NaN or infinite",
       "give finite values"},
      {Why::kViewportEmpty,
       "the viewport's width is not above 0 or its height is 0",
       "skip the draw"},
      {Why::kViewportOutOfRange,
       "a depth bound leaves 0 to 1 or a host edge leaves the range floats "
       "hold exactly",
       "clamp the viewport first"},
      {Why::kNotWholePixels, "a source edge falls between host pixels",
       "draw instead, sampling at MapSceneFrameBlit()'s edges"},
      {Why::kNotInApi, "the graphics API cannot express this",
       "flip in the projection or give depth bounds inside 0 to 1"},
  };
  static_assert(std::size(rows) == 14, "one row per cause");
  for (const Row& row : rows) {
    const std::string want =
        std::string(row.problem) + ": " + std::string(row.advice);
    EXPECT_EQ(SceneFrameRefusalText(row.cause), want)
        << "cause " << static_cast<int>(row.cause);
  }
  // The rows name the causes in the enumeration's order, one each.
  for (int i = 0; i < static_cast<int>(std::size(rows)); ++i) {
    EXPECT_EQ(static_cast<int>(rows[i].cause), i);
  }
}

}  // namespace
}  // namespace scene_resolution

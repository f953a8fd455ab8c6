#include "scene_mapping/scene_frame.h"

#include <bit>
#include <cstdint>
#include <limits>
#include <optional>

#include <gtest/gtest.h>

#include "scene_mapping/scene_mapping.h"

namespace scene_resolution {
namespace {

constexpr SceneSurfaceMapping kFrame{1280, 720, 853, 480};
constexpr SceneFrameSurface kColour{1280, 720, 853, 480};
constexpr SceneFrameSurface kDepth{1280, 736, 853, 491};
constexpr SceneFrameSurface kHalf{640, 360, 426, 240};

ScenePixelRect R(std::int32_t left, std::int32_t top, std::int32_t right,
                 std::int32_t bottom) {
  return {.left = left, .top = top, .right = right, .bottom = bottom};
}

TEST(MapSceneFrameSurface, GivesEachSurfaceTheFramesRatio) {
  struct Row {
    const char* name;
    SceneSurfaceMapping frame;
    std::uint32_t guest_width;
    std::uint32_t guest_height;
    std::optional<SceneFrameSurface> want;
  };
  const Row rows[] = {
      {"colour", kFrame, 1280, 720, kColour},
      {"padded depth", kFrame, 1280, 736, kDepth},
      {"half size", kFrame, 640, 360, kHalf},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(
        MapSceneFrameSurface(row.frame, row.guest_width, row.guest_height),
        row.want);
  }
}

TEST(MapSceneFrameBlit, DownsamplesTheWholeColourTarget) {
  const std::optional<SceneFrameBlit> blit =
      MapSceneFrameBlit(kFrame, R(0, 0, 1280, 720), kFrame, R(0, 0, 640, 360));
  ASSERT_TRUE(blit.has_value());
  EXPECT_EQ(*blit, (SceneFrameBlit{.dest = R(0, 0, 426, 240),
                                   .source_left = 0.0f,
                                   .source_top = 0.0f,
                                   .source_right = 852.0f,
                                   .source_bottom = 480.0f}));
}

}  // namespace
}  // namespace scene_resolution

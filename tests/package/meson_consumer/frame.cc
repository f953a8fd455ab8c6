// SPDX-License-Identifier: MIT

// One frame's colour target and depth buffer, mapped through the installed
// library: both show guest row 700 on host row 467.

#include <cstdio>
#include <optional>

#include "scene_mapping/scene_frame.h"

int main() {
  using namespace scene_resolution;
  const SceneSurfaceMapping frame{1280, 720, 853, 480};
  const std::optional<SceneFrameSurface> colour =
      MapSceneFrameSurface(frame, 1280, 720);
  const std::optional<SceneFrameSurface> depth =
      MapSceneFrameSurface(frame, 1280, 736);
  if (!colour || !depth) return 1;
  // docs:begin frame-why
  SceneFrameRefusal why = SceneFrameRefusal::kInvalidFrame;
  const std::optional<ScenePixelRect> rows = MapSceneFrameScissor(
      frame, *depth, {.left = 0, .top = 700, .right = 1280, .bottom = 736},
      &why);
  if (!rows) {
    std::printf("refused: %.*s\n",
                static_cast<int>(SceneFrameRefusalText(why).size()),
                SceneFrameRefusalText(why).data());
    return 1;
  }
  // docs:end frame-why
  std::printf("depth %ux%u, rows %d to %d\n",
              static_cast<unsigned>(depth->host_width),
              static_cast<unsigned>(depth->host_height),
              static_cast<int>(rows->top), static_cast<int>(rows->bottom));
  return 0;
}

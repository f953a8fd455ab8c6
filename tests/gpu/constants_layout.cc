// SPDX-License-Identifier: MIT

// Prints the layout of SceneResolutionConstants as the C++ compiler laid it
// out, one "name value" pair a line, for comparison with the reflection of
// a compiled shader.

#include <cstddef>
#include <cstdio>

#include "scene_mapping/scene_resolution_constants.h"

int main() {
  using scene_resolution::SceneResolutionConstants;
  std::printf("block_size %zu\n", sizeof(SceneResolutionConstants));
  std::printf("pixel_scale_offset %zu\n",
              offsetof(SceneResolutionConstants, pixel_scale));
  std::printf("reserved_offset %zu\n",
              offsetof(SceneResolutionConstants, reserved));
  std::printf("grids_offset %zu\n",
              offsetof(SceneResolutionConstants, texture_grids));
  std::printf("grids_count %u\n",
              static_cast<unsigned>(scene_resolution::kSceneTextureGridCount));
  std::printf("grids_stride %zu\n",
              sizeof(SceneResolutionConstants::texture_grids[0]));
  std::printf("set %u\n", static_cast<unsigned>(
                              scene_resolution::kSceneResolutionRegisterSpace));
  std::printf("binding %u\n", static_cast<unsigned>(
                                  scene_resolution::kSceneResolutionRegister));
  return 0;
}

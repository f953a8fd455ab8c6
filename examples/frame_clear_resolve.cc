// SPDX-License-Identifier: MIT

// Clears and resolves of one frame through the frame layer: the guest draws
// a 1280 x 720 scene, the host renders it at 853 x 480, with the depth
// buffer the guest padded to 736 rows. The program prints the host rects a
// renderer would clear and the resolve it would record, and the reason for
// a clear it skips.
//
// Build: link SceneResolution::scene_mapping.

#include <cstdio>
#include <optional>
#include <string_view>

#include "scene_mapping/scene_frame.h"
#include "scene_mapping/scene_mapping.h"

namespace {

namespace sr = scene_resolution;
using scene_resolution::SceneFrameRefusal;
using scene_resolution::SceneFrameSurface;
using scene_resolution::ScenePixelRect;
using scene_resolution::SceneSurfaceMapping;

void PrintRect(const char* what, const ScenePixelRect& r) {
  std::printf("%s {%d, %d, %d, %d}\n", what, r.left, r.top, r.right, r.bottom);
}

// Clears `guest_rect` of `surface`, or says why there is nothing to clear.
void Clear(const SceneSurfaceMapping& frame, const SceneFrameSurface& surface,
           const ScenePixelRect& guest_rect) {
  // docs:begin frame-clear
  // The host rect a clear of the guest rect writes: exactly the pixels a
  // draw under the same guest scissor covers. An empty one is refused
  // (kCollapses): skip the clear.
  SceneFrameRefusal why{};
  const std::optional<ScenePixelRect> clear =
      sr::MapSceneFrameClearRect(frame, surface, guest_rect, &why);
  if (!clear) {
    const std::string_view text = sr::SceneFrameRefusalText(why);
    std::printf("clear skipped: %.*s\n", static_cast<int>(text.size()),
                text.data());
    return;
  }
  // docs:end frame-clear
  PrintRect("clear", *clear);
}

}  // namespace

int main() {
  const SceneSurfaceMapping frame{1280, 720, 853, 480};
  const std::optional<SceneFrameSurface> colour =
      sr::MapSceneFrameSurface(frame, 1280, 720);  // 853 x 480
  const std::optional<SceneFrameSurface> padded =
      sr::MapSceneFrameSurface(frame, 1280, 736);  // 853 x 491
  if (!colour || !padded) return 1;

  // A rect of odd edges on the colour target, the padding rows of the depth
  // buffer, and a rect between two host rows.
  Clear(frame, *colour, {3, 5, 1277, 719});
  Clear(frame, *padded, {0, 720, 1280, 736});
  Clear(frame, *colour, {0, 1, 1280, 2});

  // docs:begin frame-resolve
  // The multisampled colour target's rows 600 to 690, columns 30 to 330,
  // resolved into the padded target 6 columns right and 6 rows down: the
  // copy plan's rule, one host pixel to one.
  SceneFrameRefusal why{};
  const std::optional<sr::ScenePixelCopyPlan> resolve =
      sr::PlanSceneFrameResolve(frame, *colour, *padded, {30, 600, 330, 690},
                                36, 606, &why);
  // docs:end frame-resolve
  if (!resolve) return 1;
  PrintRect("resolve", resolve->source);
  std::printf("  to (%d, %d)\n", resolve->dest_x, resolve->dest_y);
  return 0;
}

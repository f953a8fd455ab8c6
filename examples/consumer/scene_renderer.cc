// Sets up one frame of a scene drawn at 853 x 480 for a game that renders
// at 1280 x 720: the scissor rects, the viewport and the copies the game
// asks for, taken from guest to host pixels, and the SrSceneResolution
// constant buffer of the patched shaders with a descriptor index that makes
// their helper answer a guest grid.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>

#include "scene_mapping/scene_mapping.h"
#include "scene_mapping/scene_resolution_constants.h"

namespace scene_resolution {
namespace {

constexpr SceneSurfaceMapping kScene = {1280, 720, 853, 480};

void PrintRect(const ScenePixelRect& rect) {
  std::printf("{%d, %d, %d, %d}", static_cast<int>(rect.left),
              static_cast<int>(rect.top), static_cast<int>(rect.right),
              static_cast<int>(rect.bottom));
}

void PrintViewport(const SceneViewport& viewport) {
  std::printf("{%.9g, %.9g, %.9g, %.9g}", static_cast<double>(viewport.x),
              static_cast<double>(viewport.y),
              static_cast<double>(viewport.width),
              static_cast<double>(viewport.height));
}

void Scissor(const ScenePixelRect& guest) {
  std::printf("scissor ");
  PrintRect(guest);
  std::printf(" -> ");
  const std::optional<ScenePixelRect> host = MapScenePixelRect(kScene, guest);
  if (host.has_value()) {
    PrintRect(*host);
  } else {
    std::printf("refused");
  }
  std::printf("\n");
}

void Viewport(const SceneViewport& guest) {
  std::printf("viewport ");
  PrintViewport(guest);
  std::printf(" -> ");
  const std::optional<SceneViewport> host =
      MapScenePixelViewport(kScene, guest);
  if (host.has_value()) {
    PrintViewport(*host);
  } else {
    std::printf("refused");
  }
  std::printf("\n");
}

void Copy(const ScenePixelRect& source, std::int32_t dest_x,
          std::int32_t dest_y) {
  std::printf("copy ");
  PrintRect(source);
  std::printf(" to (%d, %d) -> ", static_cast<int>(dest_x),
              static_cast<int>(dest_y));
  const std::optional<ScenePixelCopyPlan> plan =
      PlanScenePixelCopy(kScene, kScene, source, dest_x, dest_y);
  if (plan.has_value()) {
    PrintRect(plan->source);
    std::printf(" to (%d, %d)\n", static_cast<int>(plan->dest_x),
                static_cast<int>(plan->dest_y));
  } else {
    std::printf("refused\n");
  }
}

// A guest draw: its scissor with PixelCenter edges and its viewport snapped
// to the same host edges, so that neighbouring draws share every host pixel
// edge and each host pixel goes to the guest pixel that owns its centre.
void Draw(const ScenePixelRect& guest) {
  std::printf("draw ");
  PrintRect(guest);
  std::printf(" -> ");
  const std::optional<ScenePixelRect> scissor =
      MapScenePixelRect(kScene, guest, SceneEdgeRounding::PixelCenter);
  const std::optional<SceneViewport> viewport = MapScenePixelViewportSnapped(
      kScene, {static_cast<float>(guest.left), static_cast<float>(guest.top),
               static_cast<float>(guest.right - guest.left),
               static_cast<float>(guest.bottom - guest.top), 0.0f, 1.0f});
  if (scissor.has_value() && viewport.has_value()) {
    std::printf("scissor ");
    PrintRect(*scissor);
    std::printf(", viewport ");
    PrintViewport(*viewport);
    std::printf("\n");
  } else {
    std::printf("refused\n");
  }
}

// The buffer at set 4, binding 6 (register b6, space4). Grid 0 is the guest
// size of the half-resolution bloom target, which the host also draws at
// scene resolution, so its own size would mislead the shader.
void SceneConstants() {
  std::optional<SceneResolutionConstants> constants =
      MakeSceneResolutionConstants(kScene);
  if (constants.has_value())
    constants = SetSceneTextureGrid(*constants, 0, 640, 360);
  if (!constants.has_value()) {
    std::printf("constants refused\n");
    return;
  }
  // Stands for the mapped memory of the uniform buffer.
  unsigned char uniform_buffer[sizeof(SceneResolutionConstants)];
  std::memcpy(uniform_buffer, &*constants, sizeof(uniform_buffer));
  std::printf("constants %u bytes: pixel scale {%.9g, %.9g}, grid 0 {%u, %u}\n",
              static_cast<unsigned>(sizeof(uniform_buffer)),
              static_cast<double>(constants->pixel_scale[0]),
              static_cast<double>(constants->pixel_scale[1]),
              static_cast<unsigned>(constants->texture_grids[0][0]),
              static_cast<unsigned>(constants->texture_grids[0][1]));

  // The bloom texture's descriptor index, marked to read grid 0.
  const std::uint32_t bloom_descriptor = 37;
  const std::optional<std::uint32_t> index =
      MakeSceneTextureGridIndex(bloom_descriptor, 0);
  std::printf("descriptor %u with grid 0 -> ",
              static_cast<unsigned>(bloom_descriptor));
  if (index.has_value()) {
    std::printf("0x%08x\n", static_cast<unsigned>(*index));
  } else {
    std::printf("refused\n");
  }
}

void SetUpFrame() {
  std::printf("guest %ux%u on host %ux%u\n",
              static_cast<unsigned>(kScene.guest_width),
              static_cast<unsigned>(kScene.guest_height),
              static_cast<unsigned>(kScene.host_width),
              static_cast<unsigned>(kScene.host_height));
  Scissor({.left = 0, .top = 0, .right = 1280, .bottom = 720});
  Scissor({.left = -100, .top = -50, .right = 1400, .bottom = 800});
  // One guest column that falls between two host pixel edges.
  Scissor({.left = 1, .top = 0, .right = 2, .bottom = 720});
  Viewport({100.0f, 50.0f, 640.0f, 360.0f, 0.125f, 0.875f});
  // A quarter-size copy that lands one-to-one on the host, and one whose
  // footprint would need stretching there.
  Copy({.left = 0, .top = 0, .right = 320, .bottom = 180}, 640, 360);
  Copy({.left = 0, .top = 0, .right = 2, .bottom = 2}, 2, 2);
  // The two halves of a split at guest column 640 (host 426.5).
  Draw({.left = 0, .top = 0, .right = 640, .bottom = 720});
  Draw({.left = 640, .top = 0, .right = 1280, .bottom = 720});
  SceneConstants();
}

}  // namespace
}  // namespace scene_resolution

int main() {
  scene_resolution::SetUpFrame();
  return 0;
}

// SPDX-License-Identifier: MIT

// Sets up one frame of a scene drawn at 853 x 480 for a game that renders
// at 1280 x 720. The frame has three surfaces: the colour target, a depth
// buffer the game padded to 736 rows, and a half-size bloom target. Every
// one of them maps its guest pixels at the frame's ratio, so a guest edge
// lands on the same host edge in all three: the scissors, viewports, copies
// and blits the game asks for, taken from guest to host pixels, and the
// SrSceneResolution constant buffer of the patched shaders (one per frame)
// with a descriptor index that makes their helper answer a guest grid.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>

#include "scene_mapping/scene_frame.h"
#include "scene_mapping/scene_mapping.h"
#include "scene_mapping/scene_resolution_constants.h"

namespace scene_resolution {
namespace {

constexpr SceneSurfaceMapping kFrame = {1280, 720, 853, 480};

struct Surface {
  const char* name;
  SceneFrameSurface size;
};

void PrintRect(const ScenePixelRect& rect) {
  std::printf("{%d, %d, %d, %d}", static_cast<int>(rect.left),
              static_cast<int>(rect.top), static_cast<int>(rect.right),
              static_cast<int>(rect.bottom));
}

void PrintViewport(const SceneViewport& viewport) {
  std::printf("{%.9g, %.9g, %.9g, %.9g, depth %.9g to %.9g}",
              static_cast<double>(viewport.x), static_cast<double>(viewport.y),
              static_cast<double>(viewport.width),
              static_cast<double>(viewport.height),
              static_cast<double>(viewport.min_depth),
              static_cast<double>(viewport.max_depth));
}

std::optional<Surface> MakeSurface(const char* name, std::uint32_t width,
                                   std::uint32_t height) {
  const std::optional<SceneFrameSurface> size =
      MapSceneFrameSurface(kFrame, width, height);
  std::printf("surface %s %ux%u -> ", name, static_cast<unsigned>(width),
              static_cast<unsigned>(height));
  if (!size.has_value()) {
    std::printf("refused\n");
    return std::nullopt;
  }
  std::printf("%ux%u\n", static_cast<unsigned>(size->host_width),
              static_cast<unsigned>(size->host_height));
  return Surface{name, *size};
}

// docs:begin frame-scissor
// An empty host scissor is not an error: the draw covers no host pixel.
void Scissor(const Surface& surface, const ScenePixelRect& guest) {
  std::printf("scissor %s ", surface.name);
  PrintRect(guest);
  std::printf(" -> ");
  const std::optional<ScenePixelRect> host =
      MapSceneFrameScissor(kFrame, surface.size, guest);
  if (!host.has_value()) {
    std::printf("refused\n");
    return;
  }
  PrintRect(*host);
  const bool empty = host->left == host->right || host->top == host->bottom;
  std::printf(empty ? ", draw nothing\n" : "\n");
}
// docs:end frame-scissor

void Viewport(const SceneViewport& guest) {
  std::printf("viewport ");
  PrintViewport(guest);
  std::printf(" -> ");
  const std::optional<SceneViewport> host =
      MapSceneFrameViewport(kFrame, guest);
  if (host.has_value()) {
    PrintViewport(*host);
  } else {
    std::printf("refused");
  }
  std::printf("\n");
}

// A guest draw: its scissor and its viewport land on the same host edges,
// so neighbouring draws share every host pixel edge and each host pixel
// goes to the guest pixel that owns its centre.
void Draw(const Surface& surface, const ScenePixelRect& guest) {
  std::printf("draw %s ", surface.name);
  PrintRect(guest);
  std::printf(" -> ");
  const std::optional<ScenePixelRect> scissor =
      MapSceneFrameScissor(kFrame, surface.size, guest);
  const std::optional<SceneViewport> viewport = MapSceneFrameViewport(
      kFrame, {static_cast<float>(guest.left), static_cast<float>(guest.top),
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

// docs:begin frame-copy
void Copy(const Surface& source, const Surface& dest,
          const ScenePixelRect& rect, std::int32_t dest_x,
          std::int32_t dest_y) {
  std::printf("copy %s ", source.name);
  PrintRect(rect);
  std::printf(" to %s (%d, %d) -> ", dest.name, static_cast<int>(dest_x),
              static_cast<int>(dest_y));
  const std::optional<ScenePixelCopyPlan> plan =
      PlanSceneFrameCopy(kFrame, source.size, dest.size, rect, dest_x, dest_y);
  if (plan.has_value()) {
    PrintRect(plan->source);
    std::printf(" to (%d, %d)\n", static_cast<int>(plan->dest_x),
                static_cast<int>(plan->dest_y));
  } else {
    std::printf("refused\n");
  }
}
// docs:end frame-copy

// docs:begin frame-blit
// The blit samples the source between the returned positions, linearly
// across the destination's host rect.
void Blit(const Surface& source, const ScenePixelRect& source_rect,
          const Surface& dest, const ScenePixelRect& dest_rect) {
  std::printf("blit %s ", source.name);
  PrintRect(source_rect);
  std::printf(" onto %s ", dest.name);
  PrintRect(dest_rect);
  std::printf(" -> ");
  const std::optional<SceneFrameBlit> blit = MapSceneFrameBlit(
      kFrame, source.size, source_rect, kFrame, dest.size, dest_rect);
  if (!blit.has_value()) {
    std::printf("refused\n");
    return;
  }
  PrintRect(blit->dest);
  std::printf(" from {%.9g, %.9g, %.9g, %.9g}\n",
              static_cast<double>(blit->source_left),
              static_cast<double>(blit->source_top),
              static_cast<double>(blit->source_right),
              static_cast<double>(blit->source_bottom));
}
// docs:end frame-blit

// docs:begin frame-constants
// The buffer at set 4, binding 6 (register b6, space4), one for the frame.
// Grid 0 is the guest size of the bloom target, whose host size would
// mislead the shader.
void SceneConstants(const Surface& bloom) {
  std::optional<SceneResolutionConstants> constants =
      MakeSceneResolutionConstants(kFrame);
  if (constants.has_value()) {
    constants = SetSceneTextureGrid(*constants, 0, bloom.size.guest_width,
                                    bloom.size.guest_height);
  }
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
// docs:end frame-constants

bool SetUpFrame() {
  std::printf("frame %ux%u on host %ux%u\n",
              static_cast<unsigned>(kFrame.guest_width),
              static_cast<unsigned>(kFrame.guest_height),
              static_cast<unsigned>(kFrame.host_width),
              static_cast<unsigned>(kFrame.host_height));
  const std::optional<Surface> colour = MakeSurface("colour", 1280, 720);
  const std::optional<Surface> depth = MakeSurface("depth", 1280, 736);
  const std::optional<Surface> bloom = MakeSurface("bloom", 640, 360);
  if (!colour || !depth || !bloom) {
    return false;
  }
  // docs:begin frame-requests
  Scissor(*colour, {.left = 0, .top = 0, .right = 1280, .bottom = 720});
  // Clamped to the surface.
  Scissor(*colour, {.left = -100, .top = -50, .right = 1400, .bottom = 800});
  // One guest column that falls between two host pixel edges.
  Scissor(*colour, {.left = 1, .top = 0, .right = 2, .bottom = 720});
  // The padding rows exist only in the depth buffer.
  Scissor(*depth, {.left = 0, .top = 700, .right = 1280, .bottom = 736});
  Scissor(*colour, {.left = 0, .top = 700, .right = 1280, .bottom = 736});
  // The two halves of a split at guest column 640 (host 426.5).
  Draw(*colour, {.left = 0, .top = 0, .right = 640, .bottom = 720});
  Draw(*colour, {.left = 640, .top = 0, .right = 1280, .bottom = 720});
  Viewport({100.0f, 50.0f, 640.0f, 360.0f, 0.125f, 0.875f});
  // Flipped upside down, and with reversed depth.
  Viewport({0.0f, 736.0f, 1280.0f, -736.0f, 0.0f, 1.0f});
  Viewport({0.0f, 0.0f, 1280.0f, 720.0f, 1.0f, 0.0f});
  // Depth rows copied into the colour target at the same place, the
  // padding rows within the depth buffer, and a footprint that would need
  // stretching on the host.
  Copy(*depth, *colour, {.left = 0, .top = 700, .right = 1280, .bottom = 720},
       0, 700);
  Copy(*depth, *depth, {.left = 0, .top = 720, .right = 1280, .bottom = 736}, 0,
       0);
  Copy(*colour, *colour, {.left = 0, .top = 0, .right = 2, .bottom = 2}, 2, 2);
  // Bloom: a 2:1 downsample of the colour target and the way back.
  Blit(*colour, {.left = 0, .top = 0, .right = 1280, .bottom = 720}, *bloom,
       {.left = 0, .top = 0, .right = 640, .bottom = 360});
  Blit(*bloom, {.left = 0, .top = 0, .right = 640, .bottom = 360}, *colour,
       {.left = 0, .top = 0, .right = 1280, .bottom = 720});
  SceneConstants(*bloom);
  // docs:end frame-requests
  return true;
}

}  // namespace
}  // namespace scene_resolution

int main() { return scene_resolution::SetUpFrame() ? 0 : 1; }

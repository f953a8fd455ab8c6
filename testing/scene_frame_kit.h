// SPDX-License-Identifier: MIT

// What the frame layer's tests share, header-only and free of any test
// framework, so that the GPU and D3D12 runtime tests can include it without
// linking anything: the frame of their tables and its surfaces, the
// sentinels that tell an untouched `why`, the guest pixel that owns a host
// pixel, and the requests a one-to-one copy refuses.

#ifndef TESTING_SCENE_FRAME_KIT_H_
#define TESTING_SCENE_FRAME_KIT_H_

#include <cstdint>
#include <vector>

#include "scene_mapping/scene_frame.h"
#include "scene_mapping/scene_mapping.h"
#include "testing/mapping_records.h"

namespace scene_resolution::test {

// The frame of the tables: 1280 x 720 drawn at 853 x 480, ratio 2/3; its
// colour target, the depth buffer the guest padded to 736 rows (490.67 host
// rows, rounded to 491) and a half-size bloom target.
inline constexpr SceneSurfaceMapping kFrame{1280, 720, 853, 480};
inline constexpr SceneFrameSurface kColour{1280, 720, 853, 480};
inline constexpr SceneFrameSurface kDepth{1280, 736, 853, 491};
inline constexpr SceneFrameSurface kHalf{640, 360, 426, 240};

// Causes a `why` starts with, to see whether a call wrote it: one that the
// code under test never stores, so that still holding it means untouched.
// No frame function stores kNotInApi, which only the D3D12 adapter gives.
inline constexpr SceneFrameRefusal kNeverStoredByFrameFunctions =
    SceneFrameRefusal::kNotInApi;
// The Vulkan adapter's viewports, scissors, copies and blits add
// kNotWholePixels and kOutsideSurface, never kNotInApi.
inline constexpr SceneFrameRefusal kNeverStoredByVulkanDrawsAndCopies =
    SceneFrameRefusal::kNotInApi;
// The D3D12 adapter adds kNotInApi, never kNotWholePixels.
inline constexpr SceneFrameRefusal kNeverStoredByD3D12Adapter =
    SceneFrameRefusal::kNotWholePixels;
// Clears and resolves, in the core and in both adapters, never store
// kNotWholePixels: they move whole host pixels (the Vulkan clear adds
// kNotInApi).
inline constexpr SceneFrameRefusal kNeverStoredByClearsAndResolves =
    SceneFrameRefusal::kNotWholePixels;

// GuestPixelOwningHostPixel()
//
// The guest pixel whose span holds the centre of host pixel `host_pixel`,
// on one axis of a frame at host_size / guest_size, by exact arithmetic:
// floor((2 host_pixel + 1) guest_size / (2 host_size)). Needs
// 0 <= host_pixel < 2^40 and a host size above 0.
constexpr std::int64_t GuestPixelOwningHostPixel(std::int64_t host_pixel,
                                                 std::uint32_t host_size,
                                                 std::uint32_t guest_size) {
  return (2 * host_pixel + 1) * std::int64_t{guest_size} /
         (2 * std::int64_t{host_size});
}

// One request a one-to-one copy of kFrame refuses, and the cause it stores.
struct OneToOneRefusal {
  const char* name;
  SceneSurfaceMapping frame;
  SceneFrameSurface source;
  SceneFrameSurface dest;
  ScenePixelRect rect;
  std::int32_t dest_x;
  std::int32_t dest_y;
  SceneFrameRefusal want;
};

// OneToOneRefusals()
//
// One request for each cause that PlanSceneFrameCopy() and so
// PlanSceneFrameResolve() give, each of which has that cause alone: the
// table by which an adapter of either shows that it passes the frame
// function's refusal on.
inline std::vector<OneToOneRefusal> OneToOneRefusals() {
  constexpr SceneSurfaceMapping kInvalid{1280, 720, 0, 480};
  // A surface of a frame one host column wider.
  constexpr SceneFrameSurface kForeign{1280, 720, 854, 480};
  using Why = SceneFrameRefusal;
  return {
      {"invalid frame", kInvalid, kColour, kColour, R(0, 0, 10, 10), 0, 0,
       Why::kInvalidFrame},
      {"foreign source", kFrame, kForeign, kColour, R(0, 0, 10, 10), 0, 0,
       Why::kForeignSurface},
      {"foreign destination", kFrame, kColour, kForeign, R(0, 0, 10, 10), 0, 0,
       Why::kForeignSurface},
      {"inverted rect", kFrame, kColour, kColour, R(10, 0, 0, 10), 0, 0,
       Why::kInvertedRect},
      {"empty rect", kFrame, kColour, kColour, R(10, 10, 10, 20), 0, 0,
       Why::kEmptyRect},
      {"rect past the source's columns", kFrame, kColour, kColour,
       R(0, 0, 1281, 10), 0, 0, Why::kOutsideSurface},
      {"rect past the source's rows", kFrame, kColour, kColour,
       R(0, 0, 10, 721), 0, 0, Why::kOutsideSurface},
      {"footprint past the destination's columns", kFrame, kColour, kColour,
       R(0, 0, 100, 100), 1200, 0, Why::kOutsideSurface},
      {"footprint past the destination's rows", kFrame, kDepth, kColour,
       R(0, 0, 10, 100), 0, 700, Why::kOutsideSurface},
      {"collapses on both axes", kFrame, kColour, kColour, R(1, 1, 2, 2), 1, 1,
       Why::kCollapses},
      {"collapses on columns", kFrame, kColour, kColour, R(1, 0, 2, 1), 1, 0,
       Why::kCollapses},
      {"footprints 67 and 66 columns wide", kFrame, kColour, kColour,
       R(0, 0, 100, 100), 1, 1, Why::kFootprintsDiffer},
  };
}

}  // namespace scene_resolution::test

#endif  // TESTING_SCENE_FRAME_KIT_H_

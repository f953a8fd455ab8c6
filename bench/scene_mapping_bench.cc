// SPDX-License-Identifier: MIT

// Time per call of the scene pixel mappings on a realistic mix of inputs,
// beside a naive float-scaled rect mapping of the kind this library
// replaces, and of the frame layer on the same inputs: PlanSceneFrameCopy()
// plans the very requests PlanScenePixelCopy() does, its goal at most 1.2
// times the time. Inputs are generated once, before timing, and walked in
// a ring.

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>

#include <benchmark/benchmark.h>

#include "scene_mapping/scene_frame.h"
#include "scene_mapping/scene_mapping.h"
#include "testing/random.h"

namespace scene_resolution {
namespace {

constexpr std::size_t kInputs = 4096;  // a power of two, walked by masking

// Calls call(i) once per iteration, for i walking through the kInputs inputs
// and round again, and reports each call as one item processed.
template <typename Call>
void RunOverInputs(benchmark::State& state, Call call) {
  std::size_t i = 0;
  for (auto _ : state) {
    call(i);
    i = (i + 1) & (kInputs - 1);
  }
  state.SetItemsProcessed(state.iterations());
}

// Deterministic inputs, the same in every run.
constexpr std::uint64_t kSeed = 0x5ce7e;
using test::Random;

// Scene-resolution pairs a renderer meets, the 1280x720 on 853x480 case
// most often.
constexpr SceneSurfaceMapping kMappings[] = {
    {1280, 720, 853, 480},   {1280, 720, 853, 480},   {1280, 720, 853, 480},
    {1920, 1080, 1280, 720}, {1079, 607, 1920, 1080}, {1280, 720, 1280, 720},
    {640, 360, 1280, 720},   {3840, 2160, 2560, 1440}};

const SceneSurfaceMapping& PickMapping(Random& random) {
  return kMappings[random.Next() % std::size(kMappings)];
}

std::int32_t Dim(std::uint32_t size) { return static_cast<std::int32_t>(size); }

// A rect inside the guest surface, a fifth of them a few pixels wide.
ScenePixelRect PickRect(Random& random, const SceneSurfaceMapping& m) {
  const bool thin = random.Next() % 5 == 0;
  const std::int32_t width =
      thin ? random.Coordinate(1, 4) : random.Coordinate(1, Dim(m.guest_width));
  const std::int32_t height = thin ? random.Coordinate(1, 4)
                                   : random.Coordinate(1, Dim(m.guest_height));
  const std::int32_t left = random.Coordinate(0, Dim(m.guest_width) - width);
  const std::int32_t top = random.Coordinate(0, Dim(m.guest_height) - height);
  return {
      .left = left, .top = top, .right = left + width, .bottom = top + height};
}

SceneEdgeRounding PickRounding(Random& random) {
  const std::uint64_t pick = random.Next() % 8;
  return pick == 0   ? SceneEdgeRounding::Floor
         : pick == 1 ? SceneEdgeRounding::Ceil
                     : SceneEdgeRounding::Nearest;
}

struct EdgeInput {
  std::int32_t value;
  std::uint32_t from_size;
  std::uint32_t to_size;
  SceneEdgeRounding rounding;
};

struct RectInput {
  SceneSurfaceMapping mapping;
  ScenePixelRect rect;
  SceneEdgeRounding rounding;
};

struct ViewportInput {
  SceneSurfaceMapping mapping;
  SceneViewport viewport;
};

struct CopyInput {
  SceneSurfaceMapping mapping;
  ScenePixelRect rect;
  std::int32_t dest_x;
  std::int32_t dest_y;
};

const std::array<EdgeInput, kInputs>& EdgeInputs() {
  static const auto inputs = [] {
    Random random(kSeed);
    std::array<EdgeInput, kInputs> out{};
    for (EdgeInput& in : out) {
      const SceneSurfaceMapping& m = PickMapping(random);
      const bool horizontal = random.Next() % 2 == 0;
      in.from_size = horizontal ? m.guest_width : m.guest_height;
      in.to_size = horizontal ? m.host_width : m.host_height;
      in.value =
          random.Coordinate(-Dim(in.from_size) / 4, Dim(in.from_size) * 5 / 4);
      in.rounding = PickRounding(random);
    }
    return out;
  }();
  return inputs;
}

const std::array<RectInput, kInputs>& RectInputs() {
  static const auto inputs = [] {
    Random random(kSeed);
    std::array<RectInput, kInputs> out{};
    for (RectInput& in : out) {
      in.mapping = PickMapping(random);
      in.rect = PickRect(random, in.mapping);
      in.rounding = SceneEdgeRounding::Nearest;
    }
    return out;
  }();
  return inputs;
}

const std::array<ViewportInput, kInputs>& ViewportInputs() {
  static const auto inputs = [] {
    Random random(kSeed);
    std::array<ViewportInput, kInputs> out{};
    for (ViewportInput& in : out) {
      in.mapping = PickMapping(random);
      const auto w = static_cast<float>(in.mapping.guest_width);
      const auto h = static_cast<float>(in.mapping.guest_height);
      if (random.Next() % 2 == 0) {
        in.viewport = {0.0f, 0.0f, w, h, 0.0f, 1.0f};  // the whole surface
      } else {
        const ScenePixelRect r = PickRect(random, in.mapping);
        in.viewport = {static_cast<float>(r.left),
                       static_cast<float>(r.top),
                       static_cast<float>(r.right - r.left),
                       static_cast<float>(r.bottom - r.top),
                       0.25f,
                       0.75f};
      }
    }
    return out;
  }();
  return inputs;
}

// Copies within one surface, half of them on whole host steps so that the
// footprints match and a plan comes back.
const std::array<CopyInput, kInputs>& CopyInputs() {
  static const auto inputs = [] {
    Random random(kSeed);
    std::array<CopyInput, kInputs> out{};
    for (CopyInput& in : out) {
      in.mapping = PickMapping(random);
      in.rect = PickRect(random, in.mapping);
      const std::int32_t width = in.rect.right - in.rect.left;
      const std::int32_t height = in.rect.bottom - in.rect.top;
      in.dest_x = random.Coordinate(0, Dim(in.mapping.guest_width) - width);
      in.dest_y = random.Coordinate(0, Dim(in.mapping.guest_height) - height);
      if (random.Next() % 2 == 0) {
        in.rect = {.left = 0, .top = 0, .right = width, .bottom = height};
        in.dest_x = 0;
        in.dest_y = 0;
      }
    }
    return out;
  }();
  return inputs;
}

// What a renderer without exact mapping does: one float scale per axis,
// each edge scaled and rounded to the nearest integer. Same refusals as
// MapScenePixelRect, nearest rounding only.
std::optional<ScenePixelRect> NaiveFloatRect(const SceneSurfaceMapping& m,
                                             const ScenePixelRect& r) {
  if (!ValidSceneSurfaceMapping(m) || r.left >= r.right || r.top >= r.bottom) {
    return std::nullopt;
  }
  const float scale_x =
      static_cast<float>(m.host_width) / static_cast<float>(m.guest_width);
  const float scale_y =
      static_cast<float>(m.host_height) / static_cast<float>(m.guest_height);
  const auto scale = [](std::int32_t edge, float s) {
    return static_cast<std::int32_t>(std::lround(static_cast<float>(edge) * s));
  };
  const ScenePixelRect out{.left = scale(r.left, scale_x),
                           .top = scale(r.top, scale_y),
                           .right = scale(r.right, scale_x),
                           .bottom = scale(r.bottom, scale_y)};
  if (out.left >= out.right || out.top >= out.bottom) {
    return std::nullopt;
  }
  return out;
}

// Called through a pointer the optimiser cannot see through, so the naive
// mapping is an opaque call like the library's, not inlined into the loop.
std::optional<ScenePixelRect> (*volatile naive_float_rect)(
    const SceneSurfaceMapping&, const ScenePixelRect&) = &NaiveFloatRect;

void BM_MapScenePixelEdge(benchmark::State& state) {
  const auto& inputs = EdgeInputs();
  RunOverInputs(state, [&](std::size_t i) {
    const EdgeInput& in = inputs[i];
    benchmark::DoNotOptimize(
        MapScenePixelEdge(in.value, in.from_size, in.to_size, in.rounding));
  });
}
BENCHMARK(BM_MapScenePixelEdge);

void BM_MapScenePixelRect(benchmark::State& state) {
  const auto& inputs = RectInputs();
  RunOverInputs(state, [&](std::size_t i) {
    const RectInput& in = inputs[i];
    benchmark::DoNotOptimize(
        MapScenePixelRect(in.mapping, in.rect, in.rounding));
  });
}
BENCHMARK(BM_MapScenePixelRect);

void BM_NaiveFloatRect(benchmark::State& state) {
  const auto& inputs = RectInputs();
  RunOverInputs(state, [&](std::size_t i) {
    const RectInput& in = inputs[i];
    benchmark::DoNotOptimize(naive_float_rect(in.mapping, in.rect));
  });
}
BENCHMARK(BM_NaiveFloatRect);

// The two viewport mappings on the same inputs.
template <std::optional<SceneViewport> (*kMap)(const SceneSurfaceMapping&,
                                               SceneViewport)>
void BM_Viewport(benchmark::State& state) {
  const auto& inputs = ViewportInputs();
  RunOverInputs(state, [&](std::size_t i) {
    const ViewportInput& in = inputs[i];
    benchmark::DoNotOptimize(kMap(in.mapping, in.viewport));
  });
}
BENCHMARK(BM_Viewport<&MapScenePixelViewport>)
    ->Name("BM_MapScenePixelViewport");
BENCHMARK(BM_Viewport<&MapScenePixelViewportSnapped>)
    ->Name("BM_MapScenePixelViewportSnapped");

// The rect mapping (MapSceneRectEdges()) and the copy plan's edges
// (PlanSceneCopyEdges()) are always inlined: as calls of their own they
// made this benchmark about a tenth slower, and BM_PlanSceneFrameCopy too.
void BM_PlanScenePixelCopy(benchmark::State& state) {
  const auto& inputs = CopyInputs();
  std::int64_t planned = 0;
  RunOverInputs(state, [&](std::size_t i) {
    const CopyInput& in = inputs[i];
    const auto plan = PlanScenePixelCopy(in.mapping, in.mapping, in.rect,
                                         in.dest_x, in.dest_y);
    benchmark::DoNotOptimize(plan);
    planned += plan.has_value() ? 1 : 0;
  });
  state.counters["planned"] = benchmark::Counter(
      static_cast<double>(planned), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PlanScenePixelCopy);

// The frame layer. Each input's mapping is the frame; its surface is the
// whole guest surface of that mapping, so PlanSceneFrameCopy() gets the
// requests PlanScenePixelCopy() gets above.
SceneFrameSurface SurfaceOf(const SceneSurfaceMapping& frame,
                            std::uint32_t guest_width,
                            std::uint32_t guest_height) {
  return MapSceneFrameSurface(frame, guest_width, guest_height)
      .value_or(SceneFrameSurface{});
}

const std::array<SceneFrameSurface, kInputs>& CopySurfaces() {
  static const auto surfaces = [] {
    std::array<SceneFrameSurface, kInputs> out{};
    for (std::size_t i = 0; i < kInputs; ++i) {
      const SceneSurfaceMapping& m = CopyInputs()[i].mapping;
      out[i] = SurfaceOf(m, m.guest_width, m.guest_height);
    }
    return out;
  }();
  return surfaces;
}

// PlanSceneFrameCopy() and MapSceneFrameSurface() test the frame's sizes
// inline (SceneMappingInRange()): a call to ValidSceneSurfaceMapping() cost
// this benchmark and BM_MapSceneFrameSurface a tenth each once the
// refusal's cause had to be kept.
void BM_PlanSceneFrameCopy(benchmark::State& state) {
  const auto& inputs = CopyInputs();
  const auto& surfaces = CopySurfaces();
  std::int64_t planned = 0;
  RunOverInputs(state, [&](std::size_t i) {
    const CopyInput& in = inputs[i];
    const auto plan = PlanSceneFrameCopy(in.mapping, surfaces[i], surfaces[i],
                                         in.rect, in.dest_x, in.dest_y);
    benchmark::DoNotOptimize(plan);
    planned += plan.has_value() ? 1 : 0;
  });
  state.counters["planned"] = benchmark::Counter(
      static_cast<double>(planned), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PlanSceneFrameCopy);

// The copy inputs as resolves: the copy plan through one more call.
void BM_PlanSceneFrameResolve(benchmark::State& state) {
  const auto& inputs = CopyInputs();
  const auto& surfaces = CopySurfaces();
  RunOverInputs(state, [&](std::size_t i) {
    const CopyInput& in = inputs[i];
    benchmark::DoNotOptimize(PlanSceneFrameResolve(
        in.mapping, surfaces[i], surfaces[i], in.rect, in.dest_x, in.dest_y));
  });
}
BENCHMARK(BM_PlanSceneFrameResolve);

// A colour target beside a padded depth buffer of 16 more rows: copies
// between them at the same place.
void BM_PlanSceneFrameCopyToPadded(benchmark::State& state) {
  static const auto padded = [] {
    std::array<SceneFrameSurface, kInputs> out{};
    for (std::size_t i = 0; i < kInputs; ++i) {
      const SceneSurfaceMapping& m = CopyInputs()[i].mapping;
      out[i] = SurfaceOf(m, m.guest_width, m.guest_height + 16);
    }
    return out;
  }();
  const auto& inputs = CopyInputs();
  const auto& surfaces = CopySurfaces();
  RunOverInputs(state, [&](std::size_t i) {
    const CopyInput& in = inputs[i];
    benchmark::DoNotOptimize(PlanSceneFrameCopy(in.mapping, surfaces[i],
                                                padded[i], in.rect,
                                                in.rect.left, in.rect.top));
  });
}
BENCHMARK(BM_PlanSceneFrameCopyToPadded);

void BM_MapSceneFrameSurface(benchmark::State& state) {
  static const auto sizes = [] {
    Random random(kSeed);
    std::array<std::array<std::uint32_t, 2>, kInputs> out{};
    for (auto& size : out) {
      size = {random.Size(1, 4096), random.Size(1, 4096)};
    }
    return out;
  }();
  const auto& inputs = RectInputs();
  RunOverInputs(state, [&](std::size_t i) {
    benchmark::DoNotOptimize(
        MapSceneFrameSurface(inputs[i].mapping, sizes[i][0], sizes[i][1]));
  });
}
BENCHMARK(BM_MapSceneFrameSurface);

// The rect inputs as scissors, a tenth of them reaching past the surface,
// on the whole guest surface of their mapping. Each benchmark keeps a
// static copy of its own, read directly in its loop.
std::array<ScenePixelRect, kInputs> MakeScissorRects() {
  Random random(kSeed + 1);
  std::array<ScenePixelRect, kInputs> out{};
  for (std::size_t i = 0; i < kInputs; ++i) {
    out[i] = RectInputs()[i].rect;
    if (random.Next() % 10 == 0) {
      out[i].left -= 100;
      out[i].bottom += 100;
    }
  }
  return out;
}

std::array<SceneFrameSurface, kInputs> MakeScissorSurfaces() {
  std::array<SceneFrameSurface, kInputs> out{};
  for (std::size_t i = 0; i < kInputs; ++i) {
    const SceneSurfaceMapping& m = RectInputs()[i].mapping;
    out[i] = SurfaceOf(m, m.guest_width, m.guest_height);
  }
  return out;
}

void BM_MapSceneFrameScissor(benchmark::State& state) {
  static const auto rects = MakeScissorRects();
  const auto& inputs = RectInputs();
  static const auto surfaces = MakeScissorSurfaces();
  RunOverInputs(state, [&](std::size_t i) {
    benchmark::DoNotOptimize(
        MapSceneFrameScissor(inputs[i].mapping, surfaces[i], rects[i]));
  });
}
BENCHMARK(BM_MapSceneFrameScissor);

// The scissor inputs as clear rects: the scissor and one test of it.
void BM_MapSceneFrameClearRect(benchmark::State& state) {
  static const auto rects = MakeScissorRects();
  const auto& inputs = RectInputs();
  static const auto surfaces = MakeScissorSurfaces();
  RunOverInputs(state, [&](std::size_t i) {
    benchmark::DoNotOptimize(
        MapSceneFrameClearRect(inputs[i].mapping, surfaces[i], rects[i]));
  });
}
BENCHMARK(BM_MapSceneFrameClearRect);

// The viewport inputs as they are (beside BM_MapScenePixelViewportSnapped),
// and each flipped with its depth range reversed. SnapSceneViewportEdges()
// is always inlined: as a call of its own it made both a tenth or more
// slower.
void BM_MapSceneFrameViewport(benchmark::State& state) {
  const auto& inputs = ViewportInputs();
  RunOverInputs(state, [&](std::size_t i) {
    const ViewportInput& in = inputs[i];
    benchmark::DoNotOptimize(MapSceneFrameViewport(in.mapping, in.viewport));
  });
}
BENCHMARK(BM_MapSceneFrameViewport);

void BM_MapSceneFrameViewportFlipped(benchmark::State& state) {
  static const auto viewports = [] {
    std::array<SceneViewport, kInputs> out{};
    for (std::size_t i = 0; i < kInputs; ++i) {
      const SceneViewport& v = ViewportInputs()[i].viewport;
      out[i] = {v.x,       v.y + v.height, v.width,
                -v.height, v.max_depth,    v.min_depth};
    }
    return out;
  }();
  const auto& inputs = ViewportInputs();
  RunOverInputs(state, [&](std::size_t i) {
    benchmark::DoNotOptimize(
        MapSceneFrameViewport(inputs[i].mapping, viewports[i]));
  });
}
BENCHMARK(BM_MapSceneFrameViewportFlipped);

// Blits from a rect of one frame onto a rect of this or another frame:
// downsamples, upsamples and dynamic-resolution resolves.
void BM_MapSceneFrameBlit(benchmark::State& state) {
  struct BlitInput {
    SceneSurfaceMapping source_frame;
    ScenePixelRect source_rect;
    SceneSurfaceMapping dest_frame;
    ScenePixelRect dest_rect;
  };
  static const auto blits = [] {
    Random random(kSeed + 2);
    std::array<BlitInput, kInputs> out{};
    for (BlitInput& in : out) {
      in.source_frame = PickMapping(random);
      in.dest_frame =
          random.Next() % 2 == 0 ? in.source_frame : PickMapping(random);
      in.source_rect = PickRect(random, in.source_frame);
      in.dest_rect = PickRect(random, in.dest_frame);
    }
    return out;
  }();
  RunOverInputs(state, [&](std::size_t i) {
    const BlitInput& in = blits[i];
    benchmark::DoNotOptimize(MapSceneFrameBlit(in.source_frame, in.source_rect,
                                               in.dest_frame, in.dest_rect));
  });
}
BENCHMARK(BM_MapSceneFrameBlit);

// The same blits between surfaces: each rect's surface is the whole guest
// surface of its frame, so the two overloads map the same requests.
void BM_MapSceneFrameBlitBetweenSurfaces(benchmark::State& state) {
  struct BlitInput {
    SceneSurfaceMapping source_frame;
    SceneFrameSurface source_surface;
    ScenePixelRect source_rect;
    SceneSurfaceMapping dest_frame;
    SceneFrameSurface dest_surface;
    ScenePixelRect dest_rect;
  };
  static const auto blits = [] {
    Random random(kSeed + 2);
    std::array<BlitInput, kInputs> out{};
    for (BlitInput& in : out) {
      in.source_frame = PickMapping(random);
      in.dest_frame =
          random.Next() % 2 == 0 ? in.source_frame : PickMapping(random);
      in.source_rect = PickRect(random, in.source_frame);
      in.dest_rect = PickRect(random, in.dest_frame);
      in.source_surface =
          SurfaceOf(in.source_frame, in.source_frame.guest_width,
                    in.source_frame.guest_height);
      in.dest_surface = SurfaceOf(in.dest_frame, in.dest_frame.guest_width,
                                  in.dest_frame.guest_height);
    }
    return out;
  }();
  RunOverInputs(state, [&](std::size_t i) {
    const BlitInput& in = blits[i];
    benchmark::DoNotOptimize(
        MapSceneFrameBlit(in.source_frame, in.source_surface, in.source_rect,
                          in.dest_frame, in.dest_surface, in.dest_rect));
  });
}
BENCHMARK(BM_MapSceneFrameBlitBetweenSurfaces);

}  // namespace
}  // namespace scene_resolution

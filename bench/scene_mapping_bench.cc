// Time per call of the scene pixel mappings on a realistic mix of inputs,
// beside a naive float-scaled rect mapping of the kind this library
// replaces. Inputs are generated once, before timing, and walked in a ring.

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>

#include <benchmark/benchmark.h>

#include "scene_mapping/scene_mapping.h"
#include "testing/random.h"

namespace scene_resolution {
namespace {

constexpr std::size_t kInputs = 4096;  // a power of two, walked by masking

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
  std::size_t i = 0;
  for (auto _ : state) {
    const EdgeInput& in = inputs[i];
    benchmark::DoNotOptimize(
        MapScenePixelEdge(in.value, in.from_size, in.to_size, in.rounding));
    i = (i + 1) & (kInputs - 1);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MapScenePixelEdge);

void BM_MapScenePixelRect(benchmark::State& state) {
  const auto& inputs = RectInputs();
  std::size_t i = 0;
  for (auto _ : state) {
    const RectInput& in = inputs[i];
    benchmark::DoNotOptimize(
        MapScenePixelRect(in.mapping, in.rect, in.rounding));
    i = (i + 1) & (kInputs - 1);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MapScenePixelRect);

void BM_NaiveFloatRect(benchmark::State& state) {
  const auto& inputs = RectInputs();
  std::size_t i = 0;
  for (auto _ : state) {
    const RectInput& in = inputs[i];
    benchmark::DoNotOptimize(naive_float_rect(in.mapping, in.rect));
    i = (i + 1) & (kInputs - 1);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NaiveFloatRect);

// The two viewport mappings on the same inputs.
template <std::optional<SceneViewport> (*kMap)(const SceneSurfaceMapping&,
                                               SceneViewport)>
void BM_Viewport(benchmark::State& state) {
  const auto& inputs = ViewportInputs();
  std::size_t i = 0;
  for (auto _ : state) {
    const ViewportInput& in = inputs[i];
    benchmark::DoNotOptimize(kMap(in.mapping, in.viewport));
    i = (i + 1) & (kInputs - 1);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Viewport<&MapScenePixelViewport>)
    ->Name("BM_MapScenePixelViewport");
BENCHMARK(BM_Viewport<&MapScenePixelViewportSnapped>)
    ->Name("BM_MapScenePixelViewportSnapped");

void BM_PlanScenePixelCopy(benchmark::State& state) {
  const auto& inputs = CopyInputs();
  std::size_t i = 0;
  std::int64_t planned = 0;
  for (auto _ : state) {
    const CopyInput& in = inputs[i];
    const auto plan = PlanScenePixelCopy(in.mapping, in.mapping, in.rect,
                                         in.dest_x, in.dest_y);
    benchmark::DoNotOptimize(plan);
    planned += plan.has_value() ? 1 : 0;
    i = (i + 1) & (kInputs - 1);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["planned"] = benchmark::Counter(
      static_cast<double>(planned), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PlanScenePixelCopy);

}  // namespace
}  // namespace scene_resolution

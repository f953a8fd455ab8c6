// SPDX-License-Identifier: MIT

// libFuzzer target for the scene pixel mapping library.
//
// The input bytes are decoded into two surface mappings, a rect, a
// destination position, a rounding mode, a single edge with its two sizes
// and a viewport (the layout is below; missing bytes read as zero). Every
// function of the library is called on them and its answer is compared with
// the reference model the unit tests use (testing/scene_mapping_reference.h),
// written independently of the library from the rules the header states:
// exact rational rounding for edges, edge-by-edge rects, double-precision
// viewports rounded once, snapped viewports on exact PixelCenter edges, and
// copy plans accepted exactly when they are one-to-one inside both
// surfaces. The promises a caller relies on without checking are asserted
// on their own as well: returned rects are non-empty, returned viewports
// are finite with positive extents, snapped ones on integer edges, returned
// plans keep their four bounds. The frame layer (scene_frame.h) is judged
// the same way, with mapping A as the frame: surfaces, clamped scissors,
// clear rects (the scissor, refused when empty), flipped and reversed
// viewports, frame copies, resolves and blits with and without surfaces; each refusal's `why` must be the first cause the model finds
// applies, in the order the header lists them. Any violation
// aborts, which
// libFuzzer reports as a crash and keeps as an artifact; the library itself
// runs under AddressSanitizer and UndefinedBehaviorSanitizer.
//
// Input layout, in order. A "field" is one mode byte and four value bytes
// (little endian); the mode byte picks how the value is read, so that random
// bytes reach both the interesting boundaries and the whole raw range.
//   mapping A: four size fields (guest width, guest height, host width,
//              host height);
//   mapping B: one kind byte (0 four more size fields, 1 a copy of A,
//              2 A with every dimension times a factor byte 1 to 4, 3 A
//              with host height one larger), then what the kind needs;
//   rect: one form byte (even: four coordinate fields; odd: left and top,
//         then width and height added to them, saturated), then the fields;
//   dest_x, dest_y: coordinate fields;
//   rounding: one byte (below 192: the enumerator of its value modulo 4;
//             else the byte itself, which names no enumerator);
//   edge: one coordinate field and two size fields;
//   viewport: six float fields (x, y, width, height, min_depth, max_depth);
//   frame surfaces: two size fields each for the source and the destination
//              guest size, then one kind byte per surface (0 and 1 the
//              surface the frame gives, 2 its host width one larger, 3 two
//              more size fields as its host size);
//   blit: one byte (even: mapping A as the destination frame, odd: B), and
//         the destination rect in the form of `rect`.

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <optional>

#include "scene_mapping/scene_frame.h"
#include "scene_mapping/scene_mapping.h"
#include "testing/scene_frame_clear_resolve_reference.h"
#include "testing/scene_mapping_reference.h"

namespace scene_resolution {
namespace {

void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "scene_mapping_fuzzer: violated: %s\n", what);
    std::abort();
  }
}

class ByteReader {
 public:
  ByteReader(const std::uint8_t* data, std::size_t size)
      : data_(data), size_(size) {}

  std::uint8_t Byte() {
    if (offset_ == size_) return 0;
    return data_[offset_++];
  }

  std::uint32_t Word() {
    std::uint32_t word = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      word |= static_cast<std::uint32_t>(Byte()) << shift;
    }
    return word;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t offset_ = 0;
};

using test::kInt32Max;
using test::kInt32Min;

std::uint32_t DecodeSize(ByteReader& in) {
  static constexpr std::uint32_t kSizes[] = {
      0,    1,    2,    3,     16383,      16384,      16385,     20000, 65536,
      1280, 720,  853,  480,   640,        360,        1079,      607,   1920,
      1080, 2560, 1440, 10000, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
  const std::uint8_t mode = in.Byte();
  const std::uint32_t raw = in.Word();
  switch (mode % 4) {
    case 0:
      return raw;  // almost always far above the limit
    case 1:
      return 1 + raw % kMaxSceneSurfaceDimension;
    case 2:
      return kSizes[raw % std::size(kSizes)];
    default:
      return 1 + raw % 64;  // small sizes, whose scales often agree
  }
}

std::int32_t DecodeCoordinate(ByteReader& in) {
  static constexpr std::int32_t kCoordinates[] = {0,          1,
                                                  -1,         2,
                                                  -2,         16384,
                                                  16385,      1280,
                                                  720,        640,
                                                  131071,     131072,
                                                  -131072,    -131073,
                                                  kInt32Max,  kInt32Max - 1,
                                                  kInt32Min,  kInt32Min + 1,
                                                  1073741824, -1073741824};
  const std::uint8_t mode = in.Byte();
  const std::uint32_t raw = in.Word();
  switch (mode % 4) {
    case 0:
      return std::bit_cast<std::int32_t>(raw);
    case 1:
      return static_cast<std::int32_t>(raw % 32773) - 2;  // around a surface
    case 2:
      return kCoordinates[raw % std::size(kCoordinates)];
    default:
      return static_cast<std::int32_t>(raw % 129) - 64;
  }
}

// `axis` is the guest size of the field's axis (1 for the depths), so that
// "exactly the full guest size" is reached often.
float DecodeFloat(ByteReader& in, std::uint32_t axis) {
  static const float kFloats[] = {0.0f,
                                  -0.0f,
                                  1.0f,
                                  0.5f,
                                  0.125f,
                                  0.875f,
                                  0.2f,
                                  0.8f,
                                  1.01f,
                                  -0.01f,
                                  100.0f,
                                  1280.0f,
                                  720.0f,
                                  16384.0f,
                                  3.0e38f,
                                  std::numeric_limits<float>::max(),
                                  -std::numeric_limits<float>::max(),
                                  std::numeric_limits<float>::min(),
                                  std::numeric_limits<float>::denorm_min(),
                                  -std::numeric_limits<float>::denorm_min(),
                                  std::numeric_limits<float>::infinity(),
                                  -std::numeric_limits<float>::infinity(),
                                  std::numeric_limits<float>::quiet_NaN(),
                                  -std::numeric_limits<float>::quiet_NaN(),
                                  std::numeric_limits<float>::signaling_NaN(),
                                  std::numeric_limits<float>::epsilon()};
  const std::uint8_t mode = in.Byte();
  const std::uint32_t raw = in.Word();
  switch (mode % 6) {
    case 0:
      return std::bit_cast<float>(raw);
    case 1:
      return static_cast<float>(static_cast<std::int32_t>(raw % 65536) -
                                32768) *
             0.0625f;
    case 2:
      return kFloats[raw % std::size(kFloats)];
    case 3:
      return static_cast<float>(raw % 1025) / 1024.0f;
    case 4:
      return static_cast<float>(axis);
    default:
      return -static_cast<float>(axis);
  }
}

SceneSurfaceMapping DecodeMapping(ByteReader& in) {
  SceneSurfaceMapping mapping{};
  mapping.guest_width = DecodeSize(in);
  mapping.guest_height = DecodeSize(in);
  mapping.host_width = DecodeSize(in);
  mapping.host_height = DecodeSize(in);
  return mapping;
}

SceneSurfaceMapping DecodeSecondMapping(ByteReader& in,
                                        const SceneSurfaceMapping& first) {
  switch (in.Byte() % 4) {
    case 0:
      return DecodeMapping(in);
    case 1:
      return first;
    case 2: {
      const std::uint32_t factor = 1 + in.Byte() % 4u;
      // Unsigned arithmetic: a dimension far above the limit wraps, which is
      // just another invalid size.
      return {first.guest_width * factor, first.guest_height * factor,
              first.host_width * factor, first.host_height * factor};
    }
    default: {
      SceneSurfaceMapping other = first;
      other.host_height += 1;
      return other;
    }
  }
}

std::int32_t Saturate(std::int64_t value) {
  if (value < kInt32Min) return kInt32Min;
  if (value > kInt32Max) return kInt32Max;
  return static_cast<std::int32_t>(value);
}

ScenePixelRect DecodeRect(ByteReader& in) {
  const bool by_extent = (in.Byte() % 2) == 1;
  ScenePixelRect rect;
  rect.left = DecodeCoordinate(in);
  rect.top = DecodeCoordinate(in);
  rect.right = DecodeCoordinate(in);
  rect.bottom = DecodeCoordinate(in);
  if (by_extent) {
    rect.right = Saturate(std::int64_t{rect.left} + rect.right);
    rect.bottom = Saturate(std::int64_t{rect.top} + rect.bottom);
  }
  return rect;
}

// ---- The checks ------------------------------------------------------------

bool Finite(float value) { return test::FiniteBits(value); }

// A frame function's value is the model's, a refusal's `why` the first
// cause the model lists, and a success leaves `why` untouched.
template <typename Call, typename Value>
void RequireModel(const Call& call, const std::optional<Value>& want,
                  const test::Refusals& causes, const char* what) {
  const auto disagreement = test::DisagreementWithModel(call, want, causes);
  if (disagreement) {
    std::fprintf(stderr, "scene_mapping_fuzzer: %s: %s\n", what,
                 disagreement->c_str());
  }
  Require(!disagreement, what);
}

bool SameBits(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

void CheckEdge(std::int32_t value, std::uint32_t from, std::uint32_t to,
               SceneEdgeRounding other_rounding) {
  for (const SceneEdgeRounding rounding :
       {SceneEdgeRounding::Nearest, SceneEdgeRounding::Floor,
        SceneEdgeRounding::Ceil, SceneEdgeRounding::PixelCenter,
        other_rounding}) {
    const auto got = MapScenePixelEdge(value, from, to, rounding);
    const auto want = test::Edge(value, from, to, rounding);
    Require(got.has_value() == want.has_value(),
            "edge: refused exactly when the model refuses");
    if (!got) continue;
    Require(*got == *want, "edge: the exactly rounded quotient");
    if (from == to)
      Require(*got == value, "edge: equal sizes map a value to itself");
    if (value < kInt32Max) {
      const auto next = MapScenePixelEdge(value + 1, from, to, rounding);
      if (next) Require(*next >= *got, "edge: a larger value never maps lower");
    }
  }
  Require(MapScenePixelEdge(value, from, to) ==
              MapScenePixelEdge(value, from, to, SceneEdgeRounding::Nearest),
          "edge: the default rounding is Nearest");
}

void CheckRect(const SceneSurfaceMapping& m, const ScenePixelRect& rect,
               SceneEdgeRounding rounding) {
  const auto got = MapScenePixelRect(m, rect, rounding);
  const auto want = test::Rect(m, rect, rounding);
  Require(got.has_value() == want.has_value(),
          "rect: refused exactly when the model refuses");
  if (!got) return;
  Require(got->left < got->right && got->top < got->bottom,
          "rect: a mapped rect is non-empty");
  Require(*got == *want, "rect: every edge mapped on its own");
}

void CheckViewport(const SceneSurfaceMapping& m,
                   const SceneViewport& viewport) {
  const auto got = MapScenePixelViewport(m, viewport);
  const auto want = test::Viewport(m, viewport);
  Require(got.has_value() == want.has_value(),
          "viewport: refused exactly when the model refuses");
  if (!got) return;
  Require(Finite(got->x) && Finite(got->y) && Finite(got->width) &&
              Finite(got->height),
          "viewport: a mapped viewport is finite");
  Require(got->width > 0.0f && got->height > 0.0f,
          "viewport: a mapped viewport has positive extents");
  Require(SameBits(got->min_depth, viewport.min_depth) &&
              SameBits(got->max_depth, viewport.max_depth),
          "viewport: the depth range is copied bit for bit");
  Require(SameBits(got->x, want->x) && SameBits(got->y, want->y) &&
              SameBits(got->width, want->width) &&
              SameBits(got->height, want->height),
          "viewport: origin and extent scaled in double and rounded once");
}

bool WholeNumber(float value) {
  return Finite(value) && std::nearbyint(value) == value;
}

void CheckSnappedViewport(const SceneSurfaceMapping& m,
                          const SceneViewport& viewport) {
  const auto got = MapScenePixelViewportSnapped(m, viewport);
  const auto want = test::SnappedViewport(m, viewport);
  Require(got.has_value() == want.has_value(),
          "snapped viewport: refused exactly when the model refuses");
  if (!got) return;
  Require(WholeNumber(got->x) && WholeNumber(got->y) &&
              WholeNumber(got->width) && WholeNumber(got->height),
          "snapped viewport: whole host pixels");
  Require(got->width > 0.0f && got->height > 0.0f,
          "snapped viewport: positive extents");
  Require(test::SameBits(got, want),
          "snapped viewport: exact PixelCenter edges, the depth range copied "
          "bit for bit");
}

void CheckPlanPromises(const SceneSurfaceMapping& source,
                       const SceneSurfaceMapping& dest,
                       const ScenePixelCopyPlan& plan) {
  const ScenePixelRect& s = plan.source;
  Require(0 <= s.left && s.left < s.right &&
              std::int64_t{s.right} <= std::int64_t{source.host_width},
          "plan: 0 <= source.left < source.right <= source host width");
  Require(0 <= s.top && s.top < s.bottom &&
              std::int64_t{s.bottom} <= std::int64_t{source.host_height},
          "plan: 0 <= source.top < source.bottom <= source host height");
  Require(0 <= plan.dest_x &&
              std::int64_t{plan.dest_x} + (std::int64_t{s.right} - s.left) <=
                  std::int64_t{dest.host_width},
          "plan: the footprint lies inside the destination's host width");
  Require(0 <= plan.dest_y &&
              std::int64_t{plan.dest_y} + (std::int64_t{s.bottom} - s.top) <=
                  std::int64_t{dest.host_height},
          "plan: the footprint lies inside the destination's host height");
}

void CheckPlan(const SceneSurfaceMapping& source,
               const SceneSurfaceMapping& dest, const ScenePixelRect& rect,
               std::int32_t dest_x, std::int32_t dest_y) {
  const auto got = PlanScenePixelCopy(source, dest, rect, dest_x, dest_y);
  const auto want = test::CopyPlan(source, dest, rect, dest_x, dest_y);
  Require(got.has_value() == want.has_value(),
          "plan: refused exactly when the model refuses");
  if (!got) return;
  CheckPlanPromises(source, dest, *got);
  Require(*got == *want,
          "plan: source and footprint mapped edge by edge with Nearest");
}

SceneFrameSurface DecodeSurface(ByteReader& in,
                                const SceneSurfaceMapping& frame,
                                std::uint32_t guest_width,
                                std::uint32_t guest_height) {
  SceneFrameSurface surface =
      test::FrameSurface(frame, guest_width, guest_height)
          .value_or(SceneFrameSurface{guest_width, guest_height, 1, 1});
  switch (in.Byte() % 4) {
    case 2:
      surface.host_width += 1;
      break;
    case 3:
      surface.host_width = DecodeSize(in);
      surface.host_height = DecodeSize(in);
      break;
    default:
      break;
  }
  return surface;
}

void CheckFrameSurface(const SceneSurfaceMapping& frame,
                       std::uint32_t guest_width, std::uint32_t guest_height) {
  RequireModel(
      [&](SceneFrameRefusal* why) {
        return MapSceneFrameSurface(frame, guest_width, guest_height, why);
      },
      test::FrameSurface(frame, guest_width, guest_height),
      test::FrameSurfaceRefusals(frame, guest_width, guest_height),
      "frame surface: the host pixel centres inside it, why the first cause "
      "that applies");
  const auto got = MapSceneFrameSurface(frame, guest_width, guest_height);
  if (!got) return;
  const ScenePixelRect whole{.left = 0,
                             .top = 0,
                             .right = static_cast<std::int32_t>(guest_width),
                             .bottom = static_cast<std::int32_t>(guest_height)};
  const auto scissor = MapSceneFrameScissor(frame, *got, whole);
  Require(scissor && scissor->left == 0 && scissor->top == 0 &&
              std::int64_t{scissor->right} == got->host_width &&
              std::int64_t{scissor->bottom} == got->host_height,
          "frame surface: the whole guest rect is the whole host surface");
}

void CheckFrameScissor(const SceneSurfaceMapping& frame,
                       const SceneFrameSurface& surface,
                       const ScenePixelRect& rect) {
  RequireModel(
      [&](SceneFrameRefusal* why) {
        return MapSceneFrameScissor(frame, surface, rect, why);
      },
      test::FrameScissor(frame, surface, rect),
      test::FrameScissorRefusals(frame, surface, rect),
      "frame scissor: PixelCenter at the frame's ratio, clamped, why the "
      "first cause that applies");
  const auto got = MapSceneFrameScissor(frame, surface, rect);
  if (!got) return;
  Require(0 <= got->left && got->left <= got->right &&
              std::int64_t{got->right} <= std::int64_t{surface.host_width} &&
              0 <= got->top && got->top <= got->bottom &&
              std::int64_t{got->bottom} <= std::int64_t{surface.host_height},
          "frame scissor: inside the host surface, never inverted");
}

void CheckFrameClearRect(const SceneSurfaceMapping& frame,
                         const SceneFrameSurface& surface,
                         const ScenePixelRect& rect) {
  RequireModel(
      [&](SceneFrameRefusal* why) {
        return MapSceneFrameClearRect(frame, surface, rect, why);
      },
      test::FrameClearRect(frame, surface, rect),
      test::FrameClearRectRefusals(frame, surface, rect),
      "frame clear: the host pixel centres inside the rect and surface, why "
      "the first cause that applies");
  const auto got = MapSceneFrameClearRect(frame, surface, rect);
  const auto scissor = MapSceneFrameScissor(frame, surface, rect);
  if (!got) {
    Require(!scissor || scissor->left == scissor->right ||
                scissor->top == scissor->bottom,
            "frame clear: refused only where the scissor draws nothing");
    return;
  }
  Require(got == scissor, "frame clear: the scissor of the same rect");
  Require(got->left < got->right && got->top < got->bottom,
          "frame clear: never empty");
}

void CheckFrameViewport(const SceneSurfaceMapping& frame,
                        const SceneViewport& viewport) {
  RequireModel(
      [&](SceneFrameRefusal* why) {
        return MapSceneFrameViewport(frame, viewport, why);
      },
      test::FrameViewport(frame, viewport),
      test::FrameViewportRefusals(frame, viewport),
      "frame viewport: snapped, flipped on the exact y + height, the depth "
      "range copied bit for bit, why the first cause that applies");
  const auto got = MapSceneFrameViewport(frame, viewport);
  if (viewport.height > 0.0f && viewport.min_depth <= viewport.max_depth) {
    Require(test::SameBits(got, MapScenePixelViewportSnapped(frame, viewport)),
            "frame viewport: an upright one in order is the snapped one");
  }
  if (!got) return;
  Require(SameBits(got->min_depth, viewport.min_depth) &&
              SameBits(got->max_depth, viewport.max_depth),
          "frame viewport: the depth range is copied bit for bit");
  Require((got->height < 0.0f) == (viewport.height < 0.0f),
          "frame viewport: a flip stays a flip");
}

void CheckFrameCopy(const SceneSurfaceMapping& frame,
                    const SceneFrameSurface& source,
                    const SceneFrameSurface& dest, const ScenePixelRect& rect,
                    std::int32_t dest_x, std::int32_t dest_y) {
  RequireModel(
      [&](SceneFrameRefusal* why) {
        return PlanSceneFrameCopy(frame, source, dest, rect, dest_x, dest_y,
                                  why);
      },
      test::FrameCopyPlan(frame, source, dest, rect, dest_x, dest_y),
      test::FrameCopyRefusals(frame, source, dest, rect, dest_x, dest_y),
      "frame copy: the copy plan on the frame's PixelCenter grid, why the "
      "first cause that applies");
  const auto got =
      PlanSceneFrameCopy(frame, source, dest, rect, dest_x, dest_y);
  if (!got) return;
  CheckPlanPromises(
      {source.guest_width, source.guest_height, source.host_width,
       source.host_height},
      {dest.guest_width, dest.guest_height, dest.host_width, dest.host_height},
      *got);
  Require(MapSceneFrameScissor(frame, source, rect) == got->source,
          "frame copy: the source is the scissor of the rect");
}

void CheckFrameResolve(const SceneSurfaceMapping& frame,
                       const SceneFrameSurface& source,
                       const SceneFrameSurface& dest,
                       const ScenePixelRect& rect, std::int32_t dest_x,
                       std::int32_t dest_y) {
  RequireModel(
      [&](SceneFrameRefusal* why) {
        return PlanSceneFrameResolve(frame, source, dest, rect, dest_x, dest_y,
                                     why);
      },
      test::FrameResolve(frame, source, dest, rect, dest_x, dest_y),
      test::FrameResolveRefusals(frame, source, dest, rect, dest_x, dest_y),
      "frame resolve: the copy plan on the frame's PixelCenter grid, why the "
      "first cause that applies");
}

void CheckFrameBlit(const SceneSurfaceMapping& source_frame,
                    const SceneFrameSurface& source_surface,
                    const ScenePixelRect& source_rect,
                    const SceneSurfaceMapping& dest_frame,
                    const SceneFrameSurface& dest_surface,
                    const ScenePixelRect& dest_rect) {
  RequireModel(
      [&](SceneFrameRefusal* why) {
        return MapSceneFrameBlit(source_frame, source_surface, source_rect,
                                 dest_frame, dest_surface, dest_rect, why);
      },
      test::FrameBlit(source_frame, source_surface, source_rect, dest_frame,
                      dest_surface, dest_rect),
      test::FrameBlitRefusals(source_frame, &source_surface, source_rect,
                              dest_frame, &dest_surface, dest_rect),
      "frame blit between surfaces: the blit of rects inside them, why the "
      "first cause that applies");
  const auto between =
      MapSceneFrameBlit(source_frame, source_surface, source_rect, dest_frame,
                        dest_surface, dest_rect);
  if (between) {
    Require(std::int64_t{between->dest.right} <= dest_surface.host_width &&
                std::int64_t{between->dest.bottom} <= dest_surface.host_height,
            "frame blit between surfaces: the destination inside its surface");
  }
  RequireModel(
      [&](SceneFrameRefusal* why) {
        return MapSceneFrameBlit(source_frame, source_rect, dest_frame,
                                 dest_rect, why);
      },
      test::FrameBlit(source_frame, source_rect, dest_frame, dest_rect),
      test::FrameBlitRefusals(source_frame, nullptr, source_rect, dest_frame,
                              nullptr, dest_rect),
      "frame blit: PixelCenter destination, exact source positions rounded "
      "once, why the first cause that applies");
  const auto got =
      MapSceneFrameBlit(source_frame, source_rect, dest_frame, dest_rect);
  if (!got) return;
  Require(got->dest.left < got->dest.right && got->dest.top < got->dest.bottom,
          "frame blit: the destination is non-empty");
  Require(got->source_left < got->source_right &&
              got->source_top < got->source_bottom,
          "frame blit: source positions keep their order");
}

void FuzzOne(const std::uint8_t* data, std::size_t size) {
  ByteReader in(data, size);
  const SceneSurfaceMapping a = DecodeMapping(in);
  const SceneSurfaceMapping b = DecodeSecondMapping(in, a);
  const ScenePixelRect rect = DecodeRect(in);
  const std::int32_t dest_x = DecodeCoordinate(in);
  const std::int32_t dest_y = DecodeCoordinate(in);
  const std::uint8_t rounding_byte = in.Byte();
  const auto rounding = static_cast<SceneEdgeRounding>(
      rounding_byte < 192 ? rounding_byte % 4 : rounding_byte);
  const std::int32_t edge_value = DecodeCoordinate(in);
  const std::uint32_t edge_from = DecodeSize(in);
  const std::uint32_t edge_to = DecodeSize(in);
  SceneViewport viewport{};
  viewport.x = DecodeFloat(in, a.guest_width);
  viewport.y = DecodeFloat(in, a.guest_height);
  viewport.width = DecodeFloat(in, a.guest_width);
  viewport.height = DecodeFloat(in, a.guest_height);
  viewport.min_depth = DecodeFloat(in, 1);
  viewport.max_depth = DecodeFloat(in, 1);
  const std::uint32_t source_guest_width = DecodeSize(in);
  const std::uint32_t source_guest_height = DecodeSize(in);
  const std::uint32_t dest_guest_width = DecodeSize(in);
  const std::uint32_t dest_guest_height = DecodeSize(in);
  const SceneFrameSurface source_surface =
      DecodeSurface(in, a, source_guest_width, source_guest_height);
  const SceneFrameSurface dest_surface =
      DecodeSurface(in, a, dest_guest_width, dest_guest_height);
  const SceneSurfaceMapping& blit_frame = in.Byte() % 2 == 0 ? a : b;
  const ScenePixelRect dest_rect = DecodeRect(in);

  for (const SceneSurfaceMapping* m : {&a, &b}) {
    Require(ValidSceneSurfaceMapping(*m) == test::ValidMapping(*m),
            "valid: exactly when every dimension lies in 1 to 16384");
    Require(
        SameScenePixelScale(*m, *m) == test::ValidMapping(*m),
        "same scale: a mapping agrees with itself exactly when it is valid");
  }
  Require(SameScenePixelScale(a, b) == test::SameScale(a, b),
          "same scale: the exact rational comparison");
  Require(SameScenePixelScale(a, b) == SameScenePixelScale(b, a),
          "same scale: symmetric");

  CheckEdge(edge_value, edge_from, edge_to, rounding);
  CheckEdge(rect.left, a.guest_width, a.host_width, rounding);
  CheckRect(a, rect, rounding);
  CheckRect(b, rect, rounding);
  Require(
      MapScenePixelRect(a, rect).has_value() ==
          MapScenePixelRect(a, rect, SceneEdgeRounding::Nearest).has_value(),
      "rect: the default rounding is Nearest");
  CheckViewport(a, viewport);
  CheckViewport(b, viewport);
  CheckSnappedViewport(a, viewport);
  CheckSnappedViewport(b, viewport);
  CheckPlan(a, b, rect, dest_x, dest_y);
  CheckPlan(a, a, rect, dest_x, dest_y);  // one object as both mappings

  CheckFrameSurface(a, source_guest_width, source_guest_height);
  CheckFrameSurface(b, dest_guest_width, dest_guest_height);
  CheckFrameScissor(a, source_surface, rect);
  CheckFrameScissor(a, dest_surface, dest_rect);
  CheckFrameClearRect(a, source_surface, rect);
  CheckFrameClearRect(a, dest_surface, dest_rect);
  CheckFrameViewport(a, viewport);
  CheckFrameViewport(b, viewport);
  CheckFrameCopy(a, source_surface, dest_surface, rect, dest_x, dest_y);
  CheckFrameCopy(a, source_surface, source_surface, rect, dest_x, dest_y);
  CheckFrameResolve(a, source_surface, dest_surface, rect, dest_x, dest_y);
  CheckFrameBlit(a, source_surface, rect, blit_frame, dest_surface, dest_rect);
}

}  // namespace
}  // namespace scene_resolution

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  scene_resolution::FuzzOne(data, size);
  return 0;
}

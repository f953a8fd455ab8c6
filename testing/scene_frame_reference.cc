// SPDX-License-Identifier: MIT

#include "testing/scene_frame_reference.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include "testing/scene_big_integer.h"
#include "testing/scene_frame_refusal_reference.h"
#include "testing/scene_surface_reference.h"

namespace scene_resolution::test {

// Works out what a frame's surfaces, scissors, viewports, copies and blits should be in host
// pixels, returning nullopt for a request it refuses. FrameSurface() derives a surface's host size
// by counting pixel centres, and SurfaceOfFrame() repeats that to check the surfaces given to
// scissors and copies. Blits take a longer path: each axis is gathered into a BlitAxis,
// BlitSourcePosition() turns a destination edge into an exact fraction, and NearestFloat() rounds
// that once, at the very end.
std::optional<SceneFrameSurface> FrameSurface(const SceneSurfaceMapping& frame,
                                              std::uint32_t guest_width,
                                              std::uint32_t guest_height) {
  if (!ValidMapping(frame) || !InSizeRange(guest_width) ||
      !InSizeRange(guest_height)) {
    return std::nullopt;
  }
  // Host pixel k has its centre inside [0, g * host / guest) when
  // (2k + 1) * guest < 2 * g * host: count the k by walking down from the
  // largest candidate.
  const auto centres = [](std::uint32_t g, std::uint32_t host,
                          std::uint32_t guest) {
    const std::int64_t limit = 2 * std::int64_t{g} * host;
    std::int64_t count = std::int64_t{g} * host / guest + 1;
    // Pixel count - 1 is dropped while its centre is at or past the far edge. At 853 / 1280, 640
    // guest columns end at 426.5: the count starts at 427, pixel 426 has its centre exactly there,
    // and 426 remain. At 480 / 720, 736 rows keep 491.
    while (count > 0 && (2 * (count - 1) + 1) * std::int64_t{guest} >= limit) {
      --count;
    }
    return count;
  };
  const std::int64_t width =
      centres(guest_width, frame.host_width, frame.guest_width);
  const std::int64_t height =
      centres(guest_height, frame.host_height, frame.guest_height);
  // A surface can cover no centre at all: one guest pixel does so when the host size is half the
  // guest size or less.
  if (width < 1 || height < 1 || width > kMaxSceneSurfaceDimension ||
      height > kMaxSceneSurfaceDimension) {
    return std::nullopt;
  }
  return SceneFrameSurface{guest_width, guest_height,
                           static_cast<std::uint32_t>(width),
                           static_cast<std::uint32_t>(height)};
}

bool SurfaceOfFrame(const SceneSurfaceMapping& frame,
                    const SceneFrameSurface& s) {
  // The host size is derived again from the guest size, so a surface that claims the host size of
  // another frame fails the comparison.
  const auto own = FrameSurface(frame, s.guest_width, s.guest_height);
  return own && *own == s;
}

std::optional<ScenePixelRect> FrameScissor(const SceneSurfaceMapping& frame,
                                           const SceneFrameSurface& surface,
                                           const ScenePixelRect& r) {
  if (!ValidMapping(frame) || !SurfaceOfFrame(frame, surface) ||
      r.left > r.right || r.top > r.bottom) {
    return std::nullopt;
  }
  const auto edge = [](std::int32_t value, std::uint32_t guest,
                       std::uint32_t host, std::uint32_t limit) {
    const auto mapped = RoundedQuotient(std::int64_t{value} * host, guest,
                                        SceneEdgeRounding::PixelCenter);
    // The limit is the surface's own host size, not the frame's, so a padded depth buffer keeps
    // its extra rows. Edges outside are pulled to the border, and the result may be empty.
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(*mapped, 0, std::int64_t{limit}));
  };
  return ScenePixelRect{.left = edge(r.left, frame.guest_width,
                                     frame.host_width, surface.host_width),
                        .top = edge(r.top, frame.guest_height,
                                    frame.host_height, surface.host_height),
                        .right = edge(r.right, frame.guest_width,
                                      frame.host_width, surface.host_width),
                        .bottom = edge(r.bottom, frame.guest_height,
                                       frame.host_height, surface.host_height)};
}

std::optional<SceneViewport> FrameViewport(const SceneSurfaceMapping& frame,
                                           const SceneViewport& v) {
  // In order unless reversed; a NaN stays where it is, to be refused.
  SceneViewport upright = v;
  if (v.min_depth > v.max_depth) {
    std::swap(upright.min_depth, upright.max_depth);
  }
  // Written as a negation so that a NaN height goes this way too, along with zero and positive
  // heights.
  if (!(v.height < 0.0f)) {
    auto out = SnappedViewport(frame, upright);
    if (out) {
      // The checks saw the depths in ascending order; the caller gets them back in the order
      // given, reversed or not.
      out->min_depth = v.min_depth;
      out->max_depth = v.max_depth;
    }
    return out;
  }
  // The upright twin covers the exact [y + height, y); its input checks are
  // those of a viewport with the height's magnitude.
  upright.height = -v.height;
  if (!AcceptedViewport(frame, upright)) {
    return std::nullopt;
  }
  const auto left = SnappedEdge(v.x, 0.0f, frame.host_width, frame.guest_width);
  const auto right =
      SnappedEdge(v.x, v.width, frame.host_width, frame.guest_width);
  // The height is negative here, so y + height is the upper edge and y the lower one: y = 720 with
  // height -720 spans rows 0 to 720. The result keeps this form, with y at the bottom edge and a
  // negative height.
  const auto top =
      SnappedEdge(v.y, v.height, frame.host_height, frame.guest_height);
  const auto bottom =
      SnappedEdge(v.y, 0.0f, frame.host_height, frame.guest_height);
  if (!left || !right || !top || !bottom || *right <= *left ||
      *bottom <= *top) {
    return std::nullopt;
  }
  const std::int64_t width = std::int64_t{*right} - *left;
  const std::int64_t height = std::int64_t{*bottom} - *top;
  // The casts below would silently round an integer that no float holds, such as 2^24 + 1, so the
  // viewport is refused instead.
  if (!IntegerIsFloat(*left) || !IntegerIsFloat(*top) ||
      !IntegerIsFloat(*bottom) || !IntegerIsFloat(width) ||
      !IntegerIsFloat(height)) {
    return std::nullopt;
  }
  SceneViewport out = v;
  out.x = static_cast<float>(*left);
  out.y = static_cast<float>(*bottom);
  out.width = static_cast<float>(width);
  out.height = -static_cast<float>(height);
  return out;
}

std::optional<ScenePixelCopyPlan> FrameCopyPlan(
    const SceneSurfaceMapping& frame, const SceneFrameSurface& src,
    const SceneFrameSurface& dst, const ScenePixelRect& r, std::int32_t dest_x,
    std::int32_t dest_y) {
  if (!ValidMapping(frame) || !SurfaceOfFrame(frame, src) ||
      !SurfaceOfFrame(frame, dst)) {
    return std::nullopt;
  }
  const std::optional<ScenePixelCopyPlan> plan = CopyPlanAt(
      frame, src.guest_width, src.guest_height, frame, dst.guest_width,
      dst.guest_height, SceneEdgeRounding::PixelCenter, r, dest_x, dest_y);
  if (!plan) {
    return std::nullopt;
  }
  const std::int64_t copy_width = plan->source.right - plan->source.left;
  const std::int64_t copy_height = plan->source.bottom - plan->source.top;
  // The copy is one to one, so the source's size also measures the destination. An accepted plan
  // that leaves a host surface is reported as a fault of the model, not returned as a refusal.
  if (plan->source.right > static_cast<std::int64_t>(src.host_width) ||
      plan->source.bottom > static_cast<std::int64_t>(src.host_height) ||
      plan->dest_x + copy_width > static_cast<std::int64_t>(dst.host_width) ||
      plan->dest_y + copy_height > static_cast<std::int64_t>(dst.host_height)) {
    ModelFault("a frame copy left its host surface");
  }
  return plan;
}

double ExactFraction::Approximate() const {
  // The qualifier is needed: inside this member a plain Approximate would find the member itself.
  // The quotient is rounded, so NearestFloat() uses it only to pick candidates.
  return test::Approximate(numerator) / test::Approximate(denominator);
}

// Maps a destination host edge to guest units, scales it from the destination rect to the source
// rect, and maps it to source host pixels. The edge comes doubled, which lets a caller pass half
// pixels. With both frames at 480 / 720, source 0 to 720 and destination 0 to 360, edge 120
// (passed as 240) is guest 180, source guest 360, host 240.
ExactFraction BlitSourcePosition(const BlitAxis& axis,
                                 std::int64_t twice_edge) {
  const std::int64_t sw = std::int64_t{axis.source_far} - axis.source_near;
  const std::int64_t dw = std::int64_t{axis.dest_far} - axis.dest_near;
  if (sw <= 0 || dw <= 0) {
    ModelFault("BlitSourcePosition() needs non-empty rects");
  }
  const auto big = [](std::int64_t value) { return BigFromSigned(value); };
  // sp (2 sl dp dw + (2E dq - 2 dp dl) sw) / (2 sq dp dw), each factor a
  // big integer of its own.
  const BigInteger dp_dw = Product(big(axis.dest_frame_host), big(dw));
  const BigInteger base =
      Product(big(2 * std::int64_t{axis.source_near}), dp_dw);
  // Twice the distance from the destination's near edge, times the destination host size. It is
  // negative when the edge was rounded to before the exact near edge, so the sum must be signed.
  const BigInteger offset =
      Sum(Product(big(twice_edge), big(axis.dest_frame_guest)),
          Negated(Product(big(2 * std::int64_t{axis.dest_frame_host}),
                          big(axis.dest_near))));
  ExactFraction f;
  f.numerator =
      Product(big(axis.source_frame_host), Sum(base, Product(offset, big(sw))));
  f.denominator =
      Product(big(2 * std::int64_t{axis.source_frame_guest}), dp_dw);
  return f;
}

float NearestFloat(const ExactFraction& f) {
  if (f.denominator.negative || f.denominator.limbs.empty()) {
    ModelFault("NearestFloat() needs a positive denominator");
  }
  const float middle = RoundToFloatByBits(f.Approximate());
  const float candidates[] = {
      std::nextafter(middle, -std::numeric_limits<float>::infinity()), middle,
      std::nextafter(middle, std::numeric_limits<float>::infinity())};
  // |numerator / denominator - c| * denominator * 2^149, an integer.
  const BigInteger target = ShiftedLeft(f.numerator, 149);
  std::optional<BigInteger> best_distance;
  float best = 0.0f;
  for (const float c : candidates) {
    // Each candidate's error is scaled by the same positive factor, so comparing these integers
    // orders the true errors without rounding. This is why the denominator must be positive.
    BigInteger distance =
        Sum(target, Negated(Product(FloatTimes2To149(c), f.denominator)));
    distance.negative = false;
    const int order =
        best_distance ? CompareMagnitudes(distance, *best_distance) : -1;
    const bool even = (std::bit_cast<std::uint32_t>(c) & 1u) == 0;
    // Ties go to the float whose last significand bit is 0. For 2^24 + 1, both 16777216 and
    // 16777218 are 1 away, and the even 16777216 wins.
    if (order < 0 || (order == 0 && even)) {
      best_distance = distance;
      best = c;
    }
  }
  return best == 0.0f ? 0.0f : best;  // +0 for a zero position
}

float NearestFloatOfQuotient(std::int64_t numerator, std::int64_t denominator) {
  return NearestFloat(
      ExactFraction{BigFromSigned(numerator), BigFromSigned(denominator)});
}

BlitAxis BlitAxisX(const SceneSurfaceMapping& source_frame,
                   const ScenePixelRect& source_rect,
                   const SceneSurfaceMapping& dest_frame,
                   const ScenePixelRect& dest_rect) {
  // The order is host size, guest size, near edge, far edge, source before destination. Mixing up
  // host and guest would still compile, and BlitAxisY() must keep the same order.
  return {source_frame.host_width, source_frame.guest_width,
          source_rect.left,        source_rect.right,
          dest_frame.host_width,   dest_frame.guest_width,
          dest_rect.left,          dest_rect.right};
}

BlitAxis BlitAxisY(const SceneSurfaceMapping& source_frame,
                   const ScenePixelRect& source_rect,
                   const SceneSurfaceMapping& dest_frame,
                   const ScenePixelRect& dest_rect) {
  return {source_frame.host_height,
          source_frame.guest_height,
          source_rect.top,
          source_rect.bottom,
          dest_frame.host_height,
          dest_frame.guest_height,
          dest_rect.top,
          dest_rect.bottom};
}

std::optional<SceneFrameBlit> FrameBlit(const SceneSurfaceMapping& source_frame,
                                        const ScenePixelRect& source_rect,
                                        const SceneSurfaceMapping& dest_frame,
                                        const ScenePixelRect& dest_rect) {
  if (!ValidMapping(source_frame) || !ValidMapping(dest_frame)) {
    return std::nullopt;
  }
  for (const ScenePixelRect& r : {source_rect, dest_rect}) {
    for (const std::int32_t c : {r.left, r.top, r.right, r.bottom}) {
      if (c < 0 || c > static_cast<std::int64_t>(kMaxSceneSurfaceDimension)) {
        return std::nullopt;
      }
    }
    // Strict comparisons refuse empty rects as well as inverted ones, which BlitSourcePosition()
    // would treat as a fault.
    if (!(r.left < r.right) || !(r.top < r.bottom)) {
      return std::nullopt;
    }
  }
  const auto dest = Rect(dest_frame, dest_rect, SceneEdgeRounding::PixelCenter);
  if (!dest) {
    return std::nullopt;
  }
  const BlitAxis x =
      BlitAxisX(source_frame, source_rect, dest_frame, dest_rect);
  const BlitAxis y =
      BlitAxisY(source_frame, source_rect, dest_frame, dest_rect);
  // Source edges are taken from the rounded destination edges, so the scale stays exact. For equal
  // rects 0 to 640 in one 1280 to 853 frame, a destination edge at 426 gives source 426, not the
  // rect's own 426.5.
  const auto at = [](const BlitAxis& axis, std::int32_t edge) {
    return NearestFloat(BlitSourcePosition(axis, 2 * std::int64_t{edge}));
  };
  return SceneFrameBlit{.dest = *dest,
                        .source_left = at(x, dest->left),
                        .source_top = at(y, dest->top),
                        .source_right = at(x, dest->right),
                        .source_bottom = at(y, dest->bottom)};
}

std::optional<SceneFrameBlit> FrameBlit(const SceneSurfaceMapping& source_frame,
                                        const SceneFrameSurface& source_surface,
                                        const ScenePixelRect& source_rect,
                                        const SceneSurfaceMapping& dest_frame,
                                        const SceneFrameSurface& dest_surface,
                                        const ScenePixelRect& dest_rect) {
  // The surfaces matter only to these checks; the numbers come from the overload above, which sees
  // just frames and rects.
  if (!FrameBlitRefusals(source_frame, &source_surface, source_rect, dest_frame,
                         &dest_surface, dest_rect)
           .empty()) {
    return std::nullopt;
  }
  return FrameBlit(source_frame, source_rect, dest_frame, dest_rect);
}

}  // namespace scene_resolution::test

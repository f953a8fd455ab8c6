// SPDX-License-Identifier: MIT

#include "testing/scene_frame_clear_resolve_reference.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace scene_resolution::test {
namespace {

// floor(a / b) for b > 0, without relying on how / rounds.
std::int64_t FloorDivide(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

// The first host pixel k whose centre lies at or right of guest edge e:
// the least k with (2k + 1) guest >= 2 e host, k = ceil((2 e host - guest)
// / (2 guest)); |e| <= 2^31 and host <= 2^14 keep it within 2^47.
std::int64_t FirstCentreAtOrAfter(std::int64_t e, std::uint32_t guest,
                                  std::uint32_t host) {
  const std::int64_t a = 2 * e * host - guest;
  const std::int64_t b = 2 * std::int64_t{guest};
  return -FloorDivide(-a, b);
}

// The host pixels [first, last) of one axis of `size` pixels inside
// [near, far); first == last when none is.
struct Span {
  std::int64_t first = 0;
  std::int64_t last = 0;
};

Span CentresInside(std::int32_t near, std::int32_t far, std::uint32_t guest,
                   std::uint32_t host, std::uint32_t size) {
  const std::int64_t first = std::clamp<std::int64_t>(
      FirstCentreAtOrAfter(near, guest, host), 0, size);
  const std::int64_t last =
      std::clamp<std::int64_t>(FirstCentreAtOrAfter(far, guest, host), 0, size);
  return {first, std::max(first, last)};
}

bool OfFrame(const SceneSurfaceMapping& frame, const SceneFrameSurface& s) {
  const auto own = FrameSurface(frame, s.guest_width, s.guest_height);
  return own && *own == s;
}

}  // namespace

std::optional<ScenePixelRect> FrameClearRect(const SceneSurfaceMapping& frame,
                                             const SceneFrameSurface& surface,
                                             const ScenePixelRect& r) {
  if (!FrameClearRectRefusals(frame, surface, r).empty()) {
    return std::nullopt;
  }
  const Span x = CentresInside(r.left, r.right, frame.guest_width,
                               frame.host_width, surface.host_width);
  const Span y = CentresInside(r.top, r.bottom, frame.guest_height,
                               frame.host_height, surface.host_height);
  return ScenePixelRect{.left = static_cast<std::int32_t>(x.first),
                        .top = static_cast<std::int32_t>(y.first),
                        .right = static_cast<std::int32_t>(x.last),
                        .bottom = static_cast<std::int32_t>(y.last)};
}

Refusals FrameClearRectRefusals(const SceneSurfaceMapping& frame,
                                const SceneFrameSurface& surface,
                                const ScenePixelRect& r) {
  Refusals causes;
  if (!ValidMapping(frame)) {
    causes.push_back(SceneFrameRefusal::kInvalidFrame);
  }
  if (!ValidMapping(frame) || !OfFrame(frame, surface)) {
    causes.push_back(SceneFrameRefusal::kForeignSurface);
  }
  if (r.left > r.right || r.top > r.bottom) {
    causes.push_back(SceneFrameRefusal::kInvertedRect);
  }
  // Whether any pixel centre of the surface lies inside, from the host
  // size it claims: decided even beside an earlier cause.
  if (ValidMapping(frame) && InSizeRange(surface.host_width) &&
      InSizeRange(surface.host_height)) {
    const Span x = CentresInside(r.left, r.right, frame.guest_width,
                                 frame.host_width, surface.host_width);
    const Span y = CentresInside(r.top, r.bottom, frame.guest_height,
                                 frame.host_height, surface.host_height);
    if (x.first == x.last || y.first == y.last) {
      causes.push_back(SceneFrameRefusal::kCollapses);
    }
  }
  return causes;
}

std::optional<ScenePixelCopyPlan> FrameResolve(const SceneSurfaceMapping& frame,
                                               const SceneFrameSurface& src,
                                               const SceneFrameSurface& dst,
                                               const ScenePixelRect& r,
                                               std::int32_t dest_x,
                                               std::int32_t dest_y) {
  return FrameCopyPlan(frame, src, dst, r, dest_x, dest_y);
}

Refusals FrameResolveRefusals(const SceneSurfaceMapping& frame,
                              const SceneFrameSurface& src,
                              const SceneFrameSurface& dst,
                              const ScenePixelRect& r, std::int32_t dest_x,
                              std::int32_t dest_y) {
  return FrameCopyRefusals(frame, src, dst, r, dest_x, dest_y);
}

}  // namespace scene_resolution::test

// SPDX-License-Identifier: MIT

#include "testing/scene_frame_refusal_reference.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>

#include "testing/scene_frame_reference.h"
#include "testing/scene_mapping_printers.h"
#include "testing/scene_surface_reference.h"

namespace scene_resolution::test {

// The refusals: each cause is decided on its own from the request, where
// it can be decided at all, and listed in the order the frame header gives.
namespace {

using Cause = SceneFrameRefusal;

// Lists the causes for which a surface, scissor, viewport, copy or blit request must be refused,
// and checks a function's answer against such a list. The models test one cause after another and
// append through AddIf() without stopping at the first hit, so the order of the tests is the order
// of the list, and its front is the cause a refusal has to name. Causes that need a division by a
// frame's size or a finite float are skipped when the request cannot supply one. WhyDisagrees()
// then takes the finished list.
void AddIf(bool applies, Cause cause, Refusals& causes) {
  if (applies) {
    causes.push_back(cause);
  }
}

// A surface belongs to no invalid frame.
bool ForeignSurface(const SceneSurfaceMapping& frame,
                    const SceneFrameSurface& s) {
  // An invalid frame therefore yields kForeignSurface beside the kInvalidFrame that the callers
  // list first.
  return !ValidMapping(frame) || !SurfaceOfFrame(frame, s);
}

bool Inverted(const ScenePixelRect& r) {
  return r.left > r.right || r.top > r.bottom;
}

// Independent of Inverted(): {5, 2, 3, 2} is inverted in x and empty in y, and both causes are
// listed.
bool Empty(const ScenePixelRect& r) {
  return r.left == r.right || r.top == r.bottom;
}

// The PixelCenter image at the frame's ratio of any edge up to 2^32.
std::int64_t FrameEdge(std::int64_t value, std::uint32_t guest,
                       std::uint32_t host) {
  // The dereference relies on RoundedQuotient() giving a value for PixelCenter; guest must not be
  // zero.
  return *RoundedQuotient(value * host, guest, SceneEdgeRounding::PixelCenter);
}

// The host extent of the guest span [near, far) at the frame's ratio.
std::int64_t HostExtent(std::int64_t near, std::int64_t far,
                        std::uint32_t guest, std::uint32_t host) {
  // A difference of two snapped edges, not a scaled length, so one guest size can have several
  // extents: with 3 guest pixels on 4 host pixels, [0, 1) gives 1 - 0 = 1 and [1, 2) gives 3 - 1 =
  // 2.
  return FrameEdge(far, guest, host) - FrameEdge(near, guest, host);
}

}  // namespace

// A bad guest size does not stop the host size from being counted: a width of 0 lists
// kGuestSizeOutOfRange and then kHostSizeOutOfRange.
Refusals FrameSurfaceRefusals(const SceneSurfaceMapping& frame,
                              std::uint32_t guest_width,
                              std::uint32_t guest_height) {
  Refusals causes;
  AddIf(!ValidMapping(frame), Cause::kInvalidFrame, causes);
  AddIf(!InSizeRange(guest_width) || !InSizeRange(guest_height),
        Cause::kGuestSizeOutOfRange, causes);
  if (ValidMapping(frame)) {
    // Host pixel k lies inside [0, g) when (2k + 1) guest < 2 g host.
    const auto host_size = [](std::uint32_t g, std::uint32_t guest,
                              std::uint32_t host) {
      // Every k below g * host / guest - 1 is inside: count up from there.
      const std::int64_t limit = 2 * std::int64_t{g} * host;
      // With g = 5, guest = 3 and host = 2 the limit is 20 and the count starts at 10 / 3 - 1 = 2;
      // 5 * 3 = 15 passes, 7 * 3 = 21 does not, so the size is 3. The max keeps the start from
      // being -1 when less than one host pixel is covered.
      std::int64_t count =
          std::max<std::int64_t>(0, std::int64_t{g} * host / guest - 1);
      // Strict, so a centre exactly on the far edge is outside: one guest pixel at 2 guest to 1
      // host has no host pixel.
      while ((2 * count + 1) * std::int64_t{guest} < limit) {
        ++count;
      }
      return count;
    };
    const std::int64_t width =
        host_size(guest_width, frame.guest_width, frame.host_width);
    const std::int64_t height =
        host_size(guest_height, frame.guest_height, frame.host_height);
    AddIf(width < 1 || height < 1 || width > kMaxSceneSurfaceDimension ||
              height > kMaxSceneSurfaceDimension,
          Cause::kHostSizeOutOfRange, causes);
  }
  return causes;
}

// An empty rect or one beyond the surface adds no cause, because FrameScissor() clamps it.
Refusals FrameScissorRefusals(const SceneSurfaceMapping& frame,
                              const SceneFrameSurface& surface,
                              const ScenePixelRect& r) {
  Refusals causes;
  AddIf(!ValidMapping(frame), Cause::kInvalidFrame, causes);
  AddIf(ForeignSurface(frame, surface), Cause::kForeignSurface, causes);
  AddIf(Inverted(r), Cause::kInvertedRect, causes);
  return causes;
}

Refusals FrameViewportRefusals(const SceneSurfaceMapping& frame,
                               const SceneViewport& v) {
  Refusals causes;
  AddIf(!ValidMapping(frame), Cause::kInvalidFrame, causes);
  bool finite = true;
  for (const float f :
       {v.x, v.y, v.width, v.height, v.min_depth, v.max_depth}) {
    finite = finite && FiniteBits(f);
  }
  AddIf(!finite, Cause::kViewportNotFinite, causes);
  // Written as a negation so that a NaN width counts as empty too. A negative height is a flipped
  // viewport and adds no cause.
  AddIf(!(v.width > 0.0f) || v.height == 0.0f, Cause::kViewportEmpty, causes);
  // Ordering the depths first lets a reversed range pass: 1 to 0 gives near 0 and far 1.
  const float near = std::min(v.min_depth, v.max_depth);
  const float far = std::max(v.min_depth, v.max_depth);
  AddIf(near < 0.0f || far > 1.0f, Cause::kViewportOutOfRange, causes);
  // SnappedEdge() needs finite floats and a non-zero guest size. An empty viewport goes on from
  // here and may list kCollapses as well.
  if (!ValidMapping(frame) || !finite) {
    return causes;
  }
  // The rows of [y + height, y) for a flipped viewport.
  const bool flipped = v.height < 0.0f;
  const auto left = SnappedEdge(v.x, 0.0f, frame.host_width, frame.guest_width);
  const auto right =
      SnappedEdge(v.x, v.width, frame.host_width, frame.guest_width);
  const auto top = SnappedEdge(v.y, flipped ? v.height : 0.0f,
                               frame.host_height, frame.guest_height);
  const auto bottom = SnappedEdge(v.y, flipped ? 0.0f : v.height,
                                  frame.host_height, frame.guest_height);
  if (!left || !right || !top || !bottom) {
    causes.push_back(Cause::kViewportOutOfRange);
    return causes;
  }
  const std::int64_t width = std::int64_t{*right} - *left;
  const std::int64_t height = std::int64_t{*bottom} - *top;
  // A flipped viewport has its bottom edge as y, so the bottom has to be exact as a float only
  // then.
  AddIf(!IntegerIsFloat(*left) || !IntegerIsFloat(*top) ||
            (flipped && !IntegerIsFloat(*bottom)) || !IntegerIsFloat(width) ||
            !IntegerIsFloat(height),
        Cause::kViewportOutOfRange, causes);
  AddIf(width <= 0 || height <= 0, Cause::kCollapses, causes);
  return causes;
}

Refusals FrameCopyRefusals(const SceneSurfaceMapping& frame,
                           const SceneFrameSurface& src,
                           const SceneFrameSurface& dst,
                           const ScenePixelRect& r, std::int32_t dest_x,
                           std::int32_t dest_y) {
  Refusals causes;
  AddIf(!ValidMapping(frame), Cause::kInvalidFrame, causes);
  AddIf(ForeignSurface(frame, src) || ForeignSurface(frame, dst),
        Cause::kForeignSurface, causes);
  AddIf(Inverted(r), Cause::kInvertedRect, causes);
  AddIf(Empty(r), Cause::kEmptyRect, causes);
  const std::int64_t width = std::int64_t{r.right} - r.left;
  const std::int64_t height = std::int64_t{r.bottom} - r.top;
  AddIf(r.left < 0 || r.top < 0 ||
            r.right > static_cast<std::int64_t>(src.guest_width) ||
            r.bottom > static_cast<std::int64_t>(src.guest_height) ||
            dest_x < 0 || dest_y < 0 ||
            dest_x + width > static_cast<std::int64_t>(dst.guest_width) ||
            dest_y + height > static_cast<std::int64_t>(dst.guest_height),
        Cause::kOutsideSurface, causes);
  // Besides guarding the division, this keeps an empty rect from also being listed as kCollapses.
  if (!ValidMapping(frame) || width <= 0 || height <= 0) {
    return causes;
  }
  const auto extent = [](std::int64_t near, std::int64_t size,
                         std::uint32_t guest, std::uint32_t host) {
    return HostExtent(near, near + size, guest, host);
  };
  const std::int64_t source_width =
      extent(r.left, width, frame.guest_width, frame.host_width);
  const std::int64_t source_height =
      extent(r.top, height, frame.guest_height, frame.host_height);
  const std::int64_t dest_width =
      extent(dest_x, width, frame.guest_width, frame.host_width);
  const std::int64_t dest_height =
      extent(dest_y, height, frame.guest_height, frame.host_height);
  AddIf(source_width == 0 || source_height == 0 || dest_width == 0 ||
            dest_height == 0,
        Cause::kCollapses, causes);
  // With 3 guest pixels on 2 host pixels the edges 0, 1, 2 go to 0, 1, 1, so copying pixel 0 onto
  // pixel 1 compares extents 1 and 0 and lists this cause after kCollapses.
  AddIf(source_width != dest_width || source_height != dest_height,
        Cause::kFootprintsDiffer, causes);
  return causes;
}

Refusals FrameBlitRefusals(const SceneSurfaceMapping& source_frame,
                           const SceneFrameSurface* source_surface,
                           const ScenePixelRect& source_rect,
                           const SceneSurfaceMapping& dest_frame,
                           const SceneFrameSurface* dest_surface,
                           const ScenePixelRect& dest_rect) {
  Refusals causes;
  AddIf(!ValidMapping(source_frame) || !ValidMapping(dest_frame),
        Cause::kInvalidFrame, causes);
  AddIf((source_surface != nullptr &&
         ForeignSurface(source_frame, *source_surface)) ||
            (dest_surface != nullptr &&
             ForeignSurface(dest_frame, *dest_surface)),
        Cause::kForeignSurface, causes);
  // Each rect's shape, the source's first.
  for (const ScenePixelRect& r : {source_rect, dest_rect}) {
    // A cause may appear twice, once for each rect, and the source's kEmptyRect comes before the
    // destination's kInvertedRect.
    AddIf(Inverted(r), Cause::kInvertedRect, causes);
    AddIf(Empty(r), Cause::kEmptyRect, causes);
  }
  const auto outside = [](const ScenePixelRect& r,
                          const SceneFrameSurface* surface) {
    bool out = false;
    for (const std::int32_t c : {r.left, r.top, r.right, r.bottom}) {
      out = out || c < 0 ||
            c > static_cast<std::int64_t>(kMaxSceneSurfaceDimension);
    }
    return out ||
           (surface != nullptr &&
            (r.right > static_cast<std::int64_t>(surface->guest_width) ||
             r.bottom > static_cast<std::int64_t>(surface->guest_height)));
  };
  AddIf(
      outside(source_rect, source_surface) || outside(dest_rect, dest_surface),
      Cause::kOutsideSurface, causes);
  // The source rect is not tested, since its positions become floats and are not snapped. An empty
  // destination does get here and lists kCollapses too.
  if (ValidMapping(dest_frame) && !Inverted(dest_rect)) {
    AddIf(HostExtent(dest_rect.left, dest_rect.right, dest_frame.guest_width,
                     dest_frame.host_width) == 0 ||
              HostExtent(dest_rect.top, dest_rect.bottom,
                         dest_frame.guest_height, dest_frame.host_height) == 0,
          Cause::kCollapses, causes);
  }
  return causes;
}

std::optional<std::string> WhyDisagrees(bool answered,
                                        const SceneFrameRefusal& why,
                                        const Refusals& causes) {
  std::ostringstream text;
  // Agreement has two forms, this one and the matching first cause below; any other combination
  // ends in a text.
  if (answered && causes.empty()) {
    if (why == kNeverStoredByFrameFunctions) {
      return std::nullopt;
    }
    text << "answered, and stored " << Describe(why) << " in why";
    return text.str();
  }
  if (!answered && !causes.empty() && why == causes.front()) {
    return std::nullopt;
  }
  if (answered) {
    text << "answered although these apply:";
  } else if (causes.empty()) {
    text << "refused with " << Describe(why) << " although no cause applies";
  } else {
    text << "refused with " << Describe(why) << ", the first that applies is "
         << Describe(causes.front()) << "; all that apply:";
  }
  for (const SceneFrameRefusal cause : causes) {
    text << " " << Describe(cause);
  }
  return text.str();
}

}  // namespace scene_resolution::test

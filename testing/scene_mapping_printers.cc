// SPDX-License-Identifier: MIT

#include "testing/scene_mapping_printers.h"

#include <bit>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>

namespace scene_resolution::test {

// Turns the mapping and frame records into one-line texts and compares viewports and blits by the
// bits of their floats. The overloads for plain records build the text, copy plans and blits reuse
// the rect's text, and the overloads for optionals put "nothing" in place of an empty one. Floats
// are printed with the same bits that SameBits() compares, so a mismatch it finds is visible in
// the text even when the decimals look alike.
std::string Describe(const SceneSurfaceMapping& m) {
  std::ostringstream out;
  out << m.guest_width << "x" << m.guest_height << " on " << m.host_width << "x"
      << m.host_height;
  return out.str();
}

std::string Describe(const ScenePixelRect& r) {
  std::ostringstream out;
  out << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom
      << "}";
  return out.str();
}

std::string Describe(const std::optional<ScenePixelRect>& r) {
  return r ? Describe(*r) : "nothing";
}

// A copy of a 4x4 rect at the origin to x = 8 reads "{source {0, 0, 4, 4} to (8, 0)}".
std::string Describe(const ScenePixelCopyPlan& p) {
  std::ostringstream out;
  out << "{source " << Describe(p.source) << " to (" << p.dest_x << ", "
      << p.dest_y << ")}";
  return out.str();
}

std::string Describe(const std::optional<ScenePixelCopyPlan>& p) {
  return p ? Describe(*p) : "nothing";
}

// The leading word tells a surface from a mapping, whose text has the same two sizes.
std::string Describe(const SceneFrameSurface& s) {
  std::ostringstream out;
  out << "surface " << s.guest_width << "x" << s.guest_height << " on "
      << s.host_width << "x" << s.host_height;
  return out.str();
}

std::string Describe(const std::optional<SceneFrameSurface>& s) {
  return s ? Describe(*s) : "nothing";
}

std::string Describe(const SceneFrameBlit& b) {
  std::ostringstream out;
  // Nine significant digits are enough to tell any two different finite floats apart.
  out.precision(9);
  out << "{dest " << Describe(b.dest) << " from";
  for (const float f :
       {b.source_left, b.source_top, b.source_right, b.source_bottom}) {
    // std::hex stays in force on the stream until std::dec takes it back. The value 1 reads "1
    // (0x3f800000)".
    out << " " << f << " (0x" << std::hex << std::bit_cast<std::uint32_t>(f)
        << std::dec << ")";
  }
  out << "}";
  return out.str();
}

std::string Describe(const std::optional<SceneFrameBlit>& b) {
  return b ? Describe(*b) : "nothing";
}

bool SameBits(const std::optional<SceneFrameBlit>& a,
              const std::optional<SceneFrameBlit>& b) {
  // Settles the cases with an empty side before either optional is dereferenced.
  if (!a || !b) {
    return a.has_value() == b.has_value();
  }
  const auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
  // The rect holds integers, so == is exact for it; the four positions are compared through their
  // bits.
  return a->dest == b->dest && bits(a->source_left) == bits(b->source_left) &&
         bits(a->source_top) == bits(b->source_top) &&
         bits(a->source_right) == bits(b->source_right) &&
         bits(a->source_bottom) == bits(b->source_bottom);
}

std::string Describe(const SceneViewport& v) {
  std::ostringstream out;
  out.precision(9);
  out << "{";
  for (const float f :
       {v.x, v.y, v.width, v.height, v.min_depth, v.max_depth}) {
    // Each float leaves a space behind it, so the text ends in " }".
    out << f << " (0x" << std::hex << std::bit_cast<std::uint32_t>(f)
        << std::dec << ") ";
  }
  out << "}";
  return out.str();
}

std::string Describe(const std::optional<SceneViewport>& v) {
  return v ? Describe(*v) : "nothing";
}

bool SameBits(const std::optional<SceneViewport>& a,
              const std::optional<SceneViewport>& b) {
  if (!a || !b) {
    return a.has_value() == b.has_value();
  }
  const auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
  return bits(a->x) == bits(b->x) && bits(a->y) == bits(b->y) &&
         bits(a->width) == bits(b->width) &&
         bits(a->height) == bits(b->height) &&
         bits(a->min_depth) == bits(b->min_depth) &&
         bits(a->max_depth) == bits(b->max_depth);
}

std::string Describe(SceneFrameRefusal why) {
  // There is no default, so a compiler that warns about unhandled enumerators can point out a
  // newly added one.
  switch (why) {
    case SceneFrameRefusal::kInvalidFrame:
      return "kInvalidFrame";
    case SceneFrameRefusal::kGuestSizeOutOfRange:
      return "kGuestSizeOutOfRange";
    case SceneFrameRefusal::kHostSizeOutOfRange:
      return "kHostSizeOutOfRange";
    case SceneFrameRefusal::kForeignSurface:
      return "kForeignSurface";
    case SceneFrameRefusal::kInvertedRect:
      return "kInvertedRect";
    case SceneFrameRefusal::kEmptyRect:
      return "kEmptyRect";
    case SceneFrameRefusal::kOutsideSurface:
      return "kOutsideSurface";
    case SceneFrameRefusal::kCollapses:
      return "kCollapses";
    case SceneFrameRefusal::kFootprintsDiffer:
      return "kFootprintsDiffer";
    case SceneFrameRefusal::kViewportNotFinite:
      return "kViewportNotFinite";
    case SceneFrameRefusal::kViewportEmpty:
      return "kViewportEmpty";
    case SceneFrameRefusal::kViewportOutOfRange:
      return "kViewportOutOfRange";
    case SceneFrameRefusal::kNotWholePixels:
      return "kNotWholePixels";
    case SceneFrameRefusal::kNotInApi:
      return "kNotInApi";
  }
  // Reached for a value that matches no case above, so the function still returns a text.
  return "refusal " + std::to_string(static_cast<int>(why));
}

}  // namespace scene_resolution::test

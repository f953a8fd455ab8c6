// SPDX-License-Identifier: MIT

// Exact guest-to-host pixel mapping for scene-resolution rendering.
//
// A guest surface (the size the game's renderer assumes, say 1280 x 720) is
// drawn on a host surface of another size (say 853 x 480). Every function
// here converts guest pixel quantities to host ones at the exact rational
// scale host / guest of each axis: integer edges, rects and copies in 64-bit
// integer arithmetic, viewports in double precision rounded once to float,
// snapped viewports exactly.
//
// Which to use when: scissors, clears and copies that must line up with
// geometry drawn through mapped viewports use SceneEdgeRounding::PixelCenter
// for their rects and MapScenePixelViewportSnapped() for the viewports; then
// every host pixel centre lies half a pixel from every edge, so the
// rasterizer gives each host pixel to exactly one guest rect, the one that
// owns its centre. MapScenePixelViewport() stays for callers that want the
// unsnapped float viewport.
//
// Every function is pure: it reads only its arguments, keeps no state,
// allocates nothing, prints nothing and throws nothing, so it may be called
// from any number of threads at once. A function that produces a value
// reports every refusal as an empty optional, with no reason attached.

#ifndef SCENE_MAPPING_SCENE_MAPPING_H_
#define SCENE_MAPPING_SCENE_MAPPING_H_

#include <cstdint>
#include <optional>

namespace scene_resolution {

// The largest surface width or height accepted; the smallest is 1.
inline constexpr std::uint32_t kMaxSceneSurfaceDimension = 16384;

// A guest/host size pair, in pixels. Initialised by position:
// {1280, 720, 853, 480} is a 1280 x 720 guest surface on an 853 x 480 host.
// The record enforces nothing; every function checks it with
// ValidSceneSurfaceMapping().
struct SceneSurfaceMapping {
  std::uint32_t guest_width;
  std::uint32_t guest_height;
  std::uint32_t host_width;
  std::uint32_t host_height;
};

// A rectangle given by its pixel edges; `right` and `bottom` are exclusive,
// so it covers columns left <= x < right and rows top <= y < bottom, and it
// is non-empty exactly when left < right and top < bottom. Coordinates may be
// negative or lie beyond a surface. For example
// {.left = 0, .top = 0, .right = 1280, .bottom = 720} is a whole 1280 x 720
// surface. Two rects are equal when their four edges are.
struct ScenePixelRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;

  friend bool operator==(const ScenePixelRect&,
                         const ScenePixelRect&) = default;
};

// A viewport in rasterizer form: origin and extent in pixels of the surface
// it refers to, and a depth range that is never scaled.
struct SceneViewport {
  float x;
  float y;
  float width;
  float height;
  float min_depth;
  float max_depth;
};

// A pixel copy between two scene surfaces, in host pixels of each. The
// footprint on the destination has the width and height of `source`. Two
// plans are equal when every field is.
struct ScenePixelCopyPlan {
  ScenePixelRect source;
  std::int32_t dest_x = 0;
  std::int32_t dest_y = 0;

  friend bool operator==(const ScenePixelCopyPlan&,
                         const ScenePixelCopyPlan&) = default;
};

// Where a mapped coordinate that falls between two integers goes.
enum class SceneEdgeRounding : std::uint32_t {
  Nearest = 0,  // nearest integer; exact halves away from zero (-2.5 to -3)
  Floor = 1,    // toward minus infinity (-2.5 to -3)
  Ceil = 2,     // toward plus infinity (-2.5 to -2)
  // Nearest integer; exact halves toward minus infinity (2.5 to 2, -2.5 to
  // -3): the host pixel whose centre lies on a mapped edge goes to the right
  // or lower side, as a rasterizer's top-left rule gives it. Unlike Nearest
  // it is one rule on both sides of zero: on 1280 x 720 to 853 x 480,
  // {-640, 0, 640, 720} and {0, 0, 1280, 720} both map 853 wide.
  PixelCenter = 3,
};

// ValidSceneSurfaceMapping()
//
// Returns true exactly when all four dimensions lie in 1 to
// kMaxSceneSurfaceDimension, both bounds included.
bool ValidSceneSurfaceMapping(const SceneSurfaceMapping& mapping);

// SameScenePixelScale()
//
// Returns true exactly when both mappings are valid and scale both axes by
// the same rational host / guest, compared exactly by cross-multiplication:
// {1280, 720, 640, 360} and {2560, 1440, 1280, 720} agree. An invalid
// mapping agrees with nothing, not even with itself.
bool SameScenePixelScale(const SceneSurfaceMapping& lhs,
                         const SceneSurfaceMapping& rhs);

// MapScenePixelEdge()
//
// Returns value * to_size / from_size, computed exactly and made an integer
// by `rounding`: MapScenePixelEdge(640, 1280, 853) is 427 (426.5 rounded
// away from zero), with SceneEdgeRounding::Floor and PixelCenter it is 426.
// The mapping never decreases: a larger value never maps to a smaller
// result.
//
// Equal sizes return `value` itself under every rounding, and Nearest is
// symmetric: -value maps to minus what value maps to.
//
// Returns nothing when either size is 0 or above kMaxSceneSurfaceDimension,
// when `rounding` is none of the four enumerators, or when the rounded
// result lies outside the signed 32-bit range (which needs
// to_size > from_size); both limits of that range are results. `value`
// itself is unbounded.
std::optional<std::int32_t> MapScenePixelEdge(
    std::int32_t value, std::uint32_t from_size, std::uint32_t to_size,
    SceneEdgeRounding rounding = SceneEdgeRounding::Nearest);

// MapScenePixelRect()
//
// Maps each edge of a guest rect with MapScenePixelEdge() (horizontal edges
// from guest_width to host_width, vertical ones from guest_height to
// host_height, all with `rounding`). Results are not clamped to the host
// surface, and a guest edge shared by two rects maps to the same host edge
// in both, so adjacent guest rects give adjacent host rects.
//
// Returns nothing for an invalid mapping, an empty or inverted guest rect,
// a `rounding` that is none of the four enumerators, an edge whose host
// coordinate does not fit 32 bits, or a host rect that collapsed to zero
// width or height (a non-empty guest rect never maps inverted).
std::optional<ScenePixelRect> MapScenePixelRect(
    const SceneSurfaceMapping& mapping, const ScenePixelRect& rect,
    SceneEdgeRounding rounding = SceneEdgeRounding::Nearest);

// MapScenePixelViewport()
//
// Scales x and width by host_width / guest_width and y and height by
// host_height / guest_height (in double: multiply, then divide, then one
// IEEE rounding to the nearest float, ties to even, so that a quotient from
// halfway above the largest float up becomes infinite). An origin of zero
// (either sign) maps to exactly +0; a width or height equal to the full
// guest size maps to exactly the full host size; the depth range is copied
// bit for bit. Origins are not clamped to the host surface. Assumes the
// default floating-point environment.
//
// Returns nothing for an invalid mapping, a non-finite field (infinities and
// NaNs of any kind), a width or height not above zero, a depth range outside
// 0 to 1 or with min_depth > max_depth, a mapped origin or size that is not
// finite, or a mapped size that underflowed to zero.
std::optional<SceneViewport> MapScenePixelViewport(
    const SceneSurfaceMapping& mapping, SceneViewport viewport);

// MapScenePixelViewportSnapped()
//
// The host viewport whose edges are integers: each guest edge, x and x +
// width horizontally, y and y + height vertically, taken as the exact real
// its floats give (x + width is not rounded), maps to
// ceil(edge * host / guest - 1/2), the SceneEdgeRounding::PixelCenter
// rounding of its exact host position. The result's x and y are the host
// left and top edges, its width and height the differences of the host
// edges, all as floats; the depth range is copied bit for bit. For a guest
// viewport on integer edges that is MapScenePixelRect(mapping, rect,
// SceneEdgeRounding::PixelCenter) as floats. No intermediate result is
// rounded. Assumes the default floating-point environment.
//
// Returns nothing for everything MapScenePixelViewport() refuses on input
// (an invalid mapping, a non-finite field, a width or height not above
// zero, a bad depth range), and when a host edge lies outside the signed
// 32-bit range, the result's x, y, width or height would not be exactly
// that integer as a float (beyond 2^24 only multiples of the float spacing
// are), or the width or height snapped to zero.
std::optional<SceneViewport> MapScenePixelViewportSnapped(
    const SceneSurfaceMapping& mapping, SceneViewport viewport);

// PlanScenePixelCopy()
//
// Plans the copy of `source_rect` (guest pixels of the source surface) to
// the footprint whose top-left corner is (dest_x, dest_y) (guest pixels of
// the destination surface) as an exact one-to-one copy in host pixels. The
// same mapping object may be passed as both mappings. A returned plan
// always satisfies:
//   0 <= source.left < source.right <= source_mapping.host_width
//   0 <= source.top < source.bottom <= source_mapping.host_height
//   0 <= dest_x, dest_x + (source.right - source.left) <= dest_mapping.host_width
//   0 <= dest_y, dest_y + (source.bottom - source.top) <= dest_mapping.host_height
//
// Returns nothing (never an adjusted plan) for an invalid mapping, mappings
// of different scale, an empty or inverted rect, a rect or footprint not
// inside its guest surface, a rect or footprint that collapses on the host,
// or host footprints of different sizes.
std::optional<ScenePixelCopyPlan> PlanScenePixelCopy(
    const SceneSurfaceMapping& source_mapping,
    const SceneSurfaceMapping& dest_mapping, const ScenePixelRect& source_rect,
    std::int32_t dest_x, std::int32_t dest_y);

}  // namespace scene_resolution

#endif  // SCENE_MAPPING_SCENE_MAPPING_H_

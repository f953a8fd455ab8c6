// SPDX-License-Identifier: MIT

// The check cases of scene_mapping_check, in run order.
//
// A failed check prints its operands' source text and its line number, so
// the text and the place of every check below are part of the program's
// output: keep each check exactly as written and on one line (its printed
// line is then the same under every compiler), and clang-format off below.
// tests/mapping_check/ compares whole faulty runs, line numbers included,
// with expected files; moving a check means updating those files.
//
// The mapping functions are reached through the function objects below, which
// return CheckedOptional results: "*mid_nearest" or "full->left" then read a
// defined stand-in value when the library refused, and the check that read it
// counts as failed (mapping_check/check_runner.h). Because ordinary lookup
// finds these objects first, and finds objects rather than functions,
// argument-dependent lookup does not add the library's own overloads, so
// unqualified calls such as MapScenePixelEdge(2, 2, 5,
// SceneEdgeRounding::Nearest) are not ambiguous.

#include <cmath>
#include <cstdint>
#include <limits>

#include "mapping_check/check_runner.h"
#include "scene_mapping/scene_mapping.h"

namespace scene_resolution::scene_mapping_check_cases {
namespace {
// clang-format off
using std::int32_t;

// Adapts the library's optional edge result to CheckedOptional, so a case can dereference it
// without first testing for a value. The rounding argument is passed on explicitly, so a call with
// three arguments uses the Nearest default written here.
struct CheckedMapScenePixelEdge {
  CheckedOptional<std::int32_t> operator()(
      std::int32_t value, std::uint32_t from_size, std::uint32_t to_size,
      SceneEdgeRounding rounding = SceneEdgeRounding::Nearest) const {
    // The class template argument is deduced from the std::optional that the library returns,
    // while the declared return type fixes it as int32. If the library's value type changed, this
    // would stop compiling rather than convert silently.
    return CheckedOptional(scene_resolution::MapScenePixelEdge(
        value, from_size, to_size, rounding));
  }
};

// Same adaptation for rectangles. One rounding mode is handed over for the whole rectangle, and an
// absent result reads as a value-initialised ScenePixelRect.
struct CheckedMapScenePixelRect {
  CheckedOptional<ScenePixelRect> operator()(
      const SceneSurfaceMapping& mapping, const ScenePixelRect& rect,
      SceneEdgeRounding rounding = SceneEdgeRounding::Nearest) const {
    return CheckedOptional(
        scene_resolution::MapScenePixelRect(mapping, rect, rounding));
  }
};

// Takes no rounding mode, unlike the edge and rectangle adapters: viewport results are
// floating-point and may stay fractional, such as the 426.5 width expected below.
struct CheckedMapScenePixelViewport {
  CheckedOptional<SceneViewport> operator()(const SceneSurfaceMapping& mapping,
                                            SceneViewport viewport) const {
    return CheckedOptional(
        scene_resolution::MapScenePixelViewport(mapping, viewport));
  }
};

// The destination is given as a corner only, in guest pixels of dest_mapping; its extent follows
// from source_rect. A copy of {0, 0, 2, 2} to (2, 2) therefore has far destination edges at 4.
struct CheckedPlanScenePixelCopy {
  CheckedOptional<ScenePixelCopyPlan> operator()(
      const SceneSurfaceMapping& source_mapping,
      const SceneSurfaceMapping& dest_mapping,
      const ScenePixelRect& source_rect, std::int32_t dest_x,
      std::int32_t dest_y) const {
    return CheckedOptional(scene_resolution::PlanScenePixelCopy(
        source_mapping, dest_mapping, source_rect, dest_x, dest_y));
  }
};

// These objects hold no state, and their names must match the library functions they stand in
// front of. ValidSceneSurfaceMapping and SameScenePixelScale need no such object, because the
// cases test their results directly as conditions.
constexpr CheckedMapScenePixelEdge MapScenePixelEdge{};
constexpr CheckedMapScenePixelRect MapScenePixelRect{};
constexpr CheckedMapScenePixelViewport MapScenePixelViewport{};
constexpr CheckedPlanScenePixelCopy PlanScenePixelCopy{};

// A 1280 x 720 guest surface on an 853 x 480 host: two thirds on each axis,
// so many edges land between host pixels.
constexpr SceneSurfaceMapping kDlssQuality{1280, 720, 853, 480};

// The whole 1280 x 720 guest surface with the full depth range.
constexpr SceneViewport kFullGuestViewport{0.0f,    0.0f, 1280.0f,
                                           720.0f,  0.0f, 1.0f};

// Pins the accepted range of a surface dimension at both ends: 1 and 16384 pass, 0 and 16385 do
// not.
void ValidSceneSurfaceMappingBounds() {
  const SceneSurfaceMapping valid = kDlssQuality;
  const SceneSurfaceMapping min_valid{1, 1, 1, 1};
  const SceneSurfaceMapping max_valid{16384, 16384, 16384, 16384};
  // Each bad mapping is a copy of the valid one with a single field replaced, so a refusal can be
  // put down to that field alone.
  SceneSurfaceMapping zero_guest_w = valid;
  zero_guest_w.guest_width = 0;
  SceneSurfaceMapping zero_guest_h = valid;
  zero_guest_h.guest_height = 0;
  SceneSurfaceMapping zero_host_w = valid;
  zero_host_w.host_width = 0;
  SceneSurfaceMapping zero_host_h = valid;
  zero_host_h.host_height = 0;
  SceneSurfaceMapping overflow_guest_w = valid;
  // One more than the 16384 that max_valid shows to be accepted, so a bound that is off by one
  // fails here.
  overflow_guest_w.guest_width = 16385;
  SceneSurfaceMapping overflow_host_h = valid;
  overflow_host_h.host_height = 20000;

  CHECK(ValidSceneSurfaceMapping(valid));
  CHECK(ValidSceneSurfaceMapping(min_valid));
  CHECK(ValidSceneSurfaceMapping(max_valid));
  CHECK(!ValidSceneSurfaceMapping(zero_guest_w));
  CHECK(!ValidSceneSurfaceMapping(zero_guest_h));
  CHECK(!ValidSceneSurfaceMapping(zero_host_w));
  CHECK(!ValidSceneSurfaceMapping(zero_host_h));
  CHECK(!ValidSceneSurfaceMapping(overflow_guest_w));
  CHECK(!ValidSceneSurfaceMapping(overflow_host_h));
}
// The string is what the PASS or FAIL line prints, not the function's name. Moving this definition
// relative to the other registrars changes the run order, and with it the order of the report.
const CheckRegistrar kValidSceneSurfaceMappingBounds(
    "valid_scene_surface_mapping_bounds", ValidSceneSurfaceMappingBounds);

// Maps both ends of an axis and its midpoint under the rounding modes. The ends are exact (1280 *
// 853 / 1280 = 853), so rounding must leave them alone; the midpoint is a tie, so floor gives 426
// while ceil and nearest give 427.
void MapScenePixelEdgeNearestFloorCeil() {
  const auto edge0_nearest = MapScenePixelEdge(0, 1280, 853, SceneEdgeRounding::Nearest);
  const auto edge0_floor = MapScenePixelEdge(0, 1280, 853, SceneEdgeRounding::Floor);
  const auto edge0_ceil = MapScenePixelEdge(0, 1280, 853, SceneEdgeRounding::Ceil);
  const auto edge_full_nearest = MapScenePixelEdge(1280, 1280, 853, SceneEdgeRounding::Nearest);
  // 640 lies at exactly 426.5 on the host.
  const auto mid_nearest = MapScenePixelEdge(640, 1280, 853, SceneEdgeRounding::Nearest);
  const auto mid_floor = MapScenePixelEdge(640, 1280, 853, SceneEdgeRounding::Floor);
  const auto mid_ceil = MapScenePixelEdge(640, 1280, 853, SceneEdgeRounding::Ceil);

  CHECK(edge0_nearest.has_value());
  CHECK_EQ(*edge0_nearest, 0);
  CHECK(edge0_floor.has_value());
  CHECK_EQ(*edge0_floor, 0);
  CHECK(edge0_ceil.has_value());
  CHECK_EQ(*edge0_ceil, 0);
  CHECK(edge_full_nearest.has_value());
  // The input equals from_size: edges run from 0 up to and including the size, since the far edge
  // of the last pixel is a valid position.
  CHECK_EQ(*edge_full_nearest, 853);
  CHECK(mid_nearest.has_value());
  CHECK_EQ(*mid_nearest, 427);
  CHECK(mid_floor.has_value());
  CHECK_EQ(*mid_floor, 426);
  CHECK(mid_ceil.has_value());
  CHECK_EQ(*mid_ceil, 427);
  // Calling has_value() does not count as reading the value, so an empty result passes here
  // without marking the check. The four calls put 0 and then 16385 in each size argument in turn.
  CHECK(!MapScenePixelEdge(100, 0, 853).has_value());
  CHECK(!MapScenePixelEdge(100, 1280, 0).has_value());
  CHECK(!MapScenePixelEdge(100, 16385, 853).has_value());
  CHECK(!MapScenePixelEdge(100, 1280, 16385).has_value());
}
const CheckRegistrar kMapScenePixelEdgeNearestFloorCeil(
    "map_scene_pixel_edge_nearest_floor_ceil",
    MapScenePixelEdgeNearestFloorCeil);

// Separates the rounding rules on negative input, where they are easy to confuse. Nearest sends
// ties away from zero (2.5 to 3, -2.5 to -3), floor goes toward negative infinity (-2.5 to -3) and
// ceil toward positive infinity (-2.5 to -2).
void MapScenePixelEdgeSignedTieBreaking() {
  // From 2 to 5, 1 lies at exactly 2.5 and -1 at exactly -2.5.
  const auto pos_half = MapScenePixelEdge(1, 2, 5, SceneEdgeRounding::Nearest);
  const auto neg_half = MapScenePixelEdge(-1, 2, 5, SceneEdgeRounding::Nearest);
  const auto pos_floor = MapScenePixelEdge(1, 2, 5, SceneEdgeRounding::Floor);
  const auto neg_floor = MapScenePixelEdge(-1, 2, 5, SceneEdgeRounding::Floor);
  const auto pos_ceil = MapScenePixelEdge(1, 2, 5, SceneEdgeRounding::Ceil);
  const auto neg_ceil = MapScenePixelEdge(-1, 2, 5, SceneEdgeRounding::Ceil);

  CHECK(pos_half.has_value());
  CHECK_EQ(*pos_half, 3);
  CHECK(neg_half.has_value());
  // Rounding by adding one half and taking the floor would give -2 here, though it agrees with the
  // expected 3 for the positive tie.
  CHECK_EQ(*neg_half, -3);
  CHECK(pos_floor.has_value());
  CHECK_EQ(*pos_floor, 2);
  CHECK(neg_floor.has_value());
  CHECK_EQ(*neg_floor, -3);
  CHECK(pos_ceil.has_value());
  CHECK_EQ(*pos_ceil, 3);
  CHECK(neg_ceil.has_value());
  CHECK_EQ(*neg_ceil, -2);
  // Exact quotients must come back unchanged in every mode: 2 * 5 / 2 is 5 with no remainder. A
  // floor that stepped down for any negative input, remainder or not, would turn -5 into -6.
  CHECK_EQ(*MapScenePixelEdge(2, 2, 5, SceneEdgeRounding::Nearest), 5);
  CHECK_EQ(*MapScenePixelEdge(2, 2, 5, SceneEdgeRounding::Floor), 5);
  CHECK_EQ(*MapScenePixelEdge(2, 2, 5, SceneEdgeRounding::Ceil), 5);
  CHECK_EQ(*MapScenePixelEdge(-2, 2, 5, SceneEdgeRounding::Nearest), -5);
  CHECK_EQ(*MapScenePixelEdge(-2, 2, 5, SceneEdgeRounding::Floor), -5);
  CHECK_EQ(*MapScenePixelEdge(-2, 2, 5, SceneEdgeRounding::Ceil), -5);
  // One quarter either side of zero. C++ integer division truncates both to 0, which suits
  // nearest, but floor must still step down to -1 for the negative value and ceil must step up to
  // 1 for the positive one.
  CHECK_EQ(*MapScenePixelEdge(1, 4, 1, SceneEdgeRounding::Nearest), 0);
  CHECK_EQ(*MapScenePixelEdge(-1, 4, 1, SceneEdgeRounding::Nearest), 0);
  CHECK_EQ(*MapScenePixelEdge(1, 4, 1, SceneEdgeRounding::Floor), 0);
  CHECK_EQ(*MapScenePixelEdge(-1, 4, 1, SceneEdgeRounding::Floor), -1);
  CHECK_EQ(*MapScenePixelEdge(1, 4, 1, SceneEdgeRounding::Ceil), 1);
  CHECK_EQ(*MapScenePixelEdge(-1, 4, 1, SceneEdgeRounding::Ceil), 0);
}
const CheckRegistrar kMapScenePixelEdgeSignedTieBreaking(
    "map_scene_pixel_edge_signed_tie_breaking",
    MapScenePixelEdgeSignedTieBreaking);

// The result has to fit in a signed 32-bit integer, or the mapping is refused. Doubling the
// largest value gives 4294967294 and doubling the smallest gives -4294967296, both outside the
// range.
void MapScenePixelEdgeOverflowRejection() {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  const auto overflow_pos = MapScenePixelEdge(kMax, 1, 2);
  const auto overflow_neg = MapScenePixelEdge(kMin, 1, 2);
  // Exactly 1073741823.5 on the target axis.
  const auto valid_down = MapScenePixelEdge(kMax, 2, 1);
  // An identity mapping of the smallest value, whose result is itself in range and must be kept.
  // Its magnitude, 2147483648, does not fit in int32, so code that negates the input in 32 bits
  // would overflow here.
  const auto valid_min = MapScenePixelEdge(kMin, 1, 1);

  CHECK(!overflow_pos.has_value());
  CHECK(!overflow_neg.has_value());
  CHECK(valid_down.has_value());
  CHECK_EQ(*valid_down, 1073741824);
  CHECK(valid_min.has_value());
  CHECK_EQ(*valid_min, std::numeric_limits<int32_t>::min());
}
const CheckRegistrar kMapScenePixelEdgeOverflowRejection(
    "map_scene_pixel_edge_overflow_rejection",
    MapScenePixelEdgeOverflowRejection);

// A rectangle is refused when it is empty or inverted in guest pixels, and also when rounding
// leaves it without area in host pixels. Lying outside the surface is no reason for refusal.
void MapScenePixelRectValidAndEmptyInvertedRejection() {
  const SceneSurfaceMapping mapping = kDlssQuality;
  const auto full = MapScenePixelRect(mapping, {.left = 0, .top = 0, .right = 1280, .bottom = 720});
  // Maps to {-67, -33, 933, 533}: nothing is clamped to the host surface.
  const auto outside = MapScenePixelRect(mapping, {.left = -100, .top = -50, .right = 1400, .bottom = 800});
  // Both far edges map to 0, so the host rect has no area.
  const auto collapsed = MapScenePixelRect({10000, 10000, 1, 1}, {.left = 0, .top = 0, .right = 1, .bottom = 1});

  CHECK(full.has_value());
  CHECK_EQ(full->left, 0);
  CHECK_EQ(full->top, 0);
  CHECK_EQ(full->right, 853);
  CHECK_EQ(full->bottom, 480);
  // Zero width, zero height, inverted horizontally, inverted vertically: the other axis is well
  // formed each time. The commas inside the braces are enclosed by the call's parentheses, so the
  // preprocessor still sees one CHECK argument.
  CHECK(!MapScenePixelRect(mapping, {.left = 10, .top = 10, .right = 10, .bottom = 20}).has_value());
  CHECK(!MapScenePixelRect(mapping, {.left = 10, .top = 10, .right = 20, .bottom = 10}).has_value());
  CHECK(!MapScenePixelRect(mapping, {.left = 50, .top = 10, .right = 20, .bottom = 100}).has_value());
  CHECK(!MapScenePixelRect(mapping, {.left = 10, .top = 100, .right = 50, .bottom = 20}).has_value());
  CHECK(outside.has_value());
  CHECK(outside->left < 0);
  CHECK(outside->top < 0);
  CHECK(outside->right > 853);
  CHECK(outside->bottom > 480);
  CHECK(!collapsed.has_value());
}
const CheckRegistrar kMapScenePixelRectValidAndEmptyInvertedRejection(
    "map_scene_pixel_rect_valid_and_empty_inverted_rejection",
    MapScenePixelRectValidAndEmptyInvertedRejection);

// Viewport sizes scale without rounding to whole pixels: 640 * 853 / 1280 is 426.5 and 360 * 480 /
// 720 is 240. The depth range is passed through unscaled.
void MapScenePixelViewportDlssQualityExactFullAndSub() {
  const SceneSurfaceMapping mapping = kDlssQuality;
  const auto full_host = MapScenePixelViewport(mapping, kFullGuestViewport);
  const auto sub_host = MapScenePixelViewport(mapping, {100.0f, 50.0f, 640.0f, 360.0f, 0.125f, 0.875f});
  const float expected_w = 426.5f;
  const float expected_h = 240.0f;

  CHECK(full_host.has_value());
  CHECK_EQ(full_host->x, 0.0f);
  CHECK_EQ(full_host->y, 0.0f);
  CHECK_EQ(full_host->width, 853.0f);
  CHECK_EQ(full_host->height, 480.0f);
  CHECK_EQ(full_host->min_depth, 0.0f);
  CHECK_EQ(full_host->max_depth, 1.0f);
  CHECK(sub_host.has_value());
  // Neighbouring floats near 426.5 are about 0.00003 apart, so the tolerance forgives about three
  // steps of rounding error, yet still rejects a width rounded to 426 or 427.
  CHECK(std::abs(sub_host->width - expected_w) < 1e-4f);
  CHECK(std::abs(sub_host->height - expected_h) < 1e-4f);
  // Compared without tolerance: 0.125 and 0.875 are exact in binary and must arrive unchanged.
  CHECK_EQ(sub_host->min_depth, 0.125f);
  CHECK_EQ(sub_host->max_depth, 0.875f);
}
const CheckRegistrar kMapScenePixelViewportDlssQualityExactFullAndSub(
    "map_scene_pixel_viewport_dlss_quality_exact_full_and_sub",
    MapScenePixelViewportDlssQualityExactFullAndSub);

// Starts each time from the accepted full viewport and spoils one property. NaN needs its own rows
// because ordered comparisons with it are false, so a test such as width <= 0 does not catch it.
void MapScenePixelViewportNanInfZeroReversedRejection() {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  const SceneSurfaceMapping mapping = kDlssQuality;
  SceneViewport nan_x = kFullGuestViewport;
  nan_x.x = kNaN;
  SceneViewport nan_w = kFullGuestViewport;
  nan_w.width = kNaN;
  SceneViewport nan_d = kFullGuestViewport;
  nan_d.min_depth = kNaN;
  SceneViewport inf_y = kFullGuestViewport;
  inf_y.y = kInfinity;
  SceneViewport inf_h = kFullGuestViewport;
  inf_h.height = -kInfinity;
  SceneViewport zero_w = kFullGuestViewport;
  zero_w.width = 0.0f;
  SceneViewport neg_h = kFullGuestViewport;
  neg_h.height = -10.0f;
  SceneViewport rev_d = kFullGuestViewport;
  // Both depths lie within 0 to 1, so only their order is wrong.
  rev_d.min_depth = 0.8f;
  rev_d.max_depth = 0.2f;
  SceneViewport neg_d = kFullGuestViewport;
  // This and the 1.01 below sit just outside the depth range, whose ends 0 and 1 are themselves
  // accepted in the full viewport.
  neg_d.min_depth = -0.01f;
  SceneViewport over_d = kFullGuestViewport;
  over_d.max_depth = 1.01f;

  CHECK(!MapScenePixelViewport(mapping, nan_x).has_value());
  CHECK(!MapScenePixelViewport(mapping, nan_w).has_value());
  CHECK(!MapScenePixelViewport(mapping, nan_d).has_value());
  CHECK(!MapScenePixelViewport(mapping, inf_y).has_value());
  CHECK(!MapScenePixelViewport(mapping, inf_h).has_value());
  CHECK(!MapScenePixelViewport(mapping, zero_w).has_value());
  CHECK(!MapScenePixelViewport(mapping, neg_h).has_value());
  CHECK(!MapScenePixelViewport(mapping, rev_d).has_value());
  CHECK(!MapScenePixelViewport(mapping, neg_d).has_value());
  CHECK(!MapScenePixelViewport(mapping, over_d).has_value());
}
const CheckRegistrar kMapScenePixelViewportNanInfZeroReversedRejection(
    "map_scene_pixel_viewport_nan_inf_zero_reversed_rejection",
    MapScenePixelViewportNanInfZeroReversedRejection);

// Neither 1920 / 1079 nor 1080 / 607 is exact in binary, yet the full guest extent must land on
// exactly 1920 and 1080. Multiplying by a scale that was rounded beforehand is not certain to
// achieve that.
void MapScenePixelViewportIrregular1079x607() {
  const SceneSurfaceMapping irregular{1079, 607, 1920, 1080};
  const auto host_vp = MapScenePixelViewport(irregular, {0.0f, 0.0f, 1079.0f, 607.0f, 0.0f, 1.0f});

  CHECK(ValidSceneSurfaceMapping(irregular));
  CHECK(host_vp.has_value());
  CHECK_EQ(host_vp->width, 1920.0f);
  CHECK_EQ(host_vp->height, 1080.0f);
}
const CheckRegistrar kMapScenePixelViewportIrregular1079x607(
    "map_scene_pixel_viewport_irregular_1079x607",
    MapScenePixelViewportIrregular1079x607);

// Scales are compared as ratios, not by surface size. The two half mappings agree because 640 *
// 2560 and 1280 * 1280 are both 1638400, and their heights are halved likewise.
void SameScenePixelScaleExactRationalComparison() {
  const SceneSurfaceMapping dlss1 = kDlssQuality;
  const SceneSurfaceMapping dlss2 = dlss1;
  const SceneSurfaceMapping half1{1280, 720, 640, 360};
  const SceneSurfaceMapping half2{2560, 1440, 1280, 720};
  // Matches half1 horizontally but maps 720 to 400 instead of 360, so a comparison of the widths
  // alone would wrongly accept it.
  const SceneSurfaceMapping diff_y{1280, 720, 640, 400};
  const SceneSurfaceMapping invalid{0, 0, 0, 0};

  CHECK(SameScenePixelScale(dlss1, dlss2));
  CHECK(SameScenePixelScale(half1, half2));
  CHECK(!SameScenePixelScale(dlss1, half1));
  CHECK(!SameScenePixelScale(half1, diff_y));
  // With zero sizes, cross-multiplied ratios give 0 on both sides and look equal, so equal
  // products cannot be the whole test.
  CHECK(!SameScenePixelScale(dlss1, invalid));
}
const CheckRegistrar kSameScenePixelScaleExactRationalComparison(
    "same_scene_pixel_scale_exact_rational_comparison",
    SameScenePixelScaleExactRationalComparison);

// The planned source rectangle is in host pixels. The guest far edges 1280 and 720 equal the
// surface size and are still within bounds.
void PlanScenePixelCopySuccessAndMatchingFootprints() {
  const SceneSurfaceMapping mapping = kDlssQuality;
  const auto full_copy = PlanScenePixelCopy(mapping, mapping, {.left = 0, .top = 0, .right = 1280, .bottom = 720}, 0, 0);

  CHECK(full_copy.has_value());
  CHECK_EQ(full_copy->source.left, 0);
  CHECK_EQ(full_copy->source.top, 0);
  CHECK_EQ(full_copy->source.right, 853);
  CHECK_EQ(full_copy->source.bottom, 480);
  CHECK_EQ(full_copy->dest_x, 0);
  CHECK_EQ(full_copy->dest_y, 0);
}
const CheckRegistrar kPlanScenePixelCopySuccessAndMatchingFootprints(
    "plan_scene_pixel_copy_success_and_matching_footprints",
    PlanScenePixelCopySuccessAndMatchingFootprints);

void PlanScenePixelCopyRejectsSubrectFootprintMismatch() {
  const SceneSurfaceMapping mapping = kDlssQuality;
  // The source maps to one host pixel square; the destination edges 2 and 4
  // map to 1 and 3, two host pixels apart.
  const auto mismatched = PlanScenePixelCopy(mapping, mapping, {.left = 0, .top = 0, .right = 2, .bottom = 2}, 2, 2);
  // The same source as above, but the destination edges 0 and 2 map to 0 and 1, one host pixel
  // apart like the source, so the copy needs no scaling.
  const auto matched = PlanScenePixelCopy(mapping, mapping, {.left = 0, .top = 0, .right = 2, .bottom = 2}, 0, 0);

  CHECK(!mismatched.has_value());
  CHECK(matched.has_value());
  // An absent plan would be read twice here and still count as one failed check, because the read
  // is recorded as a flag.
  CHECK_EQ(matched->source.right - matched->source.left, 1);
  CHECK_EQ(matched->source.bottom - matched->source.top, 1);
}
const CheckRegistrar kPlanScenePixelCopyRejectsSubrectFootprintMismatch(
    "plan_scene_pixel_copy_rejects_subrect_footprint_mismatch",
    PlanScenePixelCopyRejectsSubrectFootprintMismatch);

// The rectangle fits both guest surfaces, but covers 427 x 240 host pixels in the source and 640 x
// 360 in the destination.
void PlanScenePixelCopyRejectsDifferingScales() {
  const SceneSurfaceMapping source = kDlssQuality;
  const SceneSurfaceMapping native{1280, 720, 1280, 720};
  const auto copy = PlanScenePixelCopy(source, native, {.left = 0, .top = 0, .right = 640, .bottom = 360}, 0, 0);

  CHECK(!copy.has_value());
}
const CheckRegistrar kPlanScenePixelCopyRejectsDifferingScales(
    "plan_scene_pixel_copy_rejects_differing_scales_853x480_to_1280x720",
    PlanScenePixelCopyRejectsDifferingScales);

// Unlike rectangle mapping, a copy must stay inside both guest surfaces, at the near and far edges
// alike.
void PlanScenePixelCopyRejectsOutOfBoundsAndEmpty() {
  const SceneSurfaceMapping mapping = kDlssQuality;

  CHECK(!PlanScenePixelCopy(mapping, mapping, {.left = 0, .top = 0, .right = 1281, .bottom = 720}, 0, 0).has_value());
  CHECK(!PlanScenePixelCopy(mapping, mapping, {.left = -1, .top = 0, .right = 100, .bottom = 100}, 0, 0).has_value());
  // The source is in bounds; the destination is not, since 1200 + 100 = 1300 passes the guest
  // width of 1280.
  CHECK(!PlanScenePixelCopy(mapping, mapping, {.left = 0, .top = 0, .right = 100, .bottom = 100}, 1200, 0).has_value());
  CHECK(!PlanScenePixelCopy(mapping, mapping, {.left = 0, .top = 0, .right = 100, .bottom = 100}, 0, -5).has_value());
  CHECK(!PlanScenePixelCopy(mapping, mapping, {.left = 10, .top = 10, .right = 10, .bottom = 20}, 0, 0).has_value());
  CHECK(!PlanScenePixelCopy(mapping, mapping, {.left = 20, .top = 10, .right = 10, .bottom = 20}, 0, 0).has_value());
}
const CheckRegistrar kPlanScenePixelCopyRejectsOutOfBoundsAndEmpty(
    "plan_scene_pixel_copy_rejects_out_of_bounds_and_empty",
    PlanScenePixelCopyRejectsOutOfBoundsAndEmpty);
// clang-format on

}  // namespace
}  // namespace scene_resolution::scene_mapping_check_cases

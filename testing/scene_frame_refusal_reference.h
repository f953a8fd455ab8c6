// SPDX-License-Identifier: MIT

// The model of the frame layer's refusals: every cause that applies to a
// request, each decided on its own, and the comparison of a function's
// answer, value and cause, with the models.

#ifndef TESTING_SCENE_FRAME_REFUSAL_REFERENCE_H_
#define TESTING_SCENE_FRAME_REFUSAL_REFERENCE_H_

#include <optional>
#include <string>
#include <vector>

#include "scene_mapping/scene_frame.h"
#include "scene_mapping/scene_mapping.h"
#include "testing/scene_frame_kit.h"
#include "testing/scene_mapping_printers.h"

namespace scene_resolution::test {

// Every cause of refusal that applies to a request, in the order the frame
// header lists the function's refusals; empty exactly when the function
// returns a value. Each cause is decided from the request alone, wherever
// it can be: a later cause may apply beside an earlier one, and the library
// must name the first.
using Refusals = std::vector<SceneFrameRefusal>;
Refusals FrameSurfaceRefusals(const SceneSurfaceMapping& frame,
                              std::uint32_t guest_width,
                              std::uint32_t guest_height);
Refusals FrameScissorRefusals(const SceneSurfaceMapping& frame,
                              const SceneFrameSurface& surface,
                              const ScenePixelRect& r);
Refusals FrameViewportRefusals(const SceneSurfaceMapping& frame,
                               const SceneViewport& v);
Refusals FrameCopyRefusals(const SceneSurfaceMapping& frame,
                           const SceneFrameSurface& src,
                           const SceneFrameSurface& dst,
                           const ScenePixelRect& r, std::int32_t dest_x,
                           std::int32_t dest_y);
// Surfaces may be null: the blit without surfaces.
Refusals FrameBlitRefusals(const SceneSurfaceMapping& source_frame,
                           const SceneFrameSurface* source_surface,
                           const ScenePixelRect& source_rect,
                           const SceneSurfaceMapping& dest_frame,
                           const SceneFrameSurface* dest_surface,
                           const ScenePixelRect& dest_rect);

// Whether a function's answer agrees with the causes: a value with none
// and `why` untouched (the caller sets it to kNeverStoredByFrameFunctions),
// a refusal with at least one cause and `why` the first of them. Else the
// text of the disagreement. `why` is read by reference when this runs,
// after every argument, so one call can take a function's answer and its
// `why`.
std::optional<std::string> WhyDisagrees(bool answered,
                                        const SceneFrameRefusal& why,
                                        const Refusals& causes);

// Values compared as the models decide them: viewports and blits bit for
// bit, every other record field by field.
template <typename Value>
bool SameAsModel(const std::optional<Value>& got,
                 const std::optional<Value>& want) {
  if constexpr (requires { SameBits(got, want); }) {
    return SameBits(got, want);
  } else {
    return got == want;
  }
}

// DisagreementWithModel()
//
// Calls `call(why)`, a frame function or an adapter over one that passes
// its `why` through, once with a null `why` and once with one holding
// kNeverStoredByFrameFunctions. It agrees with the models when both values
// are the model's `want` (SameAsModel()) and the cause stored is the
// model's, as WhyDisagrees() decides it with `causes`. Returns nothing when
// it agrees, else the text of the first disagreement.
template <typename Call, typename Value>
std::optional<std::string> DisagreementWithModel(
    const Call& call, const std::optional<Value>& want,
    const Refusals& causes) {
  SceneFrameRefusal why = kNeverStoredByFrameFunctions;
  const std::optional<Value> without_why = call(nullptr);
  const std::optional<Value> with_why = call(&why);
  if (!SameAsModel(without_why, want)) {
    return "gave " + Describe(without_why) + ", the model " + Describe(want);
  }
  if (!SameAsModel(with_why, want)) {
    return "given a why, gave " + Describe(with_why) + ", the model " +
           Describe(want);
  }
  return WhyDisagrees(with_why.has_value(), why, causes);
}

}  // namespace scene_resolution::test

#endif  // TESTING_SCENE_FRAME_REFUSAL_REFERENCE_H_

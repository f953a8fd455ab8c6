// SPDX-License-Identifier: MIT

// The reference model of the frame's clears and resolves, beside the rest
// of the model (scene_mapping_reference.h) and written the same way: from
// the rules, calling nothing of the library.

#ifndef TESTING_SCENE_FRAME_CLEAR_RESOLVE_REFERENCE_H_
#define TESTING_SCENE_FRAME_CLEAR_RESOLVE_REFERENCE_H_

#include <cstdint>
#include <optional>

#include "scene_mapping/scene_frame.h"
#include "scene_mapping/scene_mapping.h"
#include "testing/scene_mapping_reference.h"

namespace scene_resolution::test {

// The host pixels of the surface whose centres lie inside the guest rect,
// counted on each axis from the centres themselves: host pixel k of an
// axis at host / guest is inside [near, far) when
// 2 near host <= (2k + 1) guest < 2 far host. Nothing when no pixel is, or
// the frame, the surface or the rect's shape is refused.
std::optional<ScenePixelRect> FrameClearRect(const SceneSurfaceMapping& frame,
                                             const SceneFrameSurface& surface,
                                             const ScenePixelRect& r);
Refusals FrameClearRectRefusals(const SceneSurfaceMapping& frame,
                                const SceneFrameSurface& surface,
                                const ScenePixelRect& r);

// A resolve is a one-to-one copy: FrameCopyPlan() and its refusals.
std::optional<ScenePixelCopyPlan> FrameResolve(const SceneSurfaceMapping& frame,
                                               const SceneFrameSurface& src,
                                               const SceneFrameSurface& dst,
                                               const ScenePixelRect& r,
                                               std::int32_t dest_x,
                                               std::int32_t dest_y);
Refusals FrameResolveRefusals(const SceneSurfaceMapping& frame,
                              const SceneFrameSurface& src,
                              const SceneFrameSurface& dst,
                              const ScenePixelRect& r, std::int32_t dest_x,
                              std::int32_t dest_y);

}  // namespace scene_resolution::test

#endif  // TESTING_SCENE_FRAME_CLEAR_RESOLVE_REFERENCE_H_

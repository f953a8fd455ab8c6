// SPDX-License-Identifier: MIT

// Texts of the mapping library's records for failure messages, and their
// comparison bit for bit, for its tests, its fuzzer and its benchmarks.

#ifndef TESTING_SCENE_MAPPING_PRINTERS_H_
#define TESTING_SCENE_MAPPING_PRINTERS_H_

#include <optional>
#include <string>

#include "scene_mapping/scene_frame.h"
#include "scene_mapping/scene_mapping.h"

namespace scene_resolution::test {

// Texts for failure messages: "{left, top, right, bottom}", floats with
// their bits, "nothing" for an empty optional.
std::string Describe(const SceneSurfaceMapping& m);
std::string Describe(const ScenePixelRect& r);
std::string Describe(const std::optional<ScenePixelRect>& r);
std::string Describe(const ScenePixelCopyPlan& p);
std::string Describe(const std::optional<ScenePixelCopyPlan>& p);
std::string Describe(const SceneFrameSurface& s);
std::string Describe(const std::optional<SceneFrameSurface>& s);
std::string Describe(const SceneFrameBlit& b);
std::string Describe(const std::optional<SceneFrameBlit>& b);
std::string Describe(const SceneViewport& v);
std::string Describe(const std::optional<SceneViewport>& v);

// The enumerator's name, as "kCollapses"; "refusal <n>" for another value.
std::string Describe(SceneFrameRefusal why);

// Field-wise equality of viewports by bits: -0 differs from +0 and a NaN
// equals the same NaN. Two empty optionals are the same.
bool SameBits(const std::optional<SceneViewport>& a,
              const std::optional<SceneViewport>& b);

bool SameBits(const std::optional<SceneFrameBlit>& a,
              const std::optional<SceneFrameBlit>& b);

}  // namespace scene_resolution::test

#endif  // TESTING_SCENE_MAPPING_PRINTERS_H_

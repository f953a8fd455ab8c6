#include "shader_patch/scene_resolution_contract.h"

#include <string>

namespace scene_resolution {

std::string_view SceneSamplingHelperText() { return kSceneSamplingHelper; }

std::string_view SceneResolutionContractText() {
  // A function-local static: its construction is thread-safe and retried
  // after an exception, and its destructor releases it at normal exit.
  static const std::string contract_text = [] {
    std::string text;
    text.reserve(kSceneResolutionPreamble.size() +
                 kAuditedSamplingHelper.size() + kSceneSamplingHelper.size() +
                 kScenePixelPosExpression.size());
    text.append(kSceneResolutionPreamble);
    text.append(kAuditedSamplingHelper);
    text.append(kSceneSamplingHelper);
    text.append(kScenePixelPosExpression);
    return text;
  }();
  return contract_text;
}

}  // namespace scene_resolution

// SPDX-License-Identifier: MIT

#include "testing/shader_patch_reference.h"

#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "shader_patch/scene_resolution_contract.h"
#include "shader_patch/shader_patch_transform.h"

namespace scene_resolution::test {
namespace {

// Rebuilds what the patcher should produce, one plain search or edit at a time, on values local to
// each call. ReferencePatch() works on its own copy without carriage returns, refuses at the first
// failed check and only then edits. FindSourceTexts() searches the text exactly as given, so
// carriage returns stay and count in its positions. PatchedSize() reaches the patched length by
// arithmetic alone.
bool Contains(std::string_view text, std::string_view needle) {
  return text.find(needle) != std::string_view::npos;
}

}  // namespace

// `size` must count the helper, which is subtracted here. Unsigned wraparound cancels out, so a
// replacement shorter than its original still gives the right total.
std::size_t PatchedSize(std::size_t size, std::size_t expressions) {
  return kSceneResolutionPreamble.size() + size -
         kAuditedSamplingHelper.size() + kSceneSamplingHelper.size() +
         expressions * (kScenePixelPosExpression.size() -
                        kGuestPixelPosExpression.size());
}

PatchOutcome ReferencePatch(std::string_view source) {
  PatchOutcome outcome;
  if (source.empty() || source.size() > kMaxSourceBytes) {
    outcome.reason = kShaderSourceSizeMessage;
    return outcome;
  }
  std::string text;
  for (const char byte : source) {
    if (byte == '\r') {
      ++outcome.carriage_returns;
    } else {
      text.push_back(byte);
    }
  }
  // Tested before the helper, so a text failing both checks is reported as already patched. The
  // carriage returns are gone by now, so one inside a symbol doesn't hide it.
  if (Contains(text, kSceneResolutionBufferName) ||
      Contains(text, kSceneSymbolPrefix)) {
    outcome.reason = kShaderAlreadyPatchedMessage;
    return outcome;
  }
  const std::size_t helper = text.find(kAuditedSamplingHelper);
  if (helper == std::string::npos || !Contains(text, kEmitterMarker) ||
      text.find(kAuditedSamplingHelper,
                helper + kAuditedSamplingHelper.size()) != std::string::npos) {
    outcome.reason = kShaderContractMessage;
    return outcome;
  }
  text.replace(helper, kAuditedSamplingHelper.size(), kSceneSamplingHelper);
  std::size_t pos = 0;
  while (text.size() - pos >= kGuestPixelPosExpression.size()) {
    const std::size_t found = text.find(kGuestPixelPosExpression, pos);
    if (found == std::string::npos) break;
    text.replace(found, kGuestPixelPosExpression.size(),
                 kScenePixelPosExpression);
    // Stepping over the inserted text ends the loop even if the replacement contained the
    // expression, and keeps `pos` within the text, so the subtraction above cannot wrap.
    pos = found + kScenePixelPosExpression.size();
    ++outcome.expressions;
  }
  // Inserted last, so the loop never rewrites anything in the preamble.
  text.insert(0, kSceneResolutionPreamble);
  outcome.patched = true;
  outcome.text = std::move(text);
  return outcome;
}

bool Occurrence::operator==(const Occurrence& other) const {
  return text == other.text && position == other.position;
}

std::ostream& operator<<(std::ostream& out, const Occurrence& occurrence) {
  return out << '"' << occurrence.text << "\" at " << occurrence.position;
}

SourceTexts FindSourceTexts(std::string_view text) {
  SourceTexts found;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const std::string_view rest = text.substr(at);
    for (const std::string_view needle :
         {kSceneSymbolPrefix, kSceneResolutionBufferName,
          kGuestPixelPosExpression}) {
      if (!rest.starts_with(needle)) continue;
      found.occurrences.push_back({needle, at});
      if (needle == kGuestPixelPosExpression) {
        ++found.expression_count;
      } else if (found.first_guard_symbol == SourceTexts::npos) {
        // Positions only grow, so the first one stored is the lowest.
        found.first_guard_symbol = at;
      }
    }
  }
  found.first_helper = text.find(kAuditedSamplingHelper);
  if (found.first_helper != SourceTexts::npos) {
    found.second_helper =
        text.find(kAuditedSamplingHelper,
                  found.first_helper + kAuditedSamplingHelper.size());
  }
  found.marker = text.find(kEmitterMarker);
  return found;
}

}  // namespace scene_resolution::test

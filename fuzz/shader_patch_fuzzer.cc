// libFuzzer target for PatchSceneResolutionShader and
// PatchSceneResolutionShaderInPlace.
//
// Every input, whatever its bytes, is patched once through each entry point
// and the outcome is judged against a model written here from the contract
// texts alone: which of the three refusals applies, or else the exact
// patched text. On top of the model, the properties a caller relies on are
// checked one by one (preamble first, no carriage return, the length
// n - c + 369 + 4k, the replacement helper once, no pixel-position
// expression left, a second patch refused as already patched), so that a
// fault in the model cannot hide a fault in the transform. Any violation
// aborts, which libFuzzer reports as a crash and keeps as an artifact.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "shader_patch/scene_resolution_contract.h"
#include "shader_patch/shader_patch_transform.h"

namespace scene_resolution {
namespace {

void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "shader_patch_fuzzer: violated: %s\n", what);
    std::abort();
  }
}

std::size_t CountOccurrences(std::string_view text, std::string_view needle) {
  std::size_t count = 0;
  for (std::size_t at = text.find(needle); at != std::string_view::npos;
       at = text.find(needle, at + needle.size())) {
    ++count;
  }
  return count;
}

bool Contains(std::string_view text, std::string_view needle) {
  return text.find(needle) != std::string_view::npos;
}

// The outcome the transform must produce for one source.
struct Expected {
  bool patched = false;
  std::string_view reason;
  std::string text;                 // the patched text when `patched`
  std::size_t carriage_returns = 0;
  std::size_t expressions = 0;      // guest expressions in the CR-free source
};

Expected Model(std::string_view source) {
  Expected expected;
  if (source.empty() || source.size() > kMaxShaderSourceBytes) {
    expected.reason = kShaderSourceSizeMessage;
    return expected;
  }
  std::string text;
  for (const char byte : source) {
    if (byte == '\r') {
      ++expected.carriage_returns;
    } else {
      text.push_back(byte);
    }
  }
  if (Contains(text, kSceneResolutionBufferName) || Contains(text, kSceneSymbolPrefix)) {
    expected.reason = kShaderAlreadyPatchedMessage;
    return expected;
  }
  const std::size_t helper = text.find(kAuditedSamplingHelper);
  if (helper == std::string::npos || !Contains(text, kEmitterMarker) ||
      text.find(kAuditedSamplingHelper, helper + 1) != std::string::npos) {
    expected.reason = kShaderContractMessage;
    return expected;
  }
  // Neither helper text begins with a character of the expression's tail
  // or ends with one of its head, so replacing the helper first or last
  // yields the same text and the same number of expressions.
  expected.expressions = CountOccurrences(text, kGuestPixelPosExpression);
  std::string body = text.substr(0, helper);
  body.append(kSceneSamplingHelper);
  body.append(text, helper + kAuditedSamplingHelper.size());
  expected.text.assign(kSceneResolutionPreamble);
  std::size_t from = 0;
  for (std::size_t at = body.find(kGuestPixelPosExpression); at != std::string::npos;
       at = body.find(kGuestPixelPosExpression, from)) {
    expected.text.append(body, from, at - from);
    expected.text.append(kScenePixelPosExpression);
    from = at + kGuestPixelPosExpression.size();
  }
  expected.text.append(body, from);
  expected.patched = true;
  return expected;
}

void CheckOutcome(const Expected& expected, bool patched, const std::string& text,
                  const std::string& reason, std::size_t source_size) {
  Require(patched == expected.patched, "accepted exactly the sources the contract accepts");
  if (!patched) {
    Require(text.empty(), "a refusal leaves the patched text empty");
    Require(reason == kShaderSourceSizeMessage || reason == kShaderAlreadyPatchedMessage ||
                reason == kShaderContractMessage,
            "a refusal gives one of the three messages");
    Require(reason == expected.reason, "a refusal gives the message of the first failed check");
    return;
  }
  Require(reason.empty(), "a success leaves the reason empty");
  Require(text.starts_with(kSceneResolutionPreamble), "the patched text begins with the preamble");
  Require(!Contains(text, "\r"), "the patched text holds no carriage return");
  Require(text.size() == source_size - expected.carriage_returns + 369 + 4 * expected.expressions,
          "the patched text is n - c + 369 + 4k bytes long");
  Require(CountOccurrences(text, kSceneSamplingHelper) == 1,
          "the patched text holds the replacement helper once");
  Require(!Contains(text, kAuditedSamplingHelper), "the audited helper is gone");
  Require(!Contains(text, kGuestPixelPosExpression), "no guest pixel-position expression is left");
  Require(CountOccurrences(text, kScenePixelPosExpression) == expected.expressions,
          "every guest expression became one scene expression");
  Require(text == expected.text, "the patched text is the modelled text, byte for byte");
}

void FuzzOne(std::string_view source) {
  const Expected expected = Model(source);

  // Stale content in both out-parameters must be discarded.
  std::string patched = "stale patched text";
  std::string reason = "stale reason";
  const bool ok = PatchSceneResolutionShader(source, patched, reason);
  CheckOutcome(expected, ok, patched, reason, source.size());

  if (ok) {
    std::string again_reason = "stale";
    std::string repatched = "stale";
    Require(!PatchSceneResolutionShader(patched, repatched, again_reason),
            "a patched text is refused when patched again");
    Require(repatched.empty() && again_reason == kShaderAlreadyPatchedMessage,
            "a second patch is refused as already patched");
  }

  // The source may view one of the out-parameters.
  std::string aliased_reason(source);
  std::string aliased_patched = "stale";
  const bool aliased_ok =
      PatchSceneResolutionShader(aliased_reason, aliased_patched, aliased_reason);
  CheckOutcome(expected, aliased_ok, aliased_patched, aliased_reason, source.size());

  std::string in_place(source);
  std::string in_place_reason = "stale reason";
  const bool in_place_ok = PatchSceneResolutionShaderInPlace(in_place, in_place_reason);
  CheckOutcome(expected, in_place_ok, in_place, in_place_reason, source.size());
}

}  // namespace
}  // namespace scene_resolution

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Every byte value is a char value; the transform treats the input as bytes.
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  scene_resolution::FuzzOne(source);
  return 0;
}

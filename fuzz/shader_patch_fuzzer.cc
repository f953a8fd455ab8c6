// SPDX-License-Identifier: MIT

// libFuzzer target for PatchSceneResolutionShader,
// PatchSceneResolutionShaderInPlace and the scan they decide on.
//
// Every input, whatever its bytes, is patched once through each entry point
// and the outcome is judged against the reference model of testing/: which
// of the three refusals applies, or else the exact patched text. On top of
// the model, the properties a caller relies on are checked one by one
// (preamble first, no carriage return, the length the contract texts give,
// the replacement helper once, no pixel-position expression left, a second
// patch refused as already patched), so that a fault in the model cannot hide
// a fault in the transform. The scan of the input without its carriage
// returns is compared with a search at every position. Any violation aborts,
// which libFuzzer reports as a crash and keeps as an artifact.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "shader_patch/scene_resolution_contract.h"
#include "shader_patch/shader_patch_scan.h"
#include "shader_patch/shader_patch_transform.h"
#include "testing/shader_patch_reference.h"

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

// Records what the scan reports, in the reference model's terms.
class Recorder final : public ShaderSourceVisitor {
 public:
  void GuardSymbol(std::string_view symbol, std::size_t position) override {
    found.push_back({symbol, position});
  }
  void Expression(std::size_t position) override {
    found.push_back({kGuestPixelPosExpression, position});
  }
  std::vector<test::Occurrence> found;
};

// The scan of the source without its carriage returns.
void CheckScan(std::string_view source) {
  std::string text;
  for (const char byte : source) {
    if (byte != '\r') text.push_back(byte);
  }
  const test::SourceTexts want = test::FindSourceTexts(text);
  Recorder recorder;
  const ShaderSourceScan scan = ScanShaderSource(text, recorder);
  Require(recorder.found == want.occurrences,
          "the scan reports every guard symbol and expression, in order");
  Require(scan.first_guard_symbol == want.first_guard_symbol,
          "the scan gives the first guard symbol");
  Require(scan.expression_count == want.expression_count,
          "the scan counts every expression");
  Require(scan.first_helper == want.first_helper,
          "the scan finds the first helper");
  Require(scan.second_helper == want.second_helper,
          "the scan finds a second helper");
  Require(scan.marker == want.marker, "the scan finds the first marker");
}

void CheckOutcome(const test::PatchOutcome& expected, bool patched,
                  const std::string& text, const std::string& reason,
                  std::size_t source_size) {
  Require(patched == expected.patched,
          "accepted exactly the sources the contract accepts");
  if (!patched) {
    Require(text.empty(), "a refusal leaves the patched text empty");
    Require(reason == kShaderSourceSizeMessage ||
                reason == kShaderAlreadyPatchedMessage ||
                reason == kShaderContractMessage,
            "a refusal gives one of the three messages");
    Require(reason == expected.reason,
            "a refusal gives the message of the first failed check");
    return;
  }
  Require(reason.empty(), "a success leaves the reason empty");
  Require(text.starts_with(kSceneResolutionPreamble),
          "the patched text begins with the preamble");
  Require(!Contains(text, "\r"), "the patched text holds no carriage return");
  Require(
      text.size() == test::PatchedSize(source_size - expected.carriage_returns,
                                       expected.expressions),
      "the patched text is as long as the contract texts make it");
  Require(CountOccurrences(text, kSceneSamplingHelper) == 1,
          "the patched text holds the replacement helper once");
  Require(!Contains(text, kAuditedSamplingHelper),
          "the audited helper is gone");
  Require(!Contains(text, kGuestPixelPosExpression),
          "no guest pixel-position expression is left");
  Require(
      CountOccurrences(text, kScenePixelPosExpression) == expected.expressions,
      "every guest expression became one scene expression");
  Require(text == expected.text,
          "the patched text is the modelled text, byte for byte");
}

void FuzzOne(std::string_view source) {
  const test::PatchOutcome expected = test::ReferencePatch(source);
  if (source.size() <= test::kMaxSourceBytes) CheckScan(source);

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
  const bool aliased_ok = PatchSceneResolutionShader(
      aliased_reason, aliased_patched, aliased_reason);
  CheckOutcome(expected, aliased_ok, aliased_patched, aliased_reason,
               source.size());

  std::string in_place(source);
  std::string in_place_reason = "stale reason";
  const bool in_place_ok =
      PatchSceneResolutionShaderInPlace(in_place, in_place_reason);
  CheckOutcome(expected, in_place_ok, in_place, in_place_reason, source.size());
}

}  // namespace
}  // namespace scene_resolution

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  // Every byte value is a char value; the transform treats the input as bytes.
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  scene_resolution::FuzzOne(source);
  return 0;
}

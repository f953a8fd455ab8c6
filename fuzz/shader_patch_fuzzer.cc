// SPDX-License-Identifier: MIT

// libFuzzer target for PatchSceneResolutionShader,
// PatchSceneResolutionShaderInPlace, the scan they decide on, and the lint
// that tells where they refuse.
//
// Every input, whatever its bytes, is patched once through each entry point
// and the outcome is judged against the reference model of testing/: which
// of the three refusals applies, or else the exact patched text. On top of
// the model, the properties a caller relies on are checked one by one
// (preamble first, no carriage return, the length the contract texts give,
// the replacement helper once, no pixel-position expression left, a second
// patch refused as already patched), so that a fault in the model cannot hide
// a fault in the transform. The scan of the input without its carriage
// returns is compared with a search at every position. The lint must err
// exactly where the patch refuses; where it examines the source, its
// findings about what the patch adds to the build are compared with a model
// of their own: a byte-by-byte reading of comments and strings, and regular
// expressions for the bindings and includes; its warning of a final
// backslash with the patched text itself. Any violation aborts, which
// libFuzzer reports as a crash and keeps as an artifact.

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shader_patch/scene_resolution_contract.h"
#include "shader_patch/shader_lint.h"
#include "shader_patch/shader_lint_diagnostics.h"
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

// Which bytes of `text` (without carriage returns) a compiler reads as code:
// not in a "//" comment (up to a line feed without a backslash in front),
// a "/*" comment (up to "*/") or a string literal (up to an unescaped '"'
// or the line's end). `blanked` receives `text` with every byte of a
// comment a space, as a compiler reads a comment between tokens.
std::vector<bool> CodeBytes(std::string_view text, std::string& blanked) {
  enum { kCode, kLine, kBlock, kString } state = kCode;
  std::vector<bool> code(text.size(), false);
  blanked.assign(text);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    switch (state) {
      case kCode:
        if (c == '/' && (next == '/' || next == '*')) {
          state = next == '/' ? kLine : kBlock;
          blanked[i] = blanked[i + 1] = ' ';
          ++i;
        } else if (c == '"') {
          state = kString;
        } else {
          code[i] = true;
        }
        break;
      case kLine:
        if (c == '\n' && text[i - 1] != '\\') {
          state = kCode;
          code[i] = true;
        } else {
          blanked[i] = ' ';
        }
        break;
      case kBlock:
        blanked[i] = ' ';
        if (c == '*' && next == '/') {
          state = kCode;
          blanked[i + 1] = ' ';
          ++i;
        }
        break;
      case kString:
        if (c == '\\') {
          ++i;
        } else if (c == '"') {
          state = kCode;
        } else if (c == '\n') {
          state = kCode;
          code[i] = true;
        }
        break;
    }
  }
  return code;
}

// A finding of the lint's model: the rule and where it stands in the text
// without carriage returns, with the register class of a binding.
using ModelFinding = std::pair<std::size_t, std::string>;

// The bindings on register 6, space 4 and the first include of each header
// in quotes, in code, left to right, a comment between their tokens read as
// white space; each named by its rule as "b", "t", "s", "u" or "include".
std::vector<ModelFinding> ModelFindings(std::string_view source) {
  std::string blanked;
  const std::vector<bool> code = CodeBytes(source, blanked);
  const std::string_view text = blanked;
  static const std::regex binding(
      R"(register\s*\(\s*([btsu])6\s*,\s*space4\s*\))",
      std::regex::icase | std::regex::ECMAScript);
  static const std::regex include(
      R"re([ \t\v\f]*#[ \t\v\f]*include[ \t\v\f]*"([^"\n]*)")re");
  std::vector<ModelFinding> found;
  std::set<std::string> headers;
  std::size_t line_start = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto rest = text.substr(at);
    if (code[at] && std::tolower(static_cast<unsigned char>(text[at])) == 'r' &&
        (at == 0 || !(std::isalnum(static_cast<unsigned char>(text[at - 1])) ||
                      text[at - 1] == '_'))) {
      std::cmatch match;
      if (std::regex_search(rest.data(), rest.data() + rest.size(), match,
                            binding, std::regex_constants::match_continuous)) {
        found.push_back(
            {at, std::string(
                     1, static_cast<char>(std::tolower(
                            static_cast<unsigned char>(match.str(1)[0]))))});
      }
    }
    if (at == line_start) {
      const std::size_t end = std::min(text.find('\n', at), text.size());
      const std::string_view line = text.substr(at, end - at);
      std::cmatch match;
      if (line.find('#') != std::string_view::npos &&
          std::regex_search(line.data(), line.data() + line.size(), match,
                            include, std::regex_constants::match_continuous)) {
        const std::size_t hash = at + line.find('#');
        if (code[hash] && headers.insert(match.str(1)).second)
          found.push_back({hash, "include"});
      }
    }
    if (text[at] == '\n') line_start = at + 1;
  }
  std::sort(found.begin(), found.end());
  return found;
}

// The lint errs exactly when the patch refuses; where it examines the
// source, its bindings, includes and final backslash are those of the model.
void CheckLint(std::string_view source, bool patched_ok,
               const std::string& patched) {
  const StructuredShaderLint lint =
      DiagnoseShaderSource("s.hlsl", source, source.size());
  Require((lint.errors == 0) == patched_ok,
          "the lint errs exactly when the patch refuses");
  bool examined = true;
  bool joined = false;
  std::vector<ModelFinding> found;
  for (const LintDiagnostic& diagnostic : lint.diagnostics) {
    Require(diagnostic.at.offset <= source.size(),
            "every diagnostic stands in the file");
    switch (diagnostic.id) {
      case LintId::kSourceEmpty:
      case LintId::kSourceTooLarge:
      case LintId::kStreamTooLarge:
      case LintId::kAlreadyPatched:
        examined = false;
        break;
      case LintId::kAccessorJoined:
        Require(!joined, "a final backslash is one warning");
        joined = true;
        break;
      case LintId::kPatchedBufferBinding:
        found.push_back({diagnostic.at.offset, "b"});
        break;
      case LintId::kPatchedVulkanBinding:
        Require(diagnostic.args.size() == 5,
                "a Vulkan binding names its class");
        found.push_back({diagnostic.at.offset, diagnostic.args[2]});
        break;
      case LintId::kQuotedInclude:
        found.push_back({diagnostic.at.offset, "include"});
        break;
      default:
        break;
    }
  }
  if (patched_ok) {
    Require(joined == (patched.back() == '\\'),
            "a final backslash is reported exactly when the patched text "
            "ends in one, in front of the accessor's line feed");
  }
  if (!examined) {
    Require(found.empty() && !joined, "an unexamined source has no findings");
    return;
  }
  std::string text;
  std::vector<std::size_t> in_file;  // where each byte of text stands
  for (std::size_t at = 0; at < source.size(); ++at) {
    if (source[at] == '\r') continue;
    text.push_back(source[at]);
    in_file.push_back(at);
  }
  Require(joined == (!text.empty() && text.back() == '\\'),
          "a final backslash is reported exactly when the text ends in one");
  std::vector<ModelFinding> want = ModelFindings(text);
  for (ModelFinding& finding : want) finding.first = in_file[finding.first];
  std::sort(found.begin(), found.end());
  // Each kind is shown at most kMaxRepeatedFindings times.
  if (want.size() <= kMaxRepeatedFindings) {
    Require(found == want,
            "the bindings and includes found are those of the model");
  }
}

void FuzzOne(std::string_view source) {
  const test::PatchOutcome expected = test::ReferencePatch(source);
  if (source.size() <= test::kMaxSourceBytes) CheckScan(source);

  // Stale content in both out-parameters must be discarded.
  std::string patched = "stale patched text";
  std::string reason = "stale reason";
  const bool ok = PatchSceneResolutionShader(source, patched, reason);
  CheckOutcome(expected, ok, patched, reason, source.size());
  CheckLint(source, ok, patched);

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

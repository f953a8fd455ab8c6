// SPDX-License-Identifier: MIT

#ifndef TESTING_SHADER_PATCH_REFERENCE_H_
#define TESTING_SHADER_PATCH_REFERENCE_H_

// The shader patcher taken literally, for the unit tests and the fuzzer to
// judge the transform and the scan by: every search a plain
// std::string_view::find, every replacement made where it stands, one after
// the other. Slow (quadratic in the worst case) and kept simple on purpose;
// it shares no code with the patcher but the contract texts and the three
// messages.

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace scene_resolution::test {

// The largest source accepted, written out here rather than taken from the
// transform, so that a drifted limit shows.
inline constexpr std::size_t kMaxSourceBytes = 4 * 1024 * 1024;

// The length of a patched text whose source holds `size` bytes without its
// carriage returns and `expressions` pixel-position expressions, from the
// lengths of the contract texts.
std::size_t PatchedSize(std::size_t size, std::size_t expressions);

struct PatchOutcome {
  bool patched = false;
  std::string_view reason;  // the message when refused
  std::string text;         // the patched text when patched
  // In the source, once it passed the size gate.
  std::size_t carriage_returns = 0;
  std::size_t expressions = 0;  // rewritten, when patched
};

// ReferencePatch()
//
// The outcome the transform must give for `source`: the size gate on the raw
// bytes, carriage returns dropped, the guard symbols, the helper exactly once
// and the marker, then the helper replaced, every expression rewritten from
// left to right with the search resuming behind each replacement, and the
// preamble put in front.
PatchOutcome ReferencePatch(std::string_view source);

// A guard symbol or a pixel-position expression where it starts. `text`
// equals kSceneSymbolPrefix, kSceneResolutionBufferName or
// kGuestPixelPosExpression.
struct Occurrence {
  std::string_view text;
  std::size_t position = 0;
  bool operator==(const Occurrence& other) const;
};
std::ostream& operator<<(std::ostream& out, const Occurrence& occurrence);

struct SourceTexts {
  static constexpr std::size_t npos = std::string_view::npos;
  // Every occurrence of the two guard symbols and of the expression, in
  // increasing order of position.
  std::vector<Occurrence> occurrences;
  // Of occurrences: the position of the first guard symbol, and the number
  // of expressions.
  std::size_t first_guard_symbol = npos;
  std::size_t expression_count = 0;
  std::size_t first_helper = npos;
  std::size_t second_helper = npos;  // searched from first_helper + its length
  std::size_t marker = npos;         // the first
};

// FindSourceTexts()
//
// What a scan of `text` must find, by a search at every position.
SourceTexts FindSourceTexts(std::string_view text);

}  // namespace scene_resolution::test

#endif  // TESTING_SHADER_PATCH_REFERENCE_H_

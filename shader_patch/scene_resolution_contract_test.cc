// SPDX-License-Identifier: MIT

#include "shader_patch/scene_resolution_contract.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace scene_resolution {
namespace {

struct NamedText {
  std::string_view name;
  std::string_view text;
};

// LengthsAndBytes pairs these rows by index with its own list of lengths and takes its loop bound
// from this array, so a text added here needs its length at the same position there.
const NamedText kAllTexts[] = {
    {"kSceneResolutionPreamble", kSceneResolutionPreamble},
    {"kAuditedSamplingHelper", kAuditedSamplingHelper},
    {"kSceneSamplingHelper", kSceneSamplingHelper},
    {"kGuestPixelPosExpression", kGuestPixelPosExpression},
    {"kScenePixelPosExpression", kScenePixelPosExpression},
    {"kEmitterMarker", kEmitterMarker},
    {"kSceneResolutionBufferName", kSceneResolutionBufferName},
    {"kSceneSymbolPrefix", kSceneSymbolPrefix},
    {"kSpecConstantsAccessor", kSpecConstantsAccessor},
};

// Splits at line feeds and leaves them out of the counts, so n line feeds give n + 1 entries. A
// final line feed therefore adds a trailing 0, and an empty text gives a single 0.
std::vector<std::size_t> LineLengths(std::string_view text) {
  std::vector<std::size_t> lengths;
  for (;;) {
    const std::size_t line_feed = text.find('\n');
    lengths.push_back(line_feed == std::string_view::npos ? text.size()
                                                          : line_feed);
    if (line_feed == std::string_view::npos) return lengths;
    text.remove_prefix(line_feed + 1);
  }
}

// Counts the leading spaces of each line, with one entry per line as in LineLengths(). The search
// stops at a line feed, since that is not a space, so a blank line gives 0 and never picks up the
// indentation of the line after it.
std::vector<std::size_t> Indentations(std::string_view text) {
  std::vector<std::size_t> indentations;
  for (;;) {
    const std::size_t first = text.find_first_not_of(' ');
    indentations.push_back(first == std::string_view::npos ? text.size()
                                                           : first);
    const std::size_t line_feed = text.find('\n');
    if (line_feed == std::string_view::npos) return indentations;
    text.remove_prefix(line_feed + 1);
  }
}

// True when some proper suffix of `lhs` is a prefix of `rhs`: a copy of `rhs`
// could then start inside a copy of `lhs` and run past its end.
bool Overlaps(std::string_view lhs, std::string_view rhs) {
  // Stopping short of the whole of `lhs` lets a text be compared with itself without matching
  // trivially. For "abab" and "abc", length 1 compares "b" with "a" and fails, then length 2 finds
  // "ab" on both sides. A copy of `rhs` lying strictly inside `lhs` is not detected here; the
  // find() checks cover containment.
  for (std::size_t length = 1; length < lhs.size() && length <= rhs.size();
       ++length) {
    if (lhs.substr(lhs.size() - length) == rhs.substr(0, length)) return true;
  }
  return false;
}

TEST(SceneResolutionContract, LengthsAndBytes) {
  const std::size_t lengths[] = {234, 184, 319, 25, 29, 20, 17, 9, 59};
  for (std::size_t i = 0; i < std::size(kAllTexts); ++i) {
    SCOPED_TRACE(kAllTexts[i].name);
    const std::string_view text = kAllTexts[i].text;
    EXPECT_EQ(text.size(), lengths[i]);
    // Printable ASCII and line feeds only: no carriage return, tab or NUL.
    for (const char c : text)
      EXPECT_TRUE(c == '\n' || (c >= ' ' && c <= '~')) << int{c};
  }
}

// Each row can be checked against the asserted sizes: the line lengths plus one for each line feed
// between them give the text's size. For kSceneSamplingHelper that is 91 + 1 + 46 + 87 + 88 + 1 =
// 314, plus 5 line feeds, which is 319.
TEST(SceneResolutionContract, LineStructure) {
  struct Row {
    std::string_view name;
    std::string_view text;
    std::vector<std::size_t> line_lengths;
    std::vector<std::size_t> indentations;
  };
  const Row rows[] = {
      {"kSceneResolutionPreamble",
       kSceneResolutionPreamble,
       {80, 48, 1, 31, 28, 36, 2, 0, 0},
       {0, 0, 0, 4, 4, 4, 0, 0, 0}},
      {"kAuditedSamplingHelper",
       kAuditedSamplingHelper,
       {91, 1, 88, 1},
       {0, 0, 4, 0}},
      {"kSceneSamplingHelper",
       kSceneSamplingHelper,
       {91, 1, 46, 87, 88, 1},
       {0, 0, 4, 8, 4, 0}},
      {"kSpecConstantsAccessor", kSpecConstantsAccessor, {0, 57, 0}, {0, 0, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(LineLengths(row.text), row.line_lengths);
    EXPECT_EQ(Indentations(row.text), row.indentations);
  }
  // The preamble's last two zero lengths are its blank line and the empty rest after the final
  // line feed. The helpers stop at the brace, so exchanging one for the other leaves whatever
  // follows the brace alone.
  EXPECT_TRUE(kSceneResolutionPreamble.ends_with("};\n\n"));
  EXPECT_TRUE(kAuditedSamplingHelper.ends_with("\n}"));
  EXPECT_TRUE(kSceneSamplingHelper.ends_with("\n}"));
}

TEST(SceneResolutionContract, ReplacedTextIsNeverMatchedAgain) {
  // Both helpers share their signature and their final return, but the added branch stands between
  // them, so the audited text is not found in one piece inside its replacement.
  EXPECT_EQ(kSceneSamplingHelper.find(kAuditedSamplingHelper),
            std::string_view::npos);
  EXPECT_EQ(kSceneSamplingHelper.find(kGuestPixelPosExpression),
            std::string_view::npos);
  EXPECT_EQ(kScenePixelPosExpression.find(kGuestPixelPosExpression),
            std::string_view::npos);
  // With no pixel expression inside the audited helper, the two kinds of replacement touch
  // separate stretches of a source.
  EXPECT_EQ(kAuditedSamplingHelper.find(kGuestPixelPosExpression),
            std::string_view::npos);

  EXPECT_NE(kSceneResolutionPreamble.find(kSceneResolutionBufferName),
            std::string_view::npos);
  EXPECT_NE(kSceneResolutionPreamble.find(kSceneSymbolPrefix),
            std::string_view::npos);
  EXPECT_NE(kSceneSamplingHelper.find(kSceneSymbolPrefix),
            std::string_view::npos);
  EXPECT_NE(kScenePixelPosExpression.find(kSceneSymbolPrefix),
            std::string_view::npos);

  // The helper and the expression, before and after replacement, cannot
  // overlap themselves or each other, so every occurrence stands apart.
  const std::string_view searched[] = {kAuditedSamplingHelper,
                                       kGuestPixelPosExpression};
  // The replacements are listed too, because text already rewritten can stand directly before or
  // after a copy still to be found. Both argument orders are tested below for that reason.
  const std::string_view neighbours[] = {
      kAuditedSamplingHelper, kSceneSamplingHelper, kGuestPixelPosExpression,
      kScenePixelPosExpression};
  for (const std::string_view text : searched) {
    for (const std::string_view neighbour : neighbours) {
      SCOPED_TRACE(std::string(text.substr(0, 12)) + " / " +
                   std::string(neighbour.substr(0, 12)));
      EXPECT_FALSE(Overlaps(text, neighbour));
      EXPECT_FALSE(Overlaps(neighbour, text));
    }
  }
}

TEST(SceneResolutionContract, SceneSamplingHelperText) {
  const std::string_view text = SceneSamplingHelperText();
  EXPECT_EQ(text.size(), 319u);
  EXPECT_TRUE(text.starts_with("float2 getGuestTexture2DDimensions("));
  EXPECT_TRUE(text.ends_with("}"));
  EXPECT_EQ(text, kSceneSamplingHelper);
}

TEST(SceneResolutionContract, ContractTextJoinsFourTexts) {
  const std::string_view text = SceneResolutionContractText();
  // This has to be an assertion that ends the test: substr() throws when its start lies past the
  // end of the text. The size is 234 + 184 + 319 + 29 = 766, and the later starts are the running
  // sums 234, 418 and 737.
  ASSERT_EQ(text.size(), 766u);
  EXPECT_EQ(text.substr(0, 234), kSceneResolutionPreamble);
  EXPECT_EQ(text.substr(234, 184), kAuditedSamplingHelper);
  EXPECT_EQ(text.substr(418, 319), kSceneSamplingHelper);
  EXPECT_EQ(text.substr(737), kScenePixelPosExpression);
  // Comparing addresses rather than contents shows that a second call returns the same storage and
  // not an equal copy.
  EXPECT_EQ(SceneResolutionContractText().data(), text.data());
}

TEST(SceneResolutionContract, ContractTextIsBuiltOnceAcrossThreads) {
  constexpr std::size_t kThreads = 8;
  // Sized before any thread starts, so the vector never reallocates and each thread writes only
  // its own element, which needs no lock.
  std::vector<const char*> seen(kThreads, nullptr);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < kThreads; ++i) {
    threads.emplace_back(
        [&seen, i] { seen[i] = SceneResolutionContractText().data(); });
  }
  // Joining makes every write to `seen` visible to the loop below, and a thread object that is
  // still joinable when destroyed would terminate the process.
  for (std::thread& thread : threads) thread.join();
  for (const char* data : seen)
    EXPECT_EQ(data, SceneResolutionContractText().data());
}

}  // namespace
}  // namespace scene_resolution

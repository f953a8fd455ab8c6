// SPDX-License-Identifier: MIT

#include "shader_patch/shader_lint_text_scan.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace scene_resolution {
namespace {

// The code bytes of `text` by CodeFinder, asked about every place: '.'
// where a byte is code, '-' where it is not.
std::string CodeMap(std::string_view text) {
  CodeFinder finder(text);
  std::string map;
  for (std::size_t at = 0; at < text.size(); ++at)
    map += finder.InCode(at) ? '.' : '-';
  return map;
}

TEST(CodeFinder, TellsCodeFromCommentsAndStrings) {
  struct Row {
    std::string_view text;
    std::string_view want;
  };
  const Row rows[] = {
      {"a/b", "..."},
      {"a//b\nc", ".---.."},
      {"a// b\\\nc\nd", ".-------.."},
      {"a// b\\\\\nc", ".--------"},
      {"a/*b*/c", ".-----."},
      {"a/*/b*/c", ".------."},
      {"a/*b\nc", ".-----"},
      {"a\"/*\"b", ".----."},
      {"a\"\\\"//\"b", ".------."},
      {"a\"b\nc//d", ".--..---"},
      {"/**/\"\"//", "--------"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    ASSERT_EQ(row.want.size(), row.text.size());
    EXPECT_EQ(CodeMap(row.text), row.want);
  }
}

// Asked about a few places only, with jumps, the finder answers as when
// asked about every place.
TEST(CodeFinder, AnswersTheSameWhenPlacesAreSkipped) {
  const std::string text = "x // a\ny /* b\n c */ z \"q//\" w // e\\\nf\ng";
  const std::string map = CodeMap(text);
  // A step of n asks about offsets n - 1, 2n - 1 and so on. Step 8 goes from y at 7 to c at 15, so
  // the finder must notice the block comment opening at 9 without being asked there.
  for (std::size_t step = 2; step < 9; ++step) {
    CodeFinder finder(text);
    for (std::size_t at = step - 1; at < text.size(); at += step) {
      SCOPED_TRACE(testing::Message() << "step " << step << " at " << at);
      EXPECT_EQ(finder.InCode(at), map[at] == '.');
    }
  }
}

// What stands in front of a code place, comments read as white space.
TEST(CodeFinder, TellsWhatStandsInFront) {
  // Expected both when only blanks stand in front and when a string does; first_on_line tells the
  // two apart, true for the first and false for the second.
  constexpr std::size_t kNone = std::string_view::npos;
  struct Row {
    std::string_view text;  // the place asked about is the last byte
    std::size_t first;
    std::size_t second;
    bool first_on_line;
  };
  // A newline inside a block comment does not make x first on its line; one outside comments, with
  // only blanks and comments after it, does. A string ends the look back: in the row with the
  // bracket at 4, nothing is given as second.
  const Row rows[] = {
      {"x", kNone, kNone, true},
      {" \t\n x", kNone, kNone, true},
      {"ab  x", 1, 0, false},
      {"a b\fx", 2, 0, false},
      {"a(/* b */x", 1, 0, false},
      {"a /**/ ( /* ( */\vx", 7, 0, false},
      {"a\n/* b\n */ x", 0, kNone, true},
      {"a /* b\n */ x", 0, kNone, false},
      {"a\n/**/ /**/ x", 0, kNone, true},
      {"a /**/\n/**/ x", 0, kNone, true},
      {"a // b\n(x", 7, 0, false},
      {"a // b\nx", 0, kNone, true},
      {"a // b\\\nc\nx", 0, kNone, true},
      {"\"s\" x", kNone, kNone, false},
      {"\"s\" ( x", 4, kNone, false},
      {"a \"s\" /**/ (/**/ x", 11, kNone, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.text));
    const std::size_t at = row.text.size() - 1;
    CodeFinder code(row.text);
    ASSERT_TRUE(code.InCode(at));
    const CodeFinder::Behind behind = code.NonBlankBefore(at);
    EXPECT_EQ(behind.first, row.first);
    EXPECT_EQ(behind.second, row.second);
    EXPECT_EQ(code.FirstOnLine(at), row.first_on_line);
  }
}

// Asked left to right about several places, the finder answers each as if
// asked about it alone.
TEST(CodeFinder, TellsWhatStandsInFrontOfEachPlace) {
  const std::string_view text = "a /* b */ c\n/* d\n */ e \"f\" g // h\n i";
  CodeFinder code(text);
  ASSERT_TRUE(code.InCode(10));  // c
  EXPECT_EQ(code.NonBlankBefore(10).first, 0u);
  EXPECT_FALSE(code.FirstOnLine(10));
  ASSERT_TRUE(code.InCode(21));  // e
  EXPECT_EQ(code.NonBlankBefore(21).first, 10u);
  EXPECT_EQ(code.NonBlankBefore(21).second, 0u);
  EXPECT_TRUE(code.FirstOnLine(21));
  // The string in front of g hides what lies behind it, yet g is not first on its line. From i the
  // look back crosses the line comment to g, and the same string then leaves second empty.
  ASSERT_TRUE(code.InCode(27));  // g
  EXPECT_EQ(code.NonBlankBefore(27).first, std::string_view::npos);
  EXPECT_FALSE(code.FirstOnLine(27));
  ASSERT_TRUE(code.InCode(35));  // i
  EXPECT_EQ(code.NonBlankBefore(35).first, 27u);
  EXPECT_EQ(code.NonBlankBefore(35).second, std::string_view::npos);
  EXPECT_TRUE(code.FirstOnLine(35));
}

TEST(SkipBlanks, StepsOverWhiteSpaceAndComments) {
  struct Row {
    std::string_view text;
    std::size_t blanks;
    std::size_t line_blanks;
  };
  // Both calls start at 0, so a result is also the number of bytes skipped. SkipLineBlanks stops
  // at a newline and in front of a line comment, yet crosses a block comment that spans lines, as
  // in the row with 11 twice.
  const Row rows[] = {
      {"x", 0, 0},
      {" \t\v\fx", 4, 4},
      {"/* a\n b */ x", 11, 11},
      {"/**//**/x", 8, 8},
      {" \n x", 3, 1},
      {"// a\n x", 6, 0},
      {"// a\\\n b\nx", 9, 0},
      {"/* a", 4, 4},
      {"// a", 4, 0},
      {" / x", 1, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.text));
    EXPECT_EQ(SkipBlanks(row.text, 0), row.blanks);
    EXPECT_EQ(SkipLineBlanks(row.text, 0), row.line_blanks);
  }
}

TEST(FindByteOf, FindsTheFirstOfTheBytes) {
  EXPECT_EQ(FindByteOf("ab\"c\nd", "\"\n", 0), 2u);
  EXPECT_EQ(FindByteOf("ab\"c\nd", "\"\n", 3), 4u);
  EXPECT_EQ(FindByteOf("ab\"c\nd", "\"\n", 5), std::string_view::npos);
  EXPECT_EQ(FindByteOf("ab", "b", 7), std::string_view::npos);
}

// A match need not end at a word boundary, so SPACE4 holds space. Too few bytes from the offset on
// means no match, even when the offset lies beyond the end.
TEST(HoldsIgnoringCase, ComparesLettersInEitherCase) {
  EXPECT_TRUE(HoldsIgnoringCase("a ReGiStEr", 2, "register"));
  EXPECT_TRUE(HoldsIgnoringCase("SPACE4", 0, "space"));
  EXPECT_FALSE(HoldsIgnoringCase("regist", 0, "register"));
  EXPECT_FALSE(HoldsIgnoringCase("register", 1, "register"));
  EXPECT_FALSE(HoldsIgnoringCase("r3gister", 0, "register"));
  EXPECT_FALSE(HoldsIgnoringCase("x", 2, "x"));
}

TEST(ForEachIdentifier, FindsWholeIdentifiersOnly) {
  const std::string_view text = "name names _name name1 (name) name";
  std::vector<std::size_t> found;
  ForEachIdentifier(text, "name", [&](std::size_t at) { found.push_back(at); });
  EXPECT_EQ(found, (std::vector<std::size_t>{0, 24, 30}));
  // IdentifierFrom does not look back for the start of the word: offset 7 lies inside names and
  // gives mes. A blank at the offset gives an empty result.
  EXPECT_EQ(IdentifierFrom(text, 5), "names");
  EXPECT_EQ(IdentifierFrom(text, 7), "mes");
  EXPECT_EQ(IdentifierFrom(text, 4), "");
}

TEST(DefinitionTest, TellsADefinitionFromADeclarationAndACall) {
  const std::string_view text = "f(a); f (b) \n{ } f(c) + 1; f(";
  // DefinedAt takes the offset just behind the name, be it a blank, as at 7, or the bracket
  // itself. Only the second f has a body; the last bracket never closes, which counts as no
  // definition.
  DefinitionTest definitions(text);
  EXPECT_FALSE(definitions.DefinedAt(1));
  EXPECT_TRUE(definitions.DefinedAt(7));
  EXPECT_FALSE(definitions.DefinedAt(18));
  EXPECT_FALSE(definitions.DefinedAt(28));
}

TEST(LineCommentFinder, FindsTheCommentInFrontOnTheLine) {
  const std::string_view text = "a // b c\nd e // f\n// g";
  LineCommentFinder comments(text);
  EXPECT_EQ(comments.CommentBefore(0), std::string_view::npos);
  EXPECT_EQ(comments.CommentBefore(7), 2u);
  EXPECT_EQ(comments.CommentBefore(11), std::string_view::npos);
  // line_start() goes with the place asked about last: offset 11 is on the second line, which
  // begins at 9.
  EXPECT_EQ(comments.line_start(), 9u);
  EXPECT_EQ(comments.CommentBefore(16), 13u);
  EXPECT_EQ(comments.CommentBefore(21), 18u);
}

}  // namespace
}  // namespace scene_resolution

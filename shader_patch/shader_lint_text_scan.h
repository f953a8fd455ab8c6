// SPDX-License-Identifier: MIT

#ifndef SHADER_PATCH_SHADER_LINT_TEXT_SCAN_H_
#define SHADER_PATCH_SHADER_LINT_TEXT_SCAN_H_

// The text scanners of the lint's checks: identifiers, function definitions,
// "//" comments on a line, and where comments and string literals stand as a
// compiler reads the text. Each works on bytes; places are byte offsets into
// the text given. Those that are asked about places take them left to right
// and read each byte of the text at most once, so a check that asks about
// every place of a text stays linear in it.

#include <cstddef>
#include <string_view>

namespace scene_resolution {

// Whether `c` may stand in an identifier: a letter, a digit or '_'.
constexpr bool IsIdentifierByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9') || c == '_';
}

// Whether `c` is white space between tokens: space, tab, line feed, vertical
// tab or form feed (a carriage return is gone from the text the patch sees).
constexpr bool IsSpaceByte(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f';
}

// The ASCII letter `c` in lower case; any other byte as it is.
constexpr char LowerCase(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The first place from `at` on that holds no white space (IsSpaceByte()), or
// the end of `text`.
constexpr std::size_t SkipSpace(std::string_view text, std::size_t at) {
  while (at < text.size() && IsSpaceByte(text[at])) ++at;
  return at;
}

// `end` moved back over the white space in front of it: the place behind the
// last byte before `end` that is no white space, or 0.
constexpr std::size_t SkipSpaceBack(std::string_view text, std::size_t end) {
  while (end > 0 && IsSpaceByte(text[end - 1])) --end;
  return end;
}

// SkipSpace() and SkipSpaceBack() within a line: white space but the line
// feed.
constexpr std::size_t SkipLineSpace(std::string_view text, std::size_t at) {
  while (at < text.size() && text[at] != '\n' && IsSpaceByte(text[at])) ++at;
  return at;
}
constexpr std::size_t SkipLineSpaceBack(std::string_view text,
                                        std::size_t end) {
  while (end > 0 && text[end - 1] != '\n' && IsSpaceByte(text[end - 1])) --end;
  return end;
}

// FindByteOf()
//
// The first place from `from` on where `text` holds one of `bytes`, or npos.
// One pass over the text, unlike std::string_view::find_first_of(), which
// searches `bytes` for every byte of the text.
std::size_t FindByteOf(std::string_view text, std::string_view bytes,
                       std::size_t from);

// IdentifierFrom()
//
// The identifier bytes of `text` from `at` on: the identifier that starts
// there, or the rest of the one that holds text[at]. Empty when text[at] is
// no identifier byte or `at` is the end.
std::string_view IdentifierFrom(std::string_view text, std::size_t at);

// ForEachIdentifier()
//
// Calls `visit(at)` for every occurrence of `name` in `text` that is a whole
// identifier (no identifier byte on either side), left to right.
template <typename Visit>
void ForEachIdentifier(std::string_view text, std::string_view name,
                       Visit visit) {
  for (std::size_t at = text.find(name); at != std::string_view::npos;
       at = text.find(name, at + 1)) {
    const std::size_t end = at + name.size();
    if ((at == 0 || !IsIdentifierByte(text[at - 1])) &&
        (end == text.size() || !IsIdentifierByte(text[end]))) {
      visit(at);
    }
  }
}

// Whether `text` holds `word` at `at`, letters in either case. `word` is
// lower case.
bool HoldsIgnoringCase(std::string_view text, std::size_t at,
                       std::string_view word);

// Tells whether a function name is defined there: followed by a parameter
// list and then, past white space, an opening brace. Asked left to right, it
// remembers the last closing parenthesis found and what follows it, or that
// none follows, so that its cost over a text stays linear however many names
// it is asked about.
class DefinitionTest {
 public:
  explicit DefinitionTest(std::string_view text) : text_(text) {}

  // Whether the name that ends at `name_end` is defined there. `name_end` is
  // never in front of the last one asked about.
  bool DefinedAt(std::size_t name_end);

 private:
  std::string_view text_;
  std::size_t close_ = std::string_view::npos;  // size(): no ')' from there
  bool brace_follows_ = false;
};

// For places asked about left to right, where the first "//" of the place's
// line stands when it starts in front of the place. Each byte of the text is
// searched at most once, however many places are asked about. Lines end at
// line feeds only; strings and "/*" comments are not told apart.
class LineCommentFinder {
 public:
  explicit LineCommentFinder(std::string_view text)
      : text_(text), next_line_feed_(text.find('\n')) {}

  // The first "//" in front of `at` on its line, or npos. A place is never
  // in front of the last one asked about.
  std::size_t CommentBefore(std::size_t at) {
    while (next_line_feed_ < at) {
      line_start_ = searched_ = next_line_feed_ + 1;
      comment_ = std::string_view::npos;
      next_line_feed_ = text_.find('\n', searched_);
    }
    if (comment_ == std::string_view::npos && searched_ < at) {
      comment_ = text_.substr(0, at).find("//", searched_);
      searched_ = at;
    }
    return comment_;
  }

  // Takes `at`, on the line last asked about, as the start of its comment
  // when none stands in front of it: a comment the patch will make there.
  void CommentStartsAt(std::size_t at) {
    if (comment_ == std::string_view::npos) comment_ = at;
  }

  // The start of the line last asked about.
  std::size_t line_start() const { return line_start_; }

 private:
  std::string_view text_;
  std::size_t next_line_feed_;
  std::size_t line_start_ = 0;
  std::size_t comment_ = std::string_view::npos;
  std::size_t searched_ = 0;  // no "//" of the line starts in front of this
};

// SkipBlanks()
//
// The first place from `at` on, `at` being code, that is neither white space
// nor in a comment, a comment read as CodeFinder reads it: the compiler
// reads each comment as one space between tokens. SkipLineBlanks() stops at
// a line feed outside comments, and at a "//" comment, which runs to it; a
// "/*" comment, line feeds in it or not, is one space of its line. The end
// of `text` when nothing else follows.
inline std::size_t SkipBlanks(std::string_view text, std::size_t at) {
  for (;;) {
    at = SkipSpace(text, at);
    if (text.substr(at, 2) == "/*") {
      const std::size_t end = text.find("*/", at + 2);
      if (end == std::string_view::npos) return text.size();
      at = end + 2;
    } else if (text.substr(at, 2) == "//") {
      // A backslash in front of the line feed carries the comment on.
      std::size_t end = text.find('\n', at + 2);
      while (end != std::string_view::npos && text[end - 1] == '\\')
        end = text.find('\n', end + 1);
      if (end == std::string_view::npos) return text.size();
      at = end;
    } else {
      return at;
    }
  }
}

inline std::size_t SkipLineBlanks(std::string_view text, std::size_t at) {
  for (;;) {
    at = SkipLineSpace(text, at);
    if (at + 1 >= text.size() || text[at] != '/' || text[at + 1] != '*')
      return at;
    const std::size_t end = text.find("*/", at + 2);
    if (end == std::string_view::npos) return text.size();
    at = end + 2;
  }
}

// For places asked about left to right in a text without carriage returns,
// whether the place is code as a compiler reads it: outside comments and
// string literals. A "//" comment runs up to the next line feed that no
// backslash stands in front of; a "/*" comment up to and with the next "*/",
// or to the end; a string literal from '"' up to and with the next '"' that
// no backslash escapes, or up to its line's end. None of them begins inside
// another. Each byte is read at most once over all places asked about.
class CodeFinder {
 public:
  explicit CodeFinder(std::string_view text) : text_(text) {}

  // Whether text[at] is code: it begins no comment or string literal and
  // stands in none. `at` is never in front of the last place asked about.
  bool InCode(std::size_t at);

  // What stands in front of the code place `at`, asked after InCode(at):
  // the last two bytes that are neither white space nor in a comment,
  // nearest first. npos for one that does not exist or that belongs to a
  // string literal. Reads no byte in front of the last place asked about
  // that another call has not read.
  struct Behind {
    std::size_t first = std::string_view::npos;
    std::size_t second = std::string_view::npos;
  };
  Behind NonBlankBefore(std::size_t at) const;

  // Whether only white space and comments stand in front of the code place
  // `at` on its line, asked after InCode(at): a line ends at a line feed
  // outside comments, so a "/*" comment over several lines belongs to the
  // line where it begins.
  bool FirstOnLine(std::size_t at) const;

 private:
  enum class Kind { kCode, kLineComment, kBlockComment, kString };
  // Finds where the current stretch, of kind_ from start_, ends, and the
  // kind of the stretch that follows it.
  void FindEnd();
  // Takes the current stretch into behind_ and line_start_behind_, before
  // the next one becomes current.
  void Pass();

  std::string_view text_;
  Kind kind_ = Kind::kCode;
  Kind next_kind_ = Kind::kCode;
  std::size_t start_ = 0;  // the current stretch: [start_, end_)
  std::size_t end_ = 0;
  bool end_found_ = false;
  // NonBlankBefore(start_), and whether only white space and comments, with
  // a line feed outside comments among them, or the text's start, stand in
  // front of start_.
  Behind behind_;
  bool line_start_behind_ = true;
};

inline CodeFinder::Behind CodeFinder::NonBlankBefore(std::size_t at) const {
  std::size_t before = at;
  while (before > start_ && IsSpaceByte(text_[before - 1])) --before;
  if (before == start_) return behind_;
  const std::size_t first = before - 1;
  before = first;
  while (before > start_ && IsSpaceByte(text_[before - 1])) --before;
  return {first, before > start_ ? before - 1 : behind_.first};
}

inline bool CodeFinder::FirstOnLine(std::size_t at) const {
  std::size_t before = at;
  while (before > start_ && IsSpaceByte(text_[before - 1])) {
    if (text_[before - 1] == '\n') return true;
    --before;
  }
  return before == start_ && line_start_behind_;
}

}  // namespace scene_resolution

#endif  // SHADER_PATCH_SHADER_LINT_TEXT_SCAN_H_

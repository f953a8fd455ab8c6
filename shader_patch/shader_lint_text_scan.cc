// SPDX-License-Identifier: MIT

#include "shader_patch/shader_lint_text_scan.h"

#include <cstddef>
#include <string_view>

namespace scene_resolution {
namespace {

// Searches shader text for bytes, identifiers and function definitions, and splits it into code,
// comments and string literals. CodeFinder moves over these stretches from left to right: InCode()
// has Pass() fold the current one into what lies behind, then FindEnd() finds where the next one
// ends. DefinitionTest and CodeFinder keep their position between calls, so the places asked about
// must not go backwards.
constexpr std::size_t kNotFound = std::string_view::npos;

}  // namespace

std::size_t FindByteOf(std::string_view text, std::string_view bytes,
                       std::size_t from) {
  for (std::size_t at = from; at < text.size(); ++at) {
    for (const char byte : bytes) {
      if (text[at] == byte) return at;
    }
  }
  return kNotFound;
}

std::string_view IdentifierFrom(std::string_view text, std::size_t at) {
  std::size_t end = at;
  while (end < text.size() && IsIdentifierByte(text[end])) ++end;
  return text.substr(at, end - at);
}

bool HoldsIgnoringCase(std::string_view text, std::size_t at,
                       std::string_view word) {
  // Testing `at` first keeps the subtraction from wrapping around.
  if (at > text.size() || text.size() - at < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (LowerCase(text[at + i]) != word[i]) return false;
  }
  return true;
}

bool DefinitionTest::DefinedAt(std::size_t name_end) {
  const std::size_t at = SkipSpace(text_, name_end);
  if (at == text_.size() || text_[at] != '(') return false;
  // A remembered `)` that is not in front of this `(` is still the first one from here. In `f(g(x)
  // {`, the question about `g` reuses the `)` at 5 found for `f`.
  if (close_ == kNotFound || close_ < at) {
    close_ = text_.find(')', at);
    if (close_ == kNotFound) {
      // No ')' follows this '(', nor any later one.
      close_ = text_.size();
      brace_follows_ = false;
      return false;
    }
    const std::size_t next = SkipSpace(text_, close_ + 1);
    brace_follows_ = next < text_.size() && text_[next] == '{';
  }
  return brace_follows_;
}

void CodeFinder::FindEnd() {
  const std::size_t size = text_.size();
  end_ = size;
  next_kind_ = Kind::kCode;
  switch (kind_) {
    case Kind::kCode:
      for (std::size_t at = FindByteOf(text_, "/\"", start_); at != kNotFound;
           at = FindByteOf(text_, "/\"", at + 1)) {
        if (text_[at] == '"') {
          end_ = at;
          next_kind_ = Kind::kString;
          return;
        }
        if (at + 1 < size && (text_[at + 1] == '/' || text_[at + 1] == '*')) {
          end_ = at;
          next_kind_ =
              text_[at + 1] == '/' ? Kind::kLineComment : Kind::kBlockComment;
          return;
        }
      }
      return;
    case Kind::kLineComment:
      // A backslash in front of the line feed carries the comment on.
      for (std::size_t at = text_.find('\n', start_ + 2); at != kNotFound;
           at = text_.find('\n', at + 1)) {
        if (text_[at - 1] != '\\') {
          end_ = at;
          return;
        }
      }
      return;
    case Kind::kBlockComment:
      if (const std::size_t at = text_.find("*/", start_ + 2); at != kNotFound)
        end_ = at + 2;
      return;
    case Kind::kString:
      // The step of 2 follows a backslash only: in `"a\"b"` the search resumes at 4 and finds the
      // closing quote at 5. A line feed ends the literal but is left to the code behind it.
      for (std::size_t at = FindByteOf(text_, "\"\\\n", start_ + 1);
           at != kNotFound; at = FindByteOf(text_, "\"\\\n", at + 2)) {
        if (text_[at] == '\\') continue;  // escapes the byte behind it
        end_ = text_[at] == '"' ? at + 1 : at;
        return;
      }
      return;
  }
}

void CodeFinder::Pass() {
  switch (kind_) {
    case Kind::kCode: {
      std::size_t at = end_;
      bool line_feed = false;
      while (at > start_ && IsSpaceByte(text_[at - 1])) {
        line_feed = line_feed || text_[at - 1] == '\n';
        --at;
      }
      // A blank stretch adds no byte to `behind_`, but a line feed in it still starts a line.
      if (at == start_) {
        line_start_behind_ = line_start_behind_ || line_feed;
        return;
      }
      line_start_behind_ = line_feed;
      const std::size_t first = at - 1;
      at = first;
      while (at > start_ && IsSpaceByte(text_[at - 1])) --at;
      behind_ = {first, at > start_ ? at - 1 : behind_.first};
      return;
    }
    case Kind::kString:
      // A literal hides the bytes in front of it, so NonBlankBefore() gives npos there.
      behind_ = {};
      line_start_behind_ = false;
      return;
    case Kind::kLineComment:
    case Kind::kBlockComment:
      return;
  }
}

bool CodeFinder::InCode(std::size_t at) {
  if (!end_found_) {
    FindEnd();
    end_found_ = true;
  }
  // The last stretch ends at the text's size and stays current. Pass() reads `start_` and `kind_`,
  // so it must run before they change.
  while (at >= end_ && end_ < text_.size()) {
    Pass();
    start_ = end_;
    kind_ = next_kind_;
    FindEnd();
  }
  return kind_ == Kind::kCode && at < text_.size();
}

}  // namespace scene_resolution

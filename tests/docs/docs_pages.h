// SPDX-License-Identifier: MIT

// What the docs tests read: the repository's files as text, and the pages
// (README.md and docs/*.md) as lines, fenced blocks and headings.

#ifndef TESTS_DOCS_DOCS_PAGES_H_
#define TESTS_DOCS_DOCS_PAGES_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scene_resolution::test {

// The repository's root directory, as the build gave it.
std::string RepositoryPath(std::string_view relative);

// The bytes of the file at `relative` (a path from the repository root), or
// nothing when it cannot be read.
std::optional<std::string> ReadRepositoryFile(std::string_view relative);

// `text` cut at its line feeds; a final line feed ends the last line and
// starts none.
std::vector<std::string> SplitLines(std::string_view text);

// The pages: README.md, then every docs/*.md in name order, as paths from
// the repository root.
std::vector<std::string> PagePaths();

// A fenced block: the ``` line at `fence_line` (counted from 1), its info
// word ("cpp", "" for none), and the lines between the fences.
struct FencedBlock {
  std::size_t fence_line = 0;
  std::string info;
  std::vector<std::string> lines;
};

// The fenced blocks of a page, in order. An unclosed block runs to the end
// and is reported with `closed` false.
struct PageBlocks {
  std::vector<FencedBlock> blocks;
  bool closed = true;
};
PageBlocks FencedBlocks(const std::vector<std::string>& lines);

// Whether line `index` (from 0) of `lines` lies inside a fenced block or is
// one of its fences.
std::vector<bool> FencedLines(const std::vector<std::string>& lines);

// A heading outside fenced blocks: its level (the number of '#') and its
// text, as written.
struct Heading {
  int level = 0;
  std::string text;
  std::size_t line = 0;  // counted from 1
};
std::vector<Heading> Headings(const std::vector<std::string>& lines);

// The anchor a Markdown renderer gives a heading: lower case, every
// character but letters, digits, spaces, '-' and '_' left out, spaces made
// '-'; a later heading with the same anchor gets "-1", "-2" and so on.
// Bytes above 0x7E are kept as they are.
std::vector<std::string> HeadingAnchors(const std::vector<Heading>& headings);

}  // namespace scene_resolution::test

#endif  // TESTS_DOCS_DOCS_PAGES_H_

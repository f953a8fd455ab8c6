// SPDX-License-Identifier: MIT

#include "tests/docs/docs_pages.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

namespace scene_resolution::test {
namespace {

// Reads the repository's files as text and breaks Markdown pages into the parts the checks work
// on. File access goes through RepositoryPath, so paths stay relative to the configured source
// directory. The page functions take lines such as SplitLines gives: FencedBlocks collects block
// contents, while FencedLines marks which lines belong to a block, and Headings uses those marks
// to skip '#' lines in code. HeadingAnchors then works on the headings in page order, since
// repeats are numbered by position.
constexpr std::string_view kFence = "```";

bool IsFence(std::string_view line) { return line.starts_with(kFence); }

}  // namespace

std::string RepositoryPath(std::string_view relative) {
  std::string path = SCENE_RESOLUTION_SOURCE_DIR;
  path += '/';
  path += relative;
  return path;
}

std::optional<std::string> ReadRepositoryFile(std::string_view relative) {
  // Binary mode keeps the bytes as stored, so carriage returns reach the caller on every platform.
  std::ifstream in(RepositoryPath(relative), std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return text.str();
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  // "a\n\nb" gives "a", "" and "b"; with a final line feed the result is the same, because nothing
  // is left to cut. Empty text gives no lines.
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.emplace_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::vector<std::string> PagePaths() {
  std::vector<std::string> pages = {"README.md"};
  std::vector<std::string> docs;
  // With the error code, a missing docs directory gives an empty iteration instead of an
  // exception, and README.md is still returned.
  std::error_code error;
  for (const auto& entry :
       std::filesystem::directory_iterator(RepositoryPath("docs"), error)) {
    const std::filesystem::path& path = entry.path();
    if (entry.is_regular_file() && path.extension() == ".md") {
      docs.push_back("docs/" + path.filename().string());
    }
  }
  // Directory iteration has no fixed order, so sorting keeps the result the same between runs.
  std::sort(docs.begin(), docs.end());
  pages.insert(pages.end(), docs.begin(), docs.end());
  return pages;
}

PageBlocks FencedBlocks(const std::vector<std::string>& lines) {
  PageBlocks result;
  FencedBlock* open = nullptr;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (open == nullptr) {
      if (IsFence(line)) {
        result.blocks.push_back({i + 1, line.substr(kFence.size()), {}});
        // The pointer stays valid because no block is added to the vector while one is open.
        open = &result.blocks.back();
      }
    } else if (line == kFence) {
      open = nullptr;
    } else {
      open->lines.push_back(line);
    }
  }
  result.closed = open == nullptr;
  return result;
}

std::vector<bool> FencedLines(const std::vector<std::string>& lines) {
  std::vector<bool> fenced(lines.size(), false);
  bool inside = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!inside && IsFence(lines[i])) {
      inside = true;
      fenced[i] = true;
    } else if (inside) {
      fenced[i] = true;
      // Only a line of exactly three backticks closes a block, the same rule as in FencedBlocks;
      // the two must agree.
      if (lines[i] == kFence) inside = false;
    }
  }
  return fenced;
}

std::vector<Heading> Headings(const std::vector<std::string>& lines) {
  const std::vector<bool> fenced = FencedLines(lines);
  std::vector<Heading> headings;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (fenced[i] || !line.starts_with('#')) continue;
    const std::size_t level = line.find_first_not_of('#');
    // A line of '#' alone, more than six of them, or no space after them is not a heading.
    if (level == std::string::npos || level > 6 || line[level] != ' ') {
      continue;
    }
    headings.push_back(
        {static_cast<int>(level), line.substr(level + 1), i + 1});
  }
  return headings;
}

std::vector<std::string> HeadingAnchors(const std::vector<Heading>& headings) {
  std::vector<std::string> anchors;
  std::map<std::string, int> seen;
  for (const Heading& heading : headings) {
    std::string anchor;
    for (const char c : heading.text) {
      // Plain char may be signed, which would make bytes above 0x7F negative and fail the last
      // range test.
      const auto byte = static_cast<unsigned char>(c);
      if (byte >= 'A' && byte <= 'Z') {
        anchor += static_cast<char>(byte - 'A' + 'a');
      } else if ((byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
                 c == '-' || c == '_' || byte > 0x7E) {
        anchor += c;
      } else if (c == ' ') {
        anchor += '-';
      }
    }
    // Two "Errors" headings give "errors" and then "errors-1": the count before the increment is
    // the suffix.
    const int repeats = seen[anchor]++;
    if (repeats > 0) anchor += "-" + std::to_string(repeats);
    anchors.push_back(anchor);
  }
  return anchors;
}

}  // namespace scene_resolution::test

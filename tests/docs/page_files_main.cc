// SPDX-License-Identifier: MIT

// scene_resolution_page_files PAGE DIRECTORY: writes the whole files that
// PAGE (a path from the repository root) shows, each block marked
// <!-- whole-file: NAME -->, to DIRECTORY/NAME, as a reader copies them
// into an empty directory, and prints their names, one a line. Exits with 1
// and the problems on standard error when the page has none or a malformed
// one, or a file cannot be written.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "tests/docs/docs_checks.h"
#include "tests/docs/docs_pages.h"

namespace {

using scene_resolution::test::PageFile;
using scene_resolution::test::PageFiles;

bool Write(const std::filesystem::path& path, const std::string& text) {
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  return !error && out.good();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: scene_resolution_page_files PAGE DIRECTORY\n");
    return 2;
  }
  const std::string page = argv[1];
  std::optional<std::string> text =
      scene_resolution::test::ReadRepositoryFile(page);
  if (!text) {
    std::fprintf(stderr, "cannot read %s\n", page.c_str());
    return 1;
  }
  std::erase(*text, '\r');
  const PageFiles taken = scene_resolution::test::WholeFiles(
      page, scene_resolution::test::SplitLines(*text));
  for (const std::string& problem : taken.problems) {
    std::fprintf(stderr, "%s\n", problem.c_str());
  }
  if (taken.files.empty()) {
    std::fprintf(stderr, "%s shows no whole file\n", page.c_str());
  }
  if (!taken.problems.empty() || taken.files.empty()) return 1;
  const std::filesystem::path directory = argv[2];
  for (const PageFile& file : taken.files) {
    if (!Write(directory / file.name, file.text)) {
      std::fprintf(stderr, "cannot write %s\n",
                   (directory / file.name).string().c_str());
      return 1;
    }
    std::printf("%s\n", file.name.c_str());
  }
  return 0;
}

// SPDX-License-Identifier: MIT

#include "shader_patch/shader_lint_file_list.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace scene_resolution {

// Splits a file list into its paths by cutting one line off the front of the view per pass.
std::vector<std::string> ParseShaderFileList(std::string_view list) {
  std::vector<std::string> paths;
  while (!list.empty()) {
    const std::size_t end = std::min(list.find('\n'), list.size());
    std::string_view line = list.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) paths.emplace_back(line);
    // Without a final line feed, `end` is already the list's size, and removing `end + 1`
    // characters would be undefined.
    list.remove_prefix(std::min(end + 1, list.size()));
  }
  return paths;
}

}  // namespace scene_resolution

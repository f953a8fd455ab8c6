// SPDX-License-Identifier: MIT

#include "shader_patch/shader_lint_file_list.h"

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace scene_resolution {
namespace {

// Runs the file-list parser over a table of lists and compares whole vectors, so that order and
// count matter too; the rows cover a missing final line feed, blank CR LF lines and spaces in
// paths.
TEST(ParseShaderFileList, OnePathPerLine) {
  struct Row {
    std::string_view list;
    std::vector<std::string> want;
  };
  const Row rows[] = {
      {"", {}},
      {"a.hlsl", {"a.hlsl"}},
      {"a.hlsl\nb c.hlsl\n", {"a.hlsl", "b c.hlsl"}},
      {"a.hlsl\r\n\r\n\nb.hlsl\r\n", {"a.hlsl", "b.hlsl"}},
      {" a.hlsl \n", {" a.hlsl "}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.list);
    EXPECT_EQ(ParseShaderFileList(row.list), row.want);
  }
}

}  // namespace
}  // namespace scene_resolution

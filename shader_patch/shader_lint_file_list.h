// SPDX-License-Identifier: MIT

#ifndef SHADER_PATCH_SHADER_LINT_FILE_LIST_H_
#define SHADER_PATCH_SHADER_LINT_FILE_LIST_H_

// The @LIST argument of scene_shader_lint: a file that names the FILEs to
// lint.

#include <string>
#include <string_view>
#include <vector>

namespace scene_resolution {

// ParseShaderFileList()
//
// The paths of a file list: one per line, lines ending in LF or CR LF, empty
// lines skipped, every other byte kept.
std::vector<std::string> ParseShaderFileList(std::string_view list);

}  // namespace scene_resolution

#endif  // SHADER_PATCH_SHADER_LINT_FILE_LIST_H_

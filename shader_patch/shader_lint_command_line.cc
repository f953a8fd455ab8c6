// SPDX-License-Identifier: MIT

#include "shader_patch/shader_lint_command_line.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shader_patch/shader_lint_format.h"

namespace scene_resolution {

bool ParseLintCommandLine(const std::vector<std::string_view>& arguments,
                          LintCommandLine& command_line, std::string& error) {
  command_line = {};
  error.clear();
  bool options = true;
  for (const std::string_view argument : arguments) {
    if (!options || argument.size() < 2 || argument[0] != '-') {
      command_line.files.emplace_back(argument);
    } else if (argument == "--") {
      options = false;
    } else if (argument == "--warnings-as-errors") {
      command_line.warnings_as_errors = true;
    } else if (argument.starts_with("--format=")) {
      const std::string_view name = argument.substr(9);
      const std::optional<LintFormat> format = LintFormatNamed(name);
      if (!format) {
        error = "unknown format ";
        error += name;
        error += " (gnu, msvc or sarif)";
        return false;
      }
      command_line.format = *format;
    } else if (argument == "--help") {
      command_line.help = true;
    } else if (argument == "--version") {
      command_line.version = true;
    } else {
      error = "unknown option ";
      error += argument;
      return false;
    }
  }
  return command_line.help || command_line.version ||
         !command_line.files.empty();
}

}  // namespace scene_resolution

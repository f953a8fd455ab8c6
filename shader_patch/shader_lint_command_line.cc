// SPDX-License-Identifier: MIT

#include "shader_patch/shader_lint_command_line.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shader_patch/shader_lint_format.h"
#include "shader_patch/shader_lint_switches.h"

namespace scene_resolution {
namespace {

// The value of `argument` when it is "NAME=VALUE" with `name` "NAME=".
bool OptionValue(std::string_view argument, std::string_view name,
                 std::string_view& value) {
  // An argument shorter than `name` simply compares unequal: "--format" is no match for
  // "--format=" and ends up as an unknown option.
  if (argument.substr(0, name.size()) != name) return false;
  value = argument.substr(name.size());
  return true;
}

}  // namespace

bool ParseLintCommandLine(const std::vector<std::string_view>& arguments,
                          LintCommandLine& command_line, std::string& error) {
  // Results of an earlier call are discarded. After a failure the options read up to that point
  // remain in `command_line`.
  command_line = {};
  error.clear();
  bool options = true;
  for (const std::string_view argument : arguments) {
    // The length test comes before argument[0], so an empty argument is taken as a FILE, like "-".
    if (!options || argument.size() < 2 || argument[0] != '-') {
      command_line.files.emplace_back(argument);
    } else if (argument == "--") {
      options = false;
    } else if (argument == "--warnings-as-errors") {
      command_line.warnings_as_errors = true;
    } else if (std::string_view name;
               OptionValue(argument, "--format=", name)) {
      const std::optional<LintFormat> format = LintFormatNamed(name);
      if (!format) {
        // Both messages get the list of formats appended below.
        error = name.empty() ? "--format= needs a FORMAT"
                             : "unknown format " + std::string(name);
        error += " (gnu, msvc or sarif)";
        return false;
      }
      command_line.format = *format;
    } else if (argument == "--help") {
      command_line.help = true;
    } else if (argument == "--version") {
      // Anything beginning with -W is left to ApplyLintSwitchOption(), which receives `error` to
      // fill.
      command_line.version = true;
    } else if (argument.substr(0, 2) == "-W") {
      if (!ApplyLintSwitchOption(argument, command_line.switches, error))
        return false;
    } else if (std::string_view value;
               OptionValue(argument, "--copied-header=", value)) {
      if (value.empty()) {
        error = "--copied-header= needs a FILE";
        return false;
      }
      command_line.copied_headers.emplace_back(value);
    } else {
      error = "unknown option ";
      error += argument;
      return false;
    }
  }
  // When this is false, `error` is still empty from the start, which tells the caller that the
  // usage alone is enough.
  return command_line.help || command_line.version ||
         !command_line.files.empty();
}

}  // namespace scene_resolution

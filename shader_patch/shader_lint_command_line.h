// SPDX-License-Identifier: MIT

#ifndef SHADER_PATCH_SHADER_LINT_COMMAND_LINE_H_
#define SHADER_PATCH_SHADER_LINT_COMMAND_LINE_H_

// The command line of scene_shader_lint, read into options before anything
// is linted.

#include <string>
#include <string_view>
#include <vector>

#include "shader_patch/shader_lint_format.h"
#include "shader_patch/shader_lint_switches.h"

namespace scene_resolution {

// The usage line that a usage error prints on standard error, and --help on
// standard output, in front of kLintOptionsHelp.
inline constexpr std::string_view kLintUsage =
    "usage: scene_shader_lint [OPTION]... [--] FILE... "
    "(@LIST: the FILEs named in LIST, one per line)\n";

inline constexpr std::string_view kLintOptionsHelp =
    "  --warnings-as-errors  exit with status 1 when a file has a warning\n"
    "  --format=FORMAT       gnu (the default): FILE:LINE:COLUMN: SEVERITY: "
    "MESSAGE;\n"
    "                        msvc: FILE(LINE,COLUMN): SEVERITY CODE: MESSAGE;\n"
    "                        sarif: one SARIF 2.1.0 log for all FILEs\n"
    "  -WNAME                report the warning or note NAME (the default)\n"
    "  -Wno-NAME             do not report the warning or note NAME\n"
    "  -Werror=NAME          exit with status 1 when a file has NAME\n"
    "  --copied-header=FILE  the build copies the header FILE beside the "
    "patched\n"
    "                        shaders, keeping its place relative to them: a "
    "quoted\n"
    "                        #include of it gets no note (repeatable)\n"
    "  --                    end of the options: each later argument is a "
    "FILE\n"
    "  --help                print this and exit\n"
    "  --version             print the version and exit\n";

struct LintCommandLine {
  bool warnings_as_errors = false;
  LintFormat format = LintFormat::kGnu;  // the last --format= given
  bool help = false;
  bool version = false;
  // The FILE and @LIST arguments, in order, as given.
  std::vector<std::string> files;
  // Each --copied-header=FILE, in order, as given.
  std::vector<std::string> copied_headers;
  // The -W options, applied in order (ApplyLintSwitchOption()).
  LintSwitches switches;
};

// ParseLintCommandLine()
//
// Reads `arguments`, those behind the program's name. Options may stand
// anywhere before "--"; from "--" on each argument is a FILE, and so is any
// argument that is no option: one not beginning with '-', or "-" itself.
// An option that takes a value is written "--name=VALUE", the value not
// empty. Returns true and fills `command_line`; or false, a usage error,
// with `error` holding the line that goes in front of the usage ("unknown
// option --x", "unknown format x (gnu, msvc or sarif)"), or empty when the
// usage alone says it: no FILE, and neither --help nor --version.
bool ParseLintCommandLine(const std::vector<std::string_view>& arguments,
                          LintCommandLine& command_line, std::string& error);

}  // namespace scene_resolution

#endif  // SHADER_PATCH_SHADER_LINT_COMMAND_LINE_H_

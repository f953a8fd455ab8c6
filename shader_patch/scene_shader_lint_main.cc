// SPDX-License-Identifier: MIT

// scene_shader_lint [OPTION]... [--] FILE...
// scene_shader_lint --help
// scene_shader_lint --version
//
// Prints, for each FILE in order, the diagnostics of DiagnoseShaderSource()
// on standard output, in the format of --format= (LintReport: gnu, the
// default; msvc; sarif, one log for the whole run): why scene_shader_patch
// would refuse the file, and what its patch would do that was probably not
// meant. A clean file prints nothing in gnu and msvc. An argument @LIST names a file that lists one FILE per line. Each
// file is read with the patcher's bounds, at most 4 MiB + 1 bytes; a file
// that cannot be opened or read gets an error with the system's reason.
// The options (shader_lint_command_line.h) apply to every FILE.
//
// Exit status: 0 when every file would be patched; 1 when any would be
// refused, could not be read, has a warning under --warnings-as-errors or a
// finding under -Werror=NAME, or when standard output could not be written;
// the same in every format. 2 when no FILE is given or an option or format
// is unknown or malformed, with a usage line on standard error. --help prints
// the usage and the options on standard output, lints nothing and exits
// with 0 (1 when standard output could not be written); --version does the
// same with "scene_shader_lint VERSION", the project's version. With both,
// --help is printed.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_io.h"
#include "shader_patch/shader_lint.h"
#include "shader_patch/shader_lint_collector.h"
#include "shader_patch/shader_lint_command_line.h"
#include "shader_patch/shader_lint_diagnostics.h"
#include "shader_patch/shader_lint_file_list.h"
#include "shader_patch/shader_lint_format.h"
#include "shader_patch/shader_patch_transform.h"

namespace scene_resolution {
namespace {

constexpr std::string_view kVersion =
    "scene_shader_lint " SCENE_RESOLUTION_VERSION "\n";

// The largest file list read.
constexpr std::size_t kMaxFileListMiB = 64;
constexpr std::size_t kMaxFileListBytes = kMaxFileListMiB << 20;

struct Totals {
  bool refused = false;  // a file would be refused or could not be read
  bool warned = false;
  bool unread = false;  // a file or file list could not be read
};

void Print(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
}

// Whether everything printed reached standard output.
bool Flushed() { return std::fflush(stdout) == 0 && std::ferror(stdout) == 0; }

// Prints the one diagnostic of rule `kId` about the file `path` as a whole.
template <LintId kId, typename... Args>
void PrintFileError(LintReport& report, std::string_view path,
                    const Args&... args) {
  LintCollector collector;
  collector.Report<kId>(InFile(0), args...);
  Print(report.File(std::move(collector).Finish(path, {}).diagnostics));
}

std::string ErrorText(int error) {
  return error != 0 ? SystemErrorText(error) : std::string("read error");
}

// Reads `path` whole, at most `byte_limit` bytes, into `text`; `size`
// receives the file's size where known. Reports a failure and returns false.
bool ReadFile(LintReport& report, const std::string& path,
              std::size_t byte_limit, std::string& text,
              std::optional<std::size_t>& size) {
  errno = 0;
  const File file = OpenFileForReading(path.c_str());
  if (!file) {
    PrintFileError<LintId::kCannotOpen>(report, path, ErrorText(errno));
    return false;
  }
  size = FileSize(file.get());
  errno = 0;
  if (!ReadFileToEnd(file.get(), byte_limit,
                     std::min(size.value_or(0), byte_limit), text)) {
    PrintFileError<LintId::kCannotRead>(report, path, ErrorText(errno));
    return false;
  }
  return true;
}

void LintFile(LintReport& report, const std::string& path,
              const ShaderLintOptions& options, bool warnings_as_errors,
              std::string& text, Totals& totals) {
  std::optional<std::size_t> size;
  // One byte past the limit tells an oversized file, as in the patcher.
  if (!ReadFile(report, path, kMaxShaderSourceBytes + 1, text, size)) {
    totals.refused = true;
    totals.unread = true;
    return;
  }
  const StructuredShaderLint lint =
      DiagnoseShaderSource(path, text, size, options);
  Print(report.File(lint.diagnostics));
  if (lint.errors > 0) totals.refused = true;
  if ((lint.warnings > 0 && warnings_as_errors) || lint.failing > 0)
    totals.warned = true;
}

void PrintUsageError(std::string_view error) {
  if (!error.empty()) {
    std::fputs("scene_shader_lint: ", stderr);
    std::fwrite(error.data(), 1, error.size(), stderr);
    std::fputs("\n", stderr);
  }
  std::fwrite(kLintUsage.data(), 1, kLintUsage.size(), stderr);
}

// Lints every FILE of `command_line`; the exit status.
int RunLint(const LintCommandLine& command_line) {
  if (command_line.help) {
    Print(kLintUsage);
    Print(kLintOptionsHelp);
    return Flushed() ? 0 : 1;
  }
  if (command_line.version) {
    Print(kVersion);
    return Flushed() ? 0 : 1;
  }
  const bool warnings_as_errors = command_line.warnings_as_errors;
  ShaderLintOptions options;
  options.copied_headers = command_line.copied_headers;
  options.switches = command_line.switches;
  Totals totals;
  std::string text;
  LintReport report(command_line.format, SCENE_RESOLUTION_VERSION);
  Print(report.Begin());
  for (const std::string& path : command_line.files) {
    if (path.size() > 1 && path[0] == '@') {
      std::string list;
      std::optional<std::size_t> size;
      const std::string list_path = path.substr(1);
      if (!ReadFile(report, list_path, kMaxFileListBytes + 1, list, size)) {
        totals.refused = true;
        totals.unread = true;
        continue;
      }
      if (list.size() > kMaxFileListBytes) {
        PrintFileError<LintId::kFileListTooLarge>(
            report, list_path, std::to_string(kMaxFileListMiB));
        totals.refused = true;
        totals.unread = true;
        continue;
      }
      for (const std::string& listed : ParseShaderFileList(list)) {
        LintFile(report, listed, options, warnings_as_errors, text, totals);
      }
    } else {
      LintFile(report, path, options, warnings_as_errors, text, totals);
    }
  }
  Print(report.End(!totals.unread, options.switches));
  const bool printed = Flushed();
  return totals.refused || totals.warned || !printed ? 1 : 0;
}

int Lint(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + std::min(argc, 1),
                                                argv + argc);
  LintCommandLine command_line;
  std::string error;
  if (!ParseLintCommandLine(arguments, command_line, error)) {
    PrintUsageError(error);
    return 2;
  }
  return RunLint(command_line);
}

}  // namespace
}  // namespace scene_resolution

int main(int argc, char** argv) {
  scene_resolution::PrepareStandardError();
  scene_resolution::PrepareStandardOutput();
  try {
    return scene_resolution::Lint(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("scene_shader_lint: out of memory\n", stderr);
    return 1;
  }
}

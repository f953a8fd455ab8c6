// SPDX-License-Identifier: MIT

// scene_shader_lint [--warnings-as-errors] [--] FILE...
// scene_shader_lint --help
// scene_shader_lint --version
//
// Prints, for each FILE in order, the diagnostics of LintShaderSource() on
// standard output: why scene_shader_patch would refuse the file, and what
// its patch would do that was probably not meant. A clean file prints
// nothing. An argument @LIST names a file that lists one FILE per line. Each
// file is read with the patcher's bounds, at most 4 MiB + 1 bytes; a file
// that cannot be opened or read gets an error with the system's reason.
//
// Exit status: 0 when every file would be patched; 1 when any would be
// refused, could not be read, or (with --warnings-as-errors) has a warning,
// or when standard output could not be written; 2 when no FILE is given or
// an option is unknown, with a usage line on standard error. --help prints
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
#include "shader_patch/shader_lint_diagnostics.h"
#include "shader_patch/shader_lint_file_list.h"
#include "shader_patch/shader_patch_transform.h"

namespace scene_resolution {
namespace {

constexpr std::string_view kUsage =
    "usage: scene_shader_lint [--warnings-as-errors] [--] FILE... "
    "(@LIST: the FILEs named in LIST, one per line)\n";

constexpr std::string_view kOptions =
    "  --warnings-as-errors  exit with status 1 when a file has a warning\n"
    "  --                    end of the options: each later argument is a "
    "FILE\n"
    "  --help                print this and exit\n"
    "  --version             print the version and exit\n";

constexpr std::string_view kVersion =
    "scene_shader_lint " SCENE_RESOLUTION_VERSION "\n";

// The largest file list read.
constexpr std::size_t kMaxFileListMiB = 64;
constexpr std::size_t kMaxFileListBytes = kMaxFileListMiB << 20;

struct Totals {
  bool refused = false;  // a file would be refused or could not be read
  bool warned = false;
};

void Print(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
}

// Whether everything printed reached standard output.
bool Flushed() { return std::fflush(stdout) == 0 && std::ferror(stdout) == 0; }

// Prints the one diagnostic of rule `kId` about the file `path` as a whole.
template <LintId kId, typename... Args>
void PrintFileError(std::string_view path, const Args&... args) {
  LintCollector collector;
  collector.Report<kId>(InFile(0), args...);
  Print(
      RenderLintDiagnostics(std::move(collector).Finish(path, {}).diagnostics));
}

std::string ErrorText(int error) {
  return error != 0 ? SystemErrorText(error) : std::string("read error");
}

// Reads `path` whole, at most `byte_limit` bytes, into `text`; `size`
// receives the file's size where known. Reports a failure and returns false.
bool ReadFile(const std::string& path, std::size_t byte_limit,
              std::string& text, std::optional<std::size_t>& size) {
  errno = 0;
  const File file = OpenFileForReading(path.c_str());
  if (!file) {
    PrintFileError<LintId::kCannotOpen>(path, ErrorText(errno));
    return false;
  }
  size = FileSize(file.get());
  errno = 0;
  if (!ReadFileToEnd(file.get(), byte_limit,
                     std::min(size.value_or(0), byte_limit), text)) {
    PrintFileError<LintId::kCannotRead>(path, ErrorText(errno));
    return false;
  }
  return true;
}

void LintFile(const std::string& path, std::string& text,
              bool warnings_as_errors, Totals& totals) {
  std::optional<std::size_t> size;
  // One byte past the limit tells an oversized file, as in the patcher.
  if (!ReadFile(path, kMaxShaderSourceBytes + 1, text, size)) {
    totals.refused = true;
    return;
  }
  const RenderedShaderLint rendered = LintShaderSource(path, text, size);
  Print(rendered.diagnostics);
  if (rendered.errors > 0) totals.refused = true;
  if (rendered.warnings > 0 && warnings_as_errors) totals.warned = true;
}

int Lint(int argc, char** argv) {
  bool warnings_as_errors = false;
  bool options = true;
  bool help = false;
  bool version = false;
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (options && argument == "--") {
      options = false;
    } else if (options && argument == "--warnings-as-errors") {
      warnings_as_errors = true;
    } else if (options && argument == "--help") {
      help = true;
    } else if (options && argument == "--version") {
      version = true;
    } else if (options && argument.size() > 1 && argument[0] == '-') {
      std::fputs("scene_shader_lint: unknown option ", stderr);
      std::fwrite(argument.data(), 1, argument.size(), stderr);
      std::fputs("\n", stderr);
      std::fwrite(kUsage.data(), 1, kUsage.size(), stderr);
      return 2;
    } else {
      paths.emplace_back(argument);
    }
  }
  if (help) {
    Print(kUsage);
    Print(kOptions);
    return Flushed() ? 0 : 1;
  }
  if (version) {
    Print(kVersion);
    return Flushed() ? 0 : 1;
  }
  if (paths.empty()) {
    std::fwrite(kUsage.data(), 1, kUsage.size(), stderr);
    return 2;
  }

  Totals totals;
  std::string text;
  for (const std::string& path : paths) {
    if (path.size() > 1 && path[0] == '@') {
      std::string list;
      std::optional<std::size_t> size;
      const std::string list_path = path.substr(1);
      if (!ReadFile(list_path, kMaxFileListBytes + 1, list, size)) {
        totals.refused = true;
        continue;
      }
      if (list.size() > kMaxFileListBytes) {
        PrintFileError<LintId::kFileListTooLarge>(
            list_path, std::to_string(kMaxFileListMiB));
        totals.refused = true;
        continue;
      }
      for (const std::string& listed : ParseShaderFileList(list)) {
        LintFile(listed, text, warnings_as_errors, totals);
      }
    } else {
      LintFile(path, text, warnings_as_errors, totals);
    }
  }
  const bool printed = Flushed();
  return totals.refused || totals.warned || !printed ? 1 : 0;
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

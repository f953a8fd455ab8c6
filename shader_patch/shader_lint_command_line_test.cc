// SPDX-License-Identifier: MIT

#include "shader_patch/shader_lint_command_line.h"

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace scene_resolution {
namespace {

// Checks how a list of arguments becomes a LintCommandLine, without linting a file. Parse()
// gathers the return value, the options and the error text of one call in a Parsed, and the tests
// compare its fields with tables of rows. Three tests cover accepted command lines: flags and
// files, the format, and the copied headers. The last covers refused ones together with the exact
// text of their error.
struct Parsed {
  bool ok = false;
  LintCommandLine command_line;
  std::string error;
};

// Starts from a fresh Parsed for each call, so no row sees options or an error left by another.
Parsed Parse(const std::vector<std::string_view>& arguments) {
  Parsed parsed;
  parsed.ok =
      ParseLintCommandLine(arguments, parsed.command_line, parsed.error);
  return parsed;
}

TEST(ParseLintCommandLine, ReadsOptionsAndFiles) {
  struct Row {
    std::vector<std::string_view> arguments;
    bool warnings_as_errors;
    bool help;
    bool version;
    std::vector<std::string> files;
  };
  // A FILE is not needed beside --help or --version, hence the row with an empty list. The last
  // row shows that just the first "--" is consumed: the second one is a FILE like the arguments
  // around it.
  const Row rows[] = {
      {{"a.hlsl"}, false, false, false, {"a.hlsl"}},
      {{"a.hlsl", "--warnings-as-errors", "@b.txt"},
       true,
       false,
       false,
       {"a.hlsl", "@b.txt"}},
      {{"--help"}, false, true, false, {}},
      {{"--version", "a.hlsl"}, false, false, true, {"a.hlsl"}},
      // "-" and "@" are files; from "--" on everything is.
      {{"-", "@"}, false, false, false, {"-", "@"}},
      {{"--", "--help", "--", "-w"},
       false,
       false,
       false,
       {"--help", "--", "-w"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.arguments));
    const Parsed parsed = Parse(row.arguments);
    // Ends the test at the first row that is refused and prints the parser's error, as the fields
    // compared below would mean little.
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.command_line.warnings_as_errors, row.warnings_as_errors);
    EXPECT_EQ(parsed.command_line.help, row.help);
    EXPECT_EQ(parsed.command_line.version, row.version);
    EXPECT_EQ(parsed.command_line.files, row.files);
  }
}

TEST(ParseLintCommandLine, ReadsTheFormat) {
  struct Row {
    std::vector<std::string_view> arguments;
    LintFormat format;
  };
  // A later --format= replaces an earlier one, so sarif followed by gnu gives kGnu. Behind "--"
  // the same text is a file name and leaves kMsvc in place.
  const Row rows[] = {
      {{"a.hlsl"}, LintFormat::kGnu},
      {{"--format=msvc", "a.hlsl"}, LintFormat::kMsvc},
      {{"a.hlsl", "--format=sarif"}, LintFormat::kSarif},
      {{"--format=sarif", "--format=gnu", "a.hlsl"}, LintFormat::kGnu},
      {{"--format=msvc", "--", "--format=sarif"}, LintFormat::kMsvc},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.arguments));
    const Parsed parsed = Parse(row.arguments);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(parsed.command_line.format, row.format);
  }
}

// The value is whatever follows the first "=", even if it looks like an option itself: the second
// header is "--copied-header=b". Repeats are kept and the order is that of the arguments, with the
// FILE between them going to its own list.
TEST(ParseLintCommandLine, CollectsTheCopiedHeaders) {
  const Parsed parsed = Parse({"--copied-header=inc/a.hlsli", "s.hlsl",
                               "--copied-header=--copied-header=b",
                               "--copied-header=inc/a.hlsli"});
  ASSERT_TRUE(parsed.ok) << parsed.error;
  EXPECT_EQ(parsed.command_line.copied_headers,
            (std::vector<std::string>{"inc/a.hlsli", "--copied-header=b",
                                      "inc/a.hlsli"}));
  EXPECT_EQ(parsed.command_line.files, std::vector<std::string>{"s.hlsl"});
}

TEST(ParseLintCommandLine, RefusesUsageErrors) {
  struct Row {
    std::vector<std::string_view> arguments;
    std::string_view error;
  };
  // An empty error stands for a command line that merely lacks a FILE. Values must be joined with
  // "=", so "--format" fails as an unknown option before "sarif" is looked at.
  const Row rows[] = {
      {{}, ""},
      {{"--warnings-as-errors"}, ""},
      {{"--"}, ""},
      {{"--werror", "a.hlsl"}, "unknown option --werror"},
      // An unknown option is an error before --help is seen.
      {{"-x", "--help"}, "unknown option -x"},
      {{"--help", "-x"}, "unknown option -x"},
      {{"--format=json", "a.hlsl"}, "unknown format json (gnu, msvc or sarif)"},
      {{"--format=", "a.hlsl"},
       "--format= needs a FORMAT (gnu, msvc or sarif)"},
      {{"--format", "sarif", "a.hlsl"}, "unknown option --format"},
      {{"--format=sarif"}, ""},
      {{"--copied-header=", "a.hlsl"}, "--copied-header= needs a FILE"},
      {{"--copied-header", "a.hlsl"}, "unknown option --copied-header"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.arguments));
    const Parsed parsed = Parse(row.arguments);
    EXPECT_FALSE(parsed.ok);
    EXPECT_EQ(parsed.error, row.error);
  }
}

}  // namespace
}  // namespace scene_resolution

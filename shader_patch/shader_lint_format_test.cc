// SPDX-License-Identifier: MIT

#include "shader_patch/shader_lint_format.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "shader_patch/shader_lint_diagnostics.h"

namespace scene_resolution {
namespace {

// Checks that format names match exactly and that a LintReport renders one list of diagnostics as
// expected in each format. For gnu and msvc the expected lines are spelled out. For sarif the
// report is compared with a SarifLintLog given the same diagnostics, so the JSON itself is not
// checked here.
TEST(LintFormatNamed, TakesTheThreeNamesOnly) {
  EXPECT_EQ(LintFormatNamed("gnu"), LintFormat::kGnu);
  EXPECT_EQ(LintFormatNamed("msvc"), LintFormat::kMsvc);
  EXPECT_EQ(LintFormatNamed("sarif"), LintFormat::kSarif);
  // Matching is neither case-blind nor by prefix, and a trailing blank is not trimmed.
  for (const std::string_view name : {"", "GNU", "msvc ", "json", "sarif2"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(LintFormatNamed(name), std::nullopt);
  }
}

// The same diagnostics in each format; gnu and msvc line by line, with
// nothing before or after them.
TEST(LintReport, RendersEachFormatFromTheSameList) {
  // An error, a note attached to it (last field true) and a separate warning. The quoted line
  // starts with a tab, which the output must show as a backslash and a "t".
  const std::vector<LintDiagnostic> diagnostics = {
      {"C:\\a b\\s.hlsl",
       {0, 24, 1},
       LintSeverity::kError,
       LintId::kHelperDiffers,
       {"getGuestTexture2DDimensions"},
       false},
      {"C:\\a b\\s.hlsl",
       {0, 24, 1},
       LintSeverity::kNote,
       LintId::kFoundLine,
       {"\treturn"},
       true},
      {"C:\\a b\\s.hlsl",
       {0, 3, 7},
       LintSeverity::kWarning,
       LintId::kLoneCarriageReturn,
       {},
       false},
  };
  struct Row {
    LintFormat format;
    std::string_view lines;
  };
  const Row rows[] = {
      {LintFormat::kGnu,
       "C:\\a b\\s.hlsl:24:1: error: this definition of "
       "'getGuestTexture2DDimensions' is not the audited emitter helper: it "
       "differs here\n"
       "C:\\a b\\s.hlsl:24:1: note: found    \"\\treturn\"\n"
       "C:\\a b\\s.hlsl:3:7: warning: lone carriage return; the patch "
       "removes it and joins the text on both sides into one line\n"},
      {LintFormat::kMsvc,
       "C:\\a b\\s.hlsl(24,1): error SR0009: this definition of "
       "'getGuestTexture2DDimensions' is not the audited emitter helper: it "
       "differs here\n"
       "C:\\a b\\s.hlsl(24,1): note SR0012: found    \"\\treturn\"\n"
       "C:\\a b\\s.hlsl(3,7): warning SR0027: lone carriage return; the "
       "patch removes it and joins the text on both sides into one line\n"},
  };
  for (const Row& row : rows) {
    LintReport report(row.format, "1.0.0");
    EXPECT_EQ(report.Begin(), "");
    EXPECT_EQ(report.File(diagnostics), row.lines);
    // A file without diagnostics adds nothing, and neither does End(), even for a run that failed
    // to read a file.
    EXPECT_EQ(report.File({}), "");
    EXPECT_EQ(report.End(false), "");
  }
  LintReport sarif(LintFormat::kSarif, "1.0.0");
  // This log needs the same Add() as the report before End(), whose text depends on whether
  // results were written.
  SarifLintLog log;
  std::string expected;
  log.Add(diagnostics, expected);
  EXPECT_EQ(sarif.Begin(), SarifLintLog::Begin("1.0.0"));
  EXPECT_EQ(sarif.File(diagnostics), expected);
  EXPECT_EQ(sarif.End(true), log.End(true));
}

}  // namespace
}  // namespace scene_resolution

// SPDX-License-Identifier: MIT

#include "shader_patch/shader_lint.h"

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "shader_patch/scene_resolution_contract.h"
#include "shader_patch/shader_lint_diagnostics.h"
#include "shader_patch/shader_lint_test_support.h"
#include "shader_patch/shader_patch_transform.h"

namespace scene_resolution::lint_test {
namespace {

std::string Lint(std::string_view source) {
  return LintShaderSource("s.hlsl", source, source.size()).diagnostics;
}

// Whatever the source, the lint reports an error exactly when the patcher
// refuses it.
TEST(LintShaderSource, ErrsExactlyWhenThePatcherRefuses) {
  const std::string clean = CleanSource();
  const std::string helper = Text(kAuditedSamplingHelper);
  std::string patched;
  std::string reason;
  ASSERT_TRUE(PatchSceneResolutionShader(clean, patched, reason));
  // Byte 50 lies within `resourceDescriptorIndex`, so the helper matches the audited text only
  // once the carriage return is removed.
  const std::string helper_split_by_cr =
      helper.substr(0, 50) + "\r" + helper.substr(50);
  const std::string marker_split_by_cr = "#define ZEMRA\r_RECOMP\n";
  // Rows with an ingredient missing, doubled, cut by a byte or split by carriage returns put both
  // sides near the edge of refusal. The last two pad the clean source with carriage returns to
  // exactly kMaxShaderSourceBytes, then to one byte more: if one side measured the text before
  // dropping them and the other after, the last row would tell them apart.
  const std::vector<std::string> sources = {
      clean,
      "",
      "\r",
      "\r\r\r",
      Text(kEmitterMarker),
      helper,
      Text(kEmitterMarker) + helper,
      helper + Text(kEmitterMarker),
      Text(kEmitterMarker) + helper + helper,
      Text(kEmitterMarker) + helper + "\n" + helper,
      Text(kEmitterMarker) + helper_split_by_cr,
      marker_split_by_cr + helper,
      marker_split_by_cr + helper_split_by_cr + "g_Sr\rScene",
      clean + "// SrSceneResolution\n",
      clean + "g_SrSceneX",
      patched,
      patched + Text(kSpecConstantsAccessor),
      Text(kEmitterMarker) + helper.substr(0, helper.size() - 1),
      Text(kEmitterMarker) + helper.substr(1),
      // The helper cut short: only its first 100 bytes, on a line of its own.
      Text(kEmitterMarker) + "\ng_SpecConstantsRuntime\n" +
          helper.substr(0, 100),
      std::string(kMaxShaderSourceBytes - clean.size(), '\r') + clean,
      std::string(kMaxShaderSourceBytes + 1 - clean.size(), '\r') + clean,
  };
  for (std::size_t row = 0; row < sources.size(); ++row) {
    SCOPED_TRACE(row);
    // The rows hold copies, so the patcher may overwrite `patched` here without changing a source
    // still to come.
    const bool accepted =
        PatchSceneResolutionShader(sources[row], patched, reason);
    const RenderedShaderLint rendered =
        LintShaderSource("s.hlsl", sources[row], sources[row].size());
    // Warnings stay out of the comparison: a source with nothing worse than warnings has to be
    // accepted.
    EXPECT_EQ(rendered.errors == 0, accepted) << reason << "\n"
                                              << rendered.diagnostics;
  }
}

TEST(LintShaderSource, CleanSourceGivesNothing) {
  const std::string clean = CleanSource();
  const RenderedShaderLint rendered =
      LintShaderSource("s.hlsl", clean, clean.size());
  EXPECT_EQ(rendered.diagnostics, "");
  EXPECT_EQ(rendered.errors, 0u);
  EXPECT_EQ(rendered.warnings, 0u);
}

// Positions count line feeds only; a carriage return is one byte of its line.
TEST(LintShaderSource, LocatesInTheFileAsGiven) {
  const std::string clean = CleanSource();
  const std::string symbol =
      ": error: 'g_SrScene' begins the names of the patcher's own "
      "symbols; the patcher takes a source that contains it for one "
      "patched already\n";
  const std::string lone =
      ": warning: lone carriage return; the patch removes it and joins "
      "the text on both sides into one line\n";
  struct Row {
    std::string_view name;
    std::string source;
    std::string want;
  };
  const Row rows[] = {
      {"first byte", "g_SrScene" + clean, "s.hlsl:1:1" + symbol},
      {"behind line feeds", clean + "\n\n  g_SrScene", "s.hlsl:11:3" + symbol},
      {"behind CR LF", "\r\n\r\n" + clean + "x g_SrScene",
       "s.hlsl:11:3" + symbol},
      {"split by a carriage return", clean + "g_Sr\rScene",
       "s.hlsl:9:1" + symbol + "s.hlsl:9:5" + lone},
      {"behind lone carriage returns", clean + "\r\rg_SrScene",
       "s.hlsl:9:1" + lone + "s.hlsl:9:2" + lone + "s.hlsl:9:3" + symbol},
      {"carriage return last", clean + "\r", "s.hlsl:9:1" + lone},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Lint(row.source), row.want);
  }
}

TEST(LintShaderSource, ComparesADifferingHelperWithTheAuditedOne) {
  const std::string helper = Text(kAuditedSamplingHelper);
  const std::string marker =
      Text(kEmitterMarker) + "\ng_SpecConstantsRuntime\n";
  const std::string error =
      ": error: this definition of 'getGuestTexture2DDimensions' is not "
      "the audited emitter helper: it differs here\n";
  const std::string expected_first =
      ": note: expected \"float2 getGuestTexture2DDimensions("
      "uint resourceDescriptorIndex, Texture2D<float4> texture)\"\n";
  const std::string expected_body =
      ": note: expected \"    return float2(getTexture2DDimensions(texture)) / "
      "TEX_SCALE(resourceDescriptorIndex);\"\n";
  struct Row {
    std::string_view name;
    std::string source;
    std::string want;
  };
  // The first row replaces bytes 40 to 42, the `res` of `resourceDescriptorIndex`, by three bytes
  // that come out as hex escapes. The second inserts a tab behind the four spaces of the return
  // line, so the difference is at 5:5. In the third the found line ends at the break, while the
  // expected line is shown whole. In the last, the first `)` behind the name is followed by `;` or
  // `.x` instead of a brace, so neither is a definition.
  const Row rows[] = {
      {"one byte changed, shown escaped",
       marker + helper.substr(0, 40) + "\x01\xC3\xA9" + helper.substr(43),
       "s.hlsl:3:41" + error + "s.hlsl:3:41" + expected_first +
           "s.hlsl:3:41: note: found    \"float2 "
           "getGuestTexture2DDimensions(uint \\x01\\xC3\\xA9"
           "ourceDescriptorIndex, Texture2D<float4> texture)\"\n"},
      {"CR LF inside the helper is no difference",
       marker + helper.substr(0, 93) + "\r\n" + helper.substr(94, 4) + "\t" +
           helper.substr(98),
       "s.hlsl:5:5" + error + "s.hlsl:5:5" + expected_body +
           "s.hlsl:5:5: note: found    \"    \\treturn "
           "float2(getTexture2DDimensions(texture)) / TEX_SCALE("
           "resourceDescriptorIndex);\"\n"},
      {"a line break where the helper goes on",
       marker + helper.substr(0, 40) + "\n" + helper.substr(40),
       "s.hlsl:3:41" + error + "s.hlsl:3:41" + expected_first +
           "s.hlsl:3:41: note: found    \"float2 "
           "getGuestTexture2DDimensions(uint \"\n"},
      {"a declaration and a call are no definitions",
       marker +
           "float2 getGuestTexture2DDimensions(uint i, Texture2D<float4> t);\n"
           "if (getGuestTexture2DDimensions(0u, g_T).x > 0.0) {\n",
       "s.hlsl:1:1: error: no sampling helper: the source does not define "
       "'getGuestTexture2DDimensions' as the emitter writes it, and the "
       "patcher needs it exactly once\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Lint(row.source), row.want);
  }
}

TEST(LintShaderSource, TellsTheSizeOfAnOversizedFile) {
  const std::string over(kMaxShaderSourceBytes + 1, ' ');
  // The size in the message comes from the third argument, not from the text: the text has 4194305
  // bytes, the caller says 5000000.
  EXPECT_EQ(LintShaderSource("big.hlsl", over, 5000000).diagnostics,
            "big.hlsl:1:1: error: the source is 5000000 bytes, above the "
            "patcher's limit of 4194304 bytes (4 MiB)\n");
  // Without a known size the message can say no more than that the limit is passed.
  EXPECT_EQ(LintShaderSource("pipe", over, std::nullopt).diagnostics,
            "pipe:1:1: error: the source is more than 4194304 bytes, above "
            "the patcher's limit of 4194304 bytes (4 MiB)\n");
  const RenderedShaderLint empty = LintShaderSource("e.hlsl", "", 0);
  EXPECT_EQ(empty.diagnostics,
            "e.hlsl:1:1: error: the source is empty; the patcher refuses an "
            "empty shader\n");
  EXPECT_EQ(empty.errors, 1u);
}

// Each kind of finding is shown at most 100 times per file; a note counts
// the rest and stands where they begin. Every one still counts.
TEST(LintShaderSource, ShowsARepeatedFindingAHundredTimes) {
  const std::string clean = CleanSource();
  std::string source = clean;
  for (int i = 0; i < 250; ++i) source += "g_SrScene\r";
  const RenderedShaderLint rendered =
      LintShaderSource("s.hlsl", source, source.size());
  EXPECT_EQ(rendered.errors, 250u);
  EXPECT_EQ(rendered.warnings, 250u);
  const std::string_view text = rendered.diagnostics;
  // Finding 101 is the first one held back: column 1001 for the symbols, 1010 for the returns,
  // with 250 - 100 = 150 left over in each group.
  const std::string symbols_note =
      "s.hlsl:9:1001: note: 150 more guard symbols from here on are not "
      "shown\n";
  const std::string returns_note =
      "s.hlsl:9:1010: note: 150 more lone carriage returns from here on are "
      "not shown\n";
  EXPECT_NE(text.find(symbols_note), std::string_view::npos)
      << text.substr(text.size() - 400);
  EXPECT_NE(text.find(returns_note), std::string_view::npos);
  // Both notes lie behind the 200 findings shown, so in order of place they close the text, and
  // make 202 lines with them.
  EXPECT_EQ(
      text.substr(text.size() - symbols_note.size() - returns_note.size()),
      symbols_note + returns_note);
  std::size_t lines = 0;
  for (const char c : text) lines += c == '\n' ? 1 : 0;
  EXPECT_EQ(lines, 202u);
}

// The structured result: each finding's rule, its place in the file as
// given (offsets of the text without carriage returns mapped back), its
// arguments, and each note behind its error or warning.
TEST(DiagnoseShaderSource, GivesRulesPlacesAndArguments) {
  const std::string clean = CleanSource();
  std::string patched;
  std::string reason;
  ASSERT_TRUE(PatchSceneResolutionShader(clean, patched, reason));
  // The row that uses this text expects kAlreadyPatched alone, with nothing about the accessor or
  // the guard symbols in it.
  patched += kSpecConstantsAccessor;
  std::string patched_crlf;
  for (const char c : patched)
    patched_crlf += c == '\n' ? "\r\n" : std::string(1, c);
  // Bytes 0 to 90 of the helper are its first line, byte 92 is a line by itself and bytes 94 to
  // 181 are the return line, 88 bytes long. Cutting at 100 leaves six bytes of that line, so the
  // text runs out at column 7.
  const std::string helper = Text(kAuditedSamplingHelper);
  const std::string marker =
      Text(kEmitterMarker) + "\ng_SpecConstantsRuntime\n";
  struct Row {
    std::string_view name;
    std::string source;
    // Order counts: findings come by their place in the file, and a note directly follows its
    // error or warning even when it points further back, as the note at 9:4 does behind the return
    // at 9:8.
    std::vector<Found> want;
  };
  // Excerpts hold 160 bytes before the `...`. `g_PixelPosScale` has 15 bytes, so 145 more letters
  // just fit; `g_SrScenePixelScale` has 19 and keeps 141. A lone carriage return gets a
  // kJoinedIntoComment note when its removal puts more than white space behind a `//`, whether
  // that stood there already or is formed by the slashes on both sides; a space or line feed
  // between the slashes prevents it. In `g = 1.0 /\r/ 2.0;\rh = 1;` the first return forms a
  // comment at column 9, and the second note points at that same comment.
  const Row rows[] = {
      {"clean", clean, {}},
      {"a guard symbol behind carriage returns",
       "\r\r\n" + clean + "x\r SrSceneResolution",
       {{LintId::kLoneCarriageReturn, 1, 1, {}},
        {LintId::kLoneCarriageReturn, 10, 2, {}},
        {LintId::kGuardBufferName, 10, 4, {"SrSceneResolution"}}}},
      {"a lone carriage return behind a comment",
       clean + "a; // b\rc;\n",
       {{LintId::kLoneCarriageReturn, 9, 8, {}},
        {LintId::kJoinedIntoComment, 9, 4, {}}}},
      {"only white space behind it joins the comment: no note",
       clean + "a; // b\r \t\v\f\n",
       {{LintId::kLoneCarriageReturn, 9, 8, {}}}},
      {"a differing helper, with its lines",
       marker + helper.substr(0, 50) + "X" + helper.substr(51),
       {{LintId::kHelperDiffers, 3, 51, {"getGuestTexture2DDimensions"}},
        {LintId::kExpectedLine, 3, 51, {helper.substr(0, 91)}},
        {LintId::kFoundLine,
         3,
         51,
         {helper.substr(0, 50) + "X" + helper.substr(51, 40)}}}},
      {"the helper cut short",
       marker + helper.substr(0, 100),
       {{LintId::kHelperCutShort, 5, 7, {"getGuestTexture2DDimensions"}},
        {LintId::kExpectedLine, 5, 7, {helper.substr(94, 88)}},
        {LintId::kFoundLine, 5, 7, {helper.substr(94, 6)}}}},
      {"the helper twice, then no marker",
       helper + "\n" + helper,
       {{LintId::kMarkerMissing, 1, 1, {"#define ZEMRA_RECOMP"}},
        {LintId::kRuntimeConstantMissing,
         1,
         1,
         {"g_SpecConstantsRuntime",
          "uint g_SpecConstants() { return g_SpecConstantsRuntime; }"}},
        {LintId::kTextureKeyword, 1, 1, {"texture", "#define texture"}},
        {LintId::kHelperTwice, 5, 1, {}},
        {LintId::kHelperFirstPlace, 1, 1, {}}}},
      {"an unmatched product over lines",
       clean + "f = g_PixelPosScale *\r\n iPos.yx;",
       {{LintId::kUnmatchedProduct,
         9,
         5,
         {"g_PixelPosScale *\n iPos.yx",
          "split over lines, operands swapped, other components",
          "iPos.xy * g_PixelPosScale"}}}},
      {"an expression inside identifiers",
       clean + "xiPos.xy * g_PixelPosScaleBias",
       {{LintId::kExpressionIntoIdentifier,
         9,
         2,
         {"iPos.xy * g_PixelPosScale", "g_PixelPosScaleBias",
          "g_SrScenePixelScaleBias"}},
        {LintId::kExpressionFromIdentifier,
         9,
         2,
         {"iPos.xy * g_PixelPosScale", "xiPos"}}}},
      {"a long identifier, cut",
       clean + "iPos.xy * g_PixelPosScale" + std::string(200, 'a'),
       {{LintId::kExpressionIntoIdentifier,
         9,
         1,
         {"iPos.xy * g_PixelPosScale",
          "g_PixelPosScale" + std::string(145, 'a') + "...",
          "g_SrScenePixelScale" + std::string(141, 'a') + "..."}}}},
      {"an identifier of exactly an excerpt's length, whole",
       clean + "iPos.xy * g_PixelPosScale" + std::string(145, 'a'),
       {{LintId::kExpressionIntoIdentifier,
         9,
         1,
         {"iPos.xy * g_PixelPosScale",
          "g_PixelPosScale" + std::string(145, 'a'),
          "g_SrScenePixelScale" + std::string(141, 'a') + "..."}}}},
      {"findings reported out of order across carriage returns",
       clean + "x = iPos.xy * g_PixelPosScaleBias;\r\ng_SrScene",
       {{LintId::kExpressionIntoIdentifier,
         9,
         5,
         {"iPos.xy * g_PixelPosScale", "g_PixelPosScaleBias",
          "g_SrScenePixelScaleBias"}},
        {LintId::kGuardSymbolPrefix, 10, 1, {"g_SrScene"}}}},
      {"the buffer's name first in the file",
       "SrSceneResolution" + clean,
       {{LintId::kGuardBufferName, 1, 1, {"SrSceneResolution"}}}},
      {"a patched file: one error, nothing that follows from it",
       patched,
       {{LintId::kAlreadyPatched, 1, 1, {}}}},
      {"a patched file with CR LF line ends, behind a comment",
       "// copied\r\n" + patched_crlf,
       {{LintId::kAlreadyPatched, 2, 1, {}}}},
      {"a preamble with one byte changed is no patched file",
       "x" + Text(kSceneResolutionPreamble).substr(1) + clean,
       {{LintId::kGuardBufferName, 1, 4, {"SrSceneResolution"}},
        {LintId::kGuardBufferName, 2, 9, {"SrSceneResolution"}},
        {LintId::kPatchedBufferBinding,
         2,
         29,
         {"register(b6, space4)", "SrSceneResolution"}},
        {LintId::kGuardSymbolPrefix, 4, 12, {"g_SrScene"}},
        {LintId::kGuardSymbolPrefix, 5, 11, {"g_SrScene"}},
        {LintId::kGuardSymbolPrefix, 6, 11, {"g_SrScene"}}}},
      {"the marker only in comments",
       "x; // " + Text(kEmitterMarker) + "\n// " + Text(kEmitterMarker) +
           clean.substr(kEmitterMarker.size()),
       {{LintId::kMarkerInComment, 1, 7, {"#define ZEMRA_RECOMP"}}}},
      {"the marker in a comment and in code",
       "// " + clean + "\n" + Text(kEmitterMarker),
       {}},
      {"the marker behind a comment of the line before", "//\n" + clean, {}},
      {"a lone carriage return between two slashes",
       clean + "g = 1.0 /\r/ 2.0;\n",
       {{LintId::kLoneCarriageReturn, 9, 10, {}},
        {LintId::kJoinedIntoComment, 9, 9, {}}}},
      {"carriage returns in a row between two slashes",
       clean + "g = 1.0 /\r\r/ 2.0;\n",
       {{LintId::kLoneCarriageReturn, 9, 10, {}},
        {LintId::kLoneCarriageReturn, 9, 11, {}},
        {LintId::kJoinedIntoComment, 9, 9, {}}}},
      {"two lone carriage returns on one line, each with its note",
       clean + "g = 1.0 /\r/ 2.0;\rh = 1;",
       {{LintId::kLoneCarriageReturn, 9, 10, {}},
        {LintId::kJoinedIntoComment, 9, 9, {}},
        {LintId::kLoneCarriageReturn, 9, 17, {}},
        {LintId::kJoinedIntoComment, 9, 9, {}}}},
      {"a lone carriage return behind a slash and a space",
       clean + "g = 1.0 / \r/ 2.0;\n",
       {{LintId::kLoneCarriageReturn, 9, 11, {}}}},
      {"a slash on the line before is no comment",
       clean + "g = 1.0 /\n\r/ 2.0;\n",
       {{LintId::kLoneCarriageReturn, 10, 1, {}}}},
      {"a comment in front of two slashes",
       clean + "a; // x /\r/ y\n",
       {{LintId::kLoneCarriageReturn, 9, 10, {}},
        {LintId::kJoinedIntoComment, 9, 4, {}}}},
      {"the accessor defined",
       clean + "uint g_SpecConstants ( ) {}",
       {{LintId::kOwnAccessor,
         9,
         6,
         {"g_SpecConstants",
          "uint g_SpecConstants() { return g_SpecConstantsRuntime; }"}}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Diagnose(row.source), row.want);
  }
}

// After a repeat group is capped, a finding of another group keeps its note.
TEST(DiagnoseShaderSource, KeepsANoteWithItsFindingAfterACap) {
  std::string source = CleanSource();
  for (int i = 0; i < 101; ++i) source += "g_SrScene;\n";
  source += "a; // b\rc;\n";
  const std::vector<Found> found = Diagnose(source);
  ASSERT_EQ(found.size(), 103u);
  EXPECT_EQ(found[100].id, LintId::kNotShown);
  // In `a; // b\rc;` the return is in column 8 and the comment in column 4. The cap on guard
  // symbols must swallow neither finding.
  EXPECT_EQ(found[101], (Found{LintId::kLoneCarriageReturn, 110, 8, {}}));
  EXPECT_EQ(found[102], (Found{LintId::kJoinedIntoComment, 110, 4, {}}));
}

// A repeat group is capped as a whole: the two guard symbols share one,
// and its kNotShown note stands at the first finding not kept.
TEST(DiagnoseShaderSource, CapsARepeatGroupAcrossItsRules) {
  std::string source = CleanSource();
  // Each line is 28 bytes long and holds one finding of each rule, so sixty lines give 120 errors.
  for (int i = 0; i < 60; ++i) source += "g_SrScene SrSceneResolution\n";
  const StructuredShaderLint result =
      DiagnoseShaderSource("s.hlsl", source, source.size());
  EXPECT_EQ(result.errors, 120u);
  ASSERT_EQ(result.diagnostics.size(), 101u);
  const LintDiagnostic& last_shown = result.diagnostics[99];
  EXPECT_EQ(last_shown.id, LintId::kGuardBufferName);
  EXPECT_EQ(last_shown.at.line, 58u);
  const LintDiagnostic& note = result.diagnostics.back();
  EXPECT_EQ(note.id, LintId::kNotShown);
  EXPECT_EQ(note.severity, LintSeverity::kNote);
  EXPECT_EQ(note.at,
            (SourceLocation{source.find("g_SrScene S", 0) + 50 * 28, 59, 1}));
  EXPECT_EQ(note.args, (std::vector<std::string>{"20", "guard symbols"}));
}

// Each of the whole-text shapes that once cost quadratic time, at the
// patcher's limit, still gives exactly its findings.
TEST(DiagnoseShaderSource, RepeatedShapesAtTheLimit) {
  // Whole units are added while they fit, so the text stays within the limit and gives no size
  // error.
  const auto repeated = [](std::string head, std::string_view unit) {
    while (head.size() + unit.size() <= kMaxShaderSourceBytes)
      head.append(unit);
    return head;
  };
  const std::string marker = Text(kEmitterMarker) + "\n";
  // None of these roughly 262,000 calls is closed, so none is a definition and nothing is
  // reported. A fresh search for `)` from each of them would run to the end of the text every
  // time.
  const std::string open_accessor = repeated(CleanSource(), "g_SpecConstants(");
  EXPECT_EQ(Diagnose(open_accessor), std::vector<Found>{});

  const std::vector<Found> no_helper = Diagnose(repeated(
      marker + "g_SpecConstantsRuntime\n", "getGuestTexture2DDimensions("));
  EXPECT_EQ(no_helper,
            (std::vector<Found>{
                {LintId::kNoHelper, 1, 1, {"getGuestTexture2DDimensions"}}}));

  const std::string definitions = repeated(marker + "g_SpecConstantsRuntime\n",
                                           "getGuestTexture2DDimensions(){} ");
  const StructuredShaderLint result =
      DiagnoseShaderSource("s.hlsl", definitions, definitions.size());
  // The head is 21 bytes of marker line and 23 of constant line, 44 in all, and a unit has 32.
  // (4194304 - 44) / 32 gives 131070 units, each a differing definition.
  const std::size_t count = (definitions.size() - 44) / 32;
  EXPECT_EQ(result.errors, count);
  // A shown error brings its expected and its found line as notes, so 100 * 3 and the closing
  // kNotShown note make 301, while `errors` still counts every definition.
  ASSERT_EQ(result.diagnostics.size(), 301u);
  std::string found_line;  // 160 bytes, then the mark of an excerpt
  for (int i = 0; i < 5; ++i) found_line += "getGuestTexture2DDimensions(){} ";
  found_line += "...";
  // The first error has index 0, its expected line index 1 and its found line index 2. All
  // definitions stand on one line, so the excerpt is cut at 160 bytes, five units of 32.
  EXPECT_EQ(result.diagnostics[2].id, LintId::kFoundLine);
  EXPECT_EQ(result.diagnostics[2].args, std::vector<std::string>{found_line});
  EXPECT_EQ(result.diagnostics.back().args,
            (std::vector<std::string>{std::to_string(count - 100),
                                      "differing definitions of the helper"}));
}

TEST(RenderLintDiagnostic, PutsTheArgumentsIntoTheForm) {
  struct Row {
    std::string_view name;
    LintDiagnostic diagnostic;
    std::string want;
  };
  // Names in single quotes and lines in double quotes are escaped, the enclosing quote mark
  // included, while prose such as `other spacing` goes in without quotes. Bytes such as 0x7F and
  // 0xC3 become `\x` and two hex digits. An argument may be used twice, and an absent one leaves
  // its place empty. The offset, 5 in the first row, does not appear in the text.
  const Row rows[] = {
      {"names and prose",
       {"a.hlsl",
        {5, 2, 3},
        LintSeverity::kWarning,
        LintId::kUnmatchedProduct,
        {"x'\\\n", "other spacing", "y"}},
       "a.hlsl:2:3: warning: 'x\\'\\\\\\n' (other spacing) is not rewritten: "
       "the patch rewrites 'y' only as written so, and this keeps the guest "
       "pixel scale\n"},
      {"a line, quoted and escaped",
       {"b",
        {0, 1, 1},
        LintSeverity::kNote,
        LintId::kFoundLine,
        {"\"\t\r\x01\x7F\xC3"}},
       "b:1:1: note: found    \"\\\"\\t\\r\\x01\\x7F\\xC3\"\n"},
      {"an argument used twice",
       {"c", {0, 1, 1}, LintSeverity::kError, LintId::kStreamTooLarge, {"7"}},
       "c:1:1: error: the source is more than 7 bytes, above the patcher's "
       "limit of 7 bytes (4 MiB)\n"},
      {"a missing argument",
       {"d", {0, 1, 1}, LintSeverity::kError, LintId::kCannotOpen, {}},
       "d:1:1: error: cannot open the file: \n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Text already in `out` has to survive, because rendering appends to it.
    std::string out = "before\n";
    RenderLintDiagnostic(row.diagnostic, out);
    EXPECT_EQ(out, "before\n" + row.want);
  }
}

TEST(LintFormArgCount, RefusesMalformedForms) {
  // These checks run at compile time, so a form counted wrongly stops the build. Distinct
  // arguments are counted: `{0}`, `{1:name}` and `{0:line}` make two. The result is -1 unless the
  // numbers start at 0 without a gap and every brace is closed around a number and, if given, a
  // known style.
  static_assert(LintFormArgCount("no arguments") == 0);
  static_assert(LintFormArgCount("{0} and {1:name} and {0:line}") == 2);
  static_assert(LintFormArgCount("{1}") == -1);         // a gap
  static_assert(LintFormArgCount("{0:quoted}") == -1);  // no such style
  static_assert(LintFormArgCount("{x}") == -1);
  static_assert(LintFormArgCount("{0") == -1);
  static_assert(LintFormArgCount("{}") == -1);
}

}  // namespace
}  // namespace scene_resolution::lint_test

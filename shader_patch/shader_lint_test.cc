#include "shader_patch/shader_lint.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "shader_patch/scene_resolution_contract.h"
#include "shader_patch/shader_patch_transform.h"

namespace scene_resolution {
namespace {

std::string Text(std::string_view text) { return std::string(text); }

// A source the patcher takes and the lint finds nothing in.
std::string CleanSource() {
  return Text(kEmitterMarker) +
         "\nconst uint g_SpecConstantsRuntime = 0u;\n"
         "uint g_SpecConstants();\n" +
         Text(kAuditedSamplingHelper) + "\nfloat2 f(float4 iPos) { return " +
         Text(kGuestPixelPosExpression) + "; }\n";
}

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
  const std::string helper_split_by_cr =
      helper.substr(0, 50) + "\r" + helper.substr(50);
  const std::string marker_split_by_cr = "#define ZEMRA\r_RECOMP\n";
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
      std::string(kMaxShaderSourceBytes - clean.size(), '\r') + clean,
      std::string(kMaxShaderSourceBytes + 1 - clean.size(), '\r') + clean,
  };
  for (std::size_t row = 0; row < sources.size(); ++row) {
    SCOPED_TRACE(row);
    const bool accepted =
        PatchSceneResolutionShader(sources[row], patched, reason);
    const ShaderLintReport report =
        LintShaderSource("s.hlsl", sources[row], sources[row].size());
    EXPECT_EQ(report.errors == 0, accepted) << reason << "\n"
                                            << report.diagnostics;
  }
}

TEST(LintShaderSource, CleanSourceGivesNothing) {
  const std::string clean = CleanSource();
  const ShaderLintReport report =
      LintShaderSource("s.hlsl", clean, clean.size());
  EXPECT_EQ(report.diagnostics, "");
  EXPECT_EQ(report.errors, 0u);
  EXPECT_EQ(report.warnings, 0u);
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
  EXPECT_EQ(LintShaderSource("big.hlsl", over, 5000000).diagnostics,
            "big.hlsl:1:1: error: the source is 5000000 bytes, above the "
            "patcher's limit of 4194304 bytes (4 MiB)\n");
  EXPECT_EQ(LintShaderSource("pipe", over, std::nullopt).diagnostics,
            "pipe:1:1: error: the source is more than 4194304 bytes, above "
            "the patcher's limit of 4194304 bytes (4 MiB)\n");
  const ShaderLintReport empty = LintShaderSource("e.hlsl", "", 0);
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
  const ShaderLintReport report =
      LintShaderSource("s.hlsl", source, source.size());
  EXPECT_EQ(report.errors, 250u);
  EXPECT_EQ(report.warnings, 250u);
  const std::string_view text = report.diagnostics;
  const std::string symbols_note =
      "s.hlsl:9:1001: note: 150 more guard symbols from here on are not "
      "shown\n";
  const std::string returns_note =
      "s.hlsl:9:1010: note: 150 more lone carriage returns from here on are "
      "not shown\n";
  EXPECT_NE(text.find(symbols_note), std::string_view::npos)
      << text.substr(text.size() - 400);
  EXPECT_NE(text.find(returns_note), std::string_view::npos);
  EXPECT_EQ(
      text.substr(text.size() - symbols_note.size() - returns_note.size()),
      symbols_note + returns_note);
  std::size_t lines = 0;
  for (const char c : text) lines += c == '\n' ? 1 : 0;
  EXPECT_EQ(lines, 202u);
}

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

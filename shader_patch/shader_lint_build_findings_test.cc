// SPDX-License-Identifier: MIT

#include "shader_patch/shader_lint_build_findings.h"

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "shader_patch/shader_lint.h"
#include "shader_patch/shader_lint_diagnostics.h"
#include "shader_patch/shader_lint_test_support.h"

namespace scene_resolution::lint_test {
namespace {

// What the patch adds to the build that the source may not expect: the
// patched buffer's binding, a line feed in front of the accessor, and a
// header beside the patched copy.
TEST(DiagnoseShaderSource, FindsWhatThePatchAddsToTheBuild) {
  const std::string clean = CleanSource();
  const std::string buffer = "SrSceneResolution";
  // Builds the expected arguments of a kPatchedVulkanBinding finding in the order they are
  // compared: the register form as quoted, the buffer, the letter of the register in lower case,
  // then one option for each of two compilers. `name` is that letter and not the resource's name:
  // register(S6,space4) gives "s", and a bare register(u6, space4) without a resource still gives
  // "u".
  const auto vulkan = [&](std::string form, std::string name,
                          std::string glslang, std::string dxc) {
    return std::vector<std::string>{form, buffer, name, glslang, dxc};
  };
  // The accessor's line as a kAccessorJoined finding quotes it. When the source ends in a
  // backslash, the line feed put in front of the accessor is spliced away, so this line would
  // become part of the source's last line, for instance of a comment.
  const std::string accessor =
      "uint g_SpecConstants() { return g_SpecConstantsRuntime; }";
  struct Row {
    std::string_view name;
    std::string source;
    // Compared whole and in order; an empty list asserts that nothing is reported.
    std::vector<Found> want;
  };
  // Columns count from 1 and point at the register keyword, the '#' of an include or the
  // backslash: "cbuffer C : " is 12 bytes, hence column 13. The quoted form keeps its spacing,
  // case and comments but loses carriage returns, so a CR LF inside it is expected as a line feed.
  // Near misses must stay silent: b60 and space40 merely begin like b6 and space4, and a backslash
  // carries a line comment on over the register in the next line.
  const Row rows[] = {
      {"a constant buffer on the patched buffer's binding",
       clean + "cbuffer C : register(b6, space4) {};",
       {{LintId::kPatchedBufferBinding,
         9,
         13,
         {"register(b6, space4)", buffer}}}},
      {"other spacing and case, over lines",
       clean + "cbuffer C:REGISTER (\tB6 ,SPACE4\r\n) {};",
       {{LintId::kPatchedBufferBinding,
         9,
         11,
         {"REGISTER (\tB6 ,SPACE4\n)", buffer}}}},
      {"a texture, a sampler and a UAV",
       clean + "Texture2D t : register(t6, space4);\n"
               "SamplerState s:register(S6,space4);\n"
               "RWTexture2D<float> u : Register( u6, Space4 );",
       {{LintId::kPatchedVulkanBinding, 9, 15,
         vulkan("register(t6, space4)", "t", "--stb", "-fvk-t-shift")},
        {LintId::kPatchedVulkanBinding, 10, 16,
         vulkan("register(S6,space4)", "s", "--ssb", "-fvk-s-shift")},
        {LintId::kPatchedVulkanBinding, 11, 24,
         vulkan("Register( u6, Space4 )", "u", "--suavb", "-fvk-u-shift")}}},
      {"in comments and strings, or elsewhere: nothing",
       clean + "// register(b6, space4)\n/* register(t6, space4) */\n"
               "\"register(b6, space4)\"\nmyregister(b6, space4)\n"
               "register(b60, space4) register(b6, space40)\n"
               "register(b6, space0) register(c6, space4) register(b6)\n"
               "// a comment carried on \\\nregister(b6, space4)\n",
       {}},
      {"comments between the tokens, as white space",
       clean + "cbuffer C : register(b6, /**/ space4) {};\n"
               "cbuffer D : register /* a */ ( /**/ b6 /* c */ , // d\n"
               " space4/*e*/) {};",
       {{LintId::kPatchedBufferBinding,
         9,
         13,
         {"register(b6, /**/ space4)", buffer}},
        {LintId::kPatchedBufferBinding,
         10,
         13,
         {"register /* a */ ( /**/ b6 /* c */ , // d\n space4/*e*/)",
          buffer}}}},
      {"form feed and vertical tab between the tokens",
       clean + "Texture2D t : register\f(\vt6\f,\vspace4\f);",
       {{LintId::kPatchedVulkanBinding, 9, 15,
         vulkan("register\f(\vt6\f,\vspace4\f)", "t", "--stb",
                "-fvk-t-shift")}}},
      {"a keyword in a comment or a string is none",
       clean + "x /* register */ (b6, space4);\n\"register\"(b6, space4);\n"
               "register/* ( */b6, space4);\n",
       {}},
      {"a comment ends at its line",
       clean + "// x\nregister(u6, space4)",
       {{LintId::kPatchedVulkanBinding, 10, 1,
         vulkan("register(u6, space4)", "u", "--suavb", "-fvk-u-shift")}}},
      {"a final backslash",
       clean + "// generated \\",
       {{LintId::kAccessorJoined, 9, 14, {accessor, "g_SpecConstants()"}}}},
      {"a final backslash, then a carriage return",
       clean + "#define X \\\r",
       {{LintId::kAccessorJoined, 9, 11, {accessor, "g_SpecConstants()"}},
        {LintId::kLoneCarriageReturn, 9, 12, {}}}},
      {"a backslash, then a line feed: nothing",
       clean + "// generated \\\n",
       {}},
      {"a backslash, then CR LF: nothing", clean + "// generated \\\r\n", {}},
      {"quoted includes, each header once",
       clean + "#include \"common.hlsli\"\n  #  include\"post/tone.hlsli\"\n"
               "#include \"common.hlsli\"\n",
       {{LintId::kQuotedInclude, 9, 1, {}},
        {LintId::kQuotedInclude, 10, 3, {}}}},
      {"comments in front of the '#' and between the tokens",
       clean + "/* c */ #include \"a.hlsli\"\n"
               "/* a\nb */ # /**/ include/**/\"b.hlsli\"\n"
               "#/* c */include \"c.hlsli\"\n",
       {{LintId::kQuotedInclude, 9, 9, {}},
        {LintId::kQuotedInclude, 11, 6, {}},
        {LintId::kQuotedInclude, 12, 1, {}}}},
      {"code in front of a comment in front of the '#': nothing",
       clean + "x /* c */ #include \"a.hlsli\"\n\"s\" #include \"b.hlsli\"\n"
               "/* c */ // #include \"c.hlsli\"\n",
       {}},
      {"angled, in comments, or not a directive: nothing",
       clean + "#include <common.hlsli>\n// #include \"a.hlsli\"\n"
               "/*\n#include \"b.hlsli\"\n*/\nx #include \"c.hlsli\"\n"
               "#include \"unclosed.hlsli\n#included \"d.hlsli\"\n",
       {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Diagnose(row.source), row.want);
  }
}

// The rules the rows pin down: a backslash counts as a slash, empty and "." components vanish, and
// ".." cancels the component before it. With nothing left to cancel, ".." stays in a relative path
// but is dropped at the root: a/../../b becomes ../b, while /x/../../a.hlsli becomes /a.hlsli. A
// path that cancels out entirely gives the empty string, not ".".
TEST(LexicallyNormalPath, NormalisesWithoutLookingUp) {
  struct Row {
    std::string_view path;
    std::string_view want;
  };
  const Row rows[] = {
      {"inc/a.hlsli", "inc/a.hlsli"},
      {"./inc//a.hlsli", "inc/a.hlsli"},
      {"inc\\sub\\..\\a.hlsli", "inc/a.hlsli"},
      {"shaders/../inc/a.hlsli/", "inc/a.hlsli"},
      {"../../a.hlsli", "../../a.hlsli"},
      {"a/../../b", "../b"},
      {"/x/../../a.hlsli", "/a.hlsli"},
      {"//x/./a", "/x/a"},
      {"C:\\x\\a", "C:/x/a"},
      {"", ""},
      {"a/..", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    EXPECT_EQ(LexicallyNormalPath(row.path), row.want);
  }
}

// A quoted include of a header that the build copies beside the patched
// shaders, resolved against the including file's directory, gets no note;
// any other quoted include still does.
TEST(DiagnoseShaderSource, KnowsTheCopiedHeaders) {
  const std::string source = CleanSource() +
                             "#include \"common.hlsli\"\n"
                             "#include \"../inc/./post.hlsli\"\n"
                             "#include \"other.hlsli\"\n";
  const Found common{LintId::kQuotedInclude, 9, 1, {}};
  const Found post{LintId::kQuotedInclude, 10, 1, {}};
  const Found other{LintId::kQuotedInclude, 11, 1, {}};
  struct Row {
    std::string_view name;
    std::string_view path;
    std::vector<std::string> copied;
    std::vector<Found> want;
  };
  // Headers match by normalised path, so ./shaders/x/../common.hlsli names the same header as
  // shaders/common.hlsli. In the last row nothing matches: common.hlsli lacks the directory,
  // shaders/inc/post.hlsli is not inc/post.hlsli, and /shaders/other.hlsli is absolute while the
  // include resolves to a relative path.
  const Row rows[] = {
      {"none copied", "shaders/a.hlsl", {}, {common, post, other}},
      {"one copied beside the file",
       "shaders/a.hlsl",
       {"shaders/common.hlsli"},
       {post, other}},
      {"copied, named otherwise",
       "shaders\\a.hlsl",
       {"./shaders/x/../common.hlsli", "inc/post.hlsli"},
       {other}},
      {"a file in the working directory",
       "a.hlsl",
       {"common.hlsli", "../inc/post.hlsli"},
       {other}},
      {"the same name elsewhere is no copy",
       "shaders/a.hlsl",
       {"common.hlsli", "shaders/inc/post.hlsli", "/shaders/other.hlsli"},
       {common, post, other}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ShaderLintOptions options;
    options.copied_headers = row.copied;
    EXPECT_EQ(Diagnose(source, options, row.path), row.want);
  }
}

// A leading slash and a drive letter both make an include absolute, so the directory of
// shaders/s.hlsl must not be put in front of it. The first list names the headers as they are and
// silences both notes; the second names what a wrong join would produce, such as
// shaders/inc/a.hlsli, and must silence neither.
TEST(DiagnoseShaderSource, ResolvesAnAbsoluteIncludeAsItIs) {
  const std::string source =
      CleanSource() + "#include \"/inc/a.hlsli\"\n#include \"C:/b.hlsli\"\n";
  ShaderLintOptions options;
  options.copied_headers = {"/inc/a.hlsli", "C:\\b.hlsli"};
  EXPECT_EQ(Diagnose(source, options, "shaders/s.hlsl"), std::vector<Found>{});
  options.copied_headers = {"shaders/inc/a.hlsli", "shaders/C:/b.hlsli"};
  EXPECT_EQ(Diagnose(source, options, "shaders/s.hlsl"),
            (std::vector<Found>{{LintId::kQuotedInclude, 9, 1, {}},
                                {LintId::kQuotedInclude, 10, 1, {}}}));
}

// The audited helper's parameter is a keyword unless a #define in code in
// front of the helper renames it.
TEST(DiagnoseShaderSource, FindsTheTextureKeyword) {
  const std::string tail = "const uint g_SpecConstantsRuntime = 0u;\n" +
                           Text(kAuditedSamplingHelper) + "\n";
  const auto warning = [](std::size_t line) {
    return std::vector<Found>{
        {LintId::kTextureKeyword, line, 1, {"texture", "#define texture"}}};
  };
  struct Row {
    std::string_view name;
    std::string head;  // between the marker's line and the helper
    std::vector<Found> want;
  };
  // What counts is a #define of exactly this name without parameters, first on its line apart from
  // blanks and comments; an empty replacement will do. A function-like macro does not count,
  // because it leaves a plain `texture` without parentheses unreplaced.
  const Row rows[] = {
      {"no #define", "", warning(3)},
      {"a #define", "#define texture t\n", {}},
      {"blanks and comments around the '#'",
       " \t/* a\n b */ # /**/ define/**/texture t\n",
       {}},
      {"an empty #define", "#define texture\n", {}},
      {"in a comment", "// #define texture t\n/* #define texture t */\n",
       warning(5)},
      {"in a string", "\"#define texture t\"\n", warning(4)},
      {"not first on its line", "x #define texture t\n", warning(4)},
      {"a function-like macro", "#define texture(x) x\n", warning(4)},
      {"another name", "#define textures t\n#define tex t\n", warning(5)},
      {"another directive", "#undef texture\n#definetexture t\n", warning(5)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string source = Text(kEmitterMarker) + "\n" + row.head + tail;
    EXPECT_EQ(Diagnose(source), row.want);
  }
  // Behind the helper is too late.
  const std::string late =
      Text(kEmitterMarker) + "\n" + tail + "#define texture t\n";
  // The line is still 3, as the #define behind the helper moves nothing in front of it.
  EXPECT_EQ(Diagnose(late), warning(3));
}

// A note of its own counts neither as an error nor as a warning.
TEST(DiagnoseShaderSource, CountsNoIncludeNote) {
  const std::string source = CleanSource() + "#include \"common.hlsli\"\n";
  const StructuredShaderLint result =
      DiagnoseShaderSource("s.hlsl", source, source.size());
  // An ASSERT because the next line indexes diagnostics[0], which must exist.
  ASSERT_EQ(result.diagnostics.size(), 1u);
  EXPECT_EQ(result.diagnostics[0].severity, LintSeverity::kNote);
  EXPECT_EQ(result.errors, 0u);
  EXPECT_EQ(result.warnings, 0u);
}

}  // namespace
}  // namespace scene_resolution::lint_test

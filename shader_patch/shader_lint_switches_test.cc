// SPDX-License-Identifier: MIT

#include "shader_patch/shader_lint_switches.h"

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "shader_patch/shader_lint.h"
#include "shader_patch/shader_lint_diagnostics.h"
#include "shader_patch/shader_lint_test_support.h"

namespace scene_resolution::lint_test {
namespace {

// Covers the switches from option text to lint result. The first tests apply options and compare
// the resulting switch or the exact refusal text, and check the suggestion for a misspelt name.
// The later ones set the switches directly, run the linter over small sources built on a shared
// clean one, and compare findings and counts. Line numbers in those expectations rest on the clean
// source being eight lines long, so a change to it moves them.
TEST(ApplyLintSwitchOption, SetsTheNamedRule) {
  struct Row {
    std::vector<std::string_view> options;
    LintId id;
    LintRuleSwitch want;
  };
  const Row rows[] = {
      {{}, LintId::kQuotedInclude, LintRuleSwitch::kOn},
      {{"-Wno-quoted-include"}, LintId::kQuotedInclude, LintRuleSwitch::kOff},
      {{"-Werror=vulkan-binding"},
       LintId::kPatchedVulkanBinding,
       LintRuleSwitch::kFails},
      // The last option for a name wins.
      {{"-Wno-vulkan-binding", "-Wvulkan-binding"},
       LintId::kPatchedVulkanBinding,
       LintRuleSwitch::kOn},
      {{"-Werror=vulkan-binding", "-Wvulkan-binding"},
       LintId::kPatchedVulkanBinding,
       LintRuleSwitch::kOn},
      {{"-Werror=vulkan-binding", "-Wno-vulkan-binding"},
       LintId::kPatchedVulkanBinding,
       LintRuleSwitch::kOff},
      {{"-Wno-vulkan-binding", "-Werror=vulkan-binding"},
       LintId::kPatchedVulkanBinding,
       LintRuleSwitch::kFails},
      // Another name's option leaves it alone.
      {{"-Wno-vulkan-binding"},
       LintId::kPatchedBufferBinding,
       LintRuleSwitch::kOn},
      // An error stays on.
      {{"-Whelper-missing", "-Werror=helper-missing"},
       LintId::kNoHelper,
       LintRuleSwitch::kOn},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.options));
    // New for each row, while the options within a row share it, so that a later one can override
    // an earlier.
    LintSwitches switches;
    for (const std::string_view option : row.options) {
      std::string error;
      EXPECT_TRUE(ApplyLintSwitchOption(option, switches, error)) << error;
      EXPECT_EQ(error, "");
    }
    EXPECT_EQ(switches.For(row.id), row.want);
  }
}

TEST(ApplyLintSwitchOption, RefusesWithAReason) {
  struct Row {
    std::string_view option;
    std::string_view error;
  };
  // The suggestion counts edits and knows nothing of meaning, which is how "lone-cr" leads to
  // 'found-line'. The three options with an empty name show that the prefix is removed before the
  // name is tested.
  const Row rows[] = {
      {"-Wno-helper-missing",
       "-Wno-helper-missing: 'helper-missing' is an error, a refusal of the "
       "patcher, which cannot be turned off"},
      {"-Wno-cannot-open",
       "-Wno-cannot-open: 'cannot-open' is an error, a refusal of the "
       "patcher, which cannot be turned off"},
      {"-Wvulkan-bindings",
       "unknown rule 'vulkan-bindings' in -Wvulkan-bindings; the closest "
       "known name is 'vulkan-binding'"},
      {"-Wno-quoted-includes",
       "unknown rule 'quoted-includes' in -Wno-quoted-includes; the closest "
       "known name is 'quoted-include'"},
      {"-Werror=lone-cr",
       "unknown rule 'lone-cr' in -Werror=lone-cr; the closest known name is "
       "'found-line'"},
      {"-W", "-W needs a rule's NAME"},
      {"-Wno-", "-Wno- needs a rule's NAME"},
      {"-Werror=", "-Werror= needs a rule's NAME"},
      {"-Werror",
       "-Werror needs =NAME; --warnings-as-errors makes every warning fail "
       "the run"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.option);
    LintSwitches switches;
    // One switch away from its default, so that a refusal which reset the switches would show as
    // well as one which set something.
    switches.of[0] = LintRuleSwitch::kFails;
    std::string error;
    EXPECT_FALSE(ApplyLintSwitchOption(row.option, switches, error));
    EXPECT_EQ(error, row.error);
    LintSwitches unchanged;
    unchanged.of[0] = LintRuleSwitch::kFails;
    for (std::size_t i = 0; i < std::size(kLintRules); ++i)
      EXPECT_EQ(switches.of[i], unchanged.of[i]);
  }
}

TEST(ClosestLintRuleName, TakesTheFewestEdits) {
  EXPECT_EQ(ClosestLintRuleName("vulkan-binding"), "vulkan-binding");
  EXPECT_EQ(ClosestLintRuleName("vulkanbinding"), "vulkan-binding");
  // One missing byte here and one byte too many in the next: each is a single edit.
  EXPECT_EQ(ClosestLintRuleName("patched-bufer-binding"),
            "patched-buffer-binding");
  EXPECT_EQ(ClosestLintRuleName("utf-8-byte-order-mark"),
            "utf8-byte-order-mark");
  // Four insertions to both "cannot-open" and "cannot-read": the first.
  EXPECT_EQ(ClosestLintRuleName("cannot-"), "cannot-open");
}

// What the switches do to a file's findings and counts.
TEST(DiagnoseShaderSource, FollowsTheSwitches) {
  const std::string source = CleanSource() +
                             "#include \"a.hlsli\"\n"
                             "a; // b\rc;\n"
                             "Texture2D t : register(t6, space4);\n";
  const Found include{LintId::kQuotedInclude, 9, 1, {}};
  const Found lone{LintId::kLoneCarriageReturn, 10, 8, {}};
  const Found joined{LintId::kJoinedIntoComment, 10, 4, {}};
  const Found vulkan{LintId::kPatchedVulkanBinding,
                     11,
                     15,
                     {"register(t6, space4)", "SrSceneResolution", "t", "--stb",
                      "-fvk-t-shift"}};
  struct Row {
    std::string_view name;
    std::vector<std::pair<LintId, LintRuleSwitch>> set;
    std::vector<Found> want;
    std::size_t warnings;
    std::size_t failing;
  };
  // The warnings are the lone carriage return and the Vulkan binding; the other two findings are
  // notes. A note set to fail raises the failing count but not the warnings, so in the fifth row
  // the two 2s count different findings: the Vulkan binding and the include in one, the two
  // warnings in the other.
  const Row rows[] = {
      {"all on", {}, {include, lone, joined, vulkan}, 2, 0},
      {"a note off",
       {{LintId::kQuotedInclude, LintRuleSwitch::kOff}},
       {lone, joined, vulkan},
       2,
       0},
      {"a warning off, and its note with it",
       {{LintId::kLoneCarriageReturn, LintRuleSwitch::kOff}},
       {include, vulkan},
       1,
       0},
      {"an attached note off, its warning kept",
       {{LintId::kJoinedIntoComment, LintRuleSwitch::kOff}},
       {include, lone, vulkan},
       2,
       0},
      {"a warning and a note failing",
       {{LintId::kPatchedVulkanBinding, LintRuleSwitch::kFails},
        {LintId::kQuotedInclude, LintRuleSwitch::kFails}},
       {include, lone, joined, vulkan},
       2,
       2},
      {"an error switched off is reported all the same",
       {{LintId::kMarkerMissing, LintRuleSwitch::kOff},
        {LintId::kPatchedVulkanBinding, LintRuleSwitch::kOff}},
       {include, lone, joined},
       1,
       0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ShaderLintOptions options;
    for (const auto& [id, to] : row.set)
      options.switches.of[static_cast<std::size_t>(id)] = to;
    EXPECT_EQ(Diagnose(source, options), row.want);
    const StructuredShaderLint result =
        DiagnoseShaderSource("s.hlsl", source, source.size(), options);
    EXPECT_EQ(result.errors, 0u);
    EXPECT_EQ(result.warnings, row.warnings);
    EXPECT_EQ(result.failing, row.failing);
  }
  // Here the marker really is missing, unlike in the table's last row. Writing the array directly
  // gets a state that ApplyLintSwitchOption() refuses to set, and the error must be reported
  // regardless.
  ShaderLintOptions options;
  options.switches.of[static_cast<std::size_t>(LintId::kMarkerMissing)] =
      LintRuleSwitch::kOff;
  const StructuredShaderLint refused =
      DiagnoseShaderSource("s.hlsl", "x", 1, options);
  EXPECT_EQ(refused.errors, 2u);
  // Stops the test before an index past the end.
  ASSERT_EQ(refused.diagnostics.size(), 3u);
  EXPECT_EQ(refused.diagnostics[1].id, LintId::kMarkerMissing);
}

// A rule switched off takes no place of its repeat group's hundred.
TEST(DiagnoseShaderSource, CapsOnlyWhatIsShown) {
  std::string source = CleanSource();
  for (int i = 0; i < 150; ++i)
    source += "Texture2D t : register(t6, space4);\n";
  source += "cbuffer C : register(b6, space4) {};\n";
  ShaderLintOptions options;
  options.switches.of[static_cast<std::size_t>(LintId::kPatchedVulkanBinding)] =
      LintRuleSwitch::kOff;
  EXPECT_EQ(
      Diagnose(source, options),
      (std::vector<Found>{{LintId::kPatchedBufferBinding,
                           159,
                           13,
                           {"register(b6, space4)", "SrSceneResolution"}}}));
  options.switches = {};
  // Turning off the closing note does not lift the cap: a hundred texture findings remain, and the
  // buffer's is still left out.
  options.switches.of[static_cast<std::size_t>(LintId::kNotShown)] =
      LintRuleSwitch::kOff;
  const std::vector<Found> found = Diagnose(source, options);
  ASSERT_EQ(found.size(), 100u);
  EXPECT_EQ(found.back().id, LintId::kPatchedVulkanBinding);
}

// Past the hundredth, the lone carriage returns are counted, not kept, as
// the switches say.
TEST(DiagnoseShaderSource, CountsWhatIsNotKept) {
  std::string source = CleanSource();
  // In "\r\r\n" the second carriage return belongs to the line end, so each line has one lone one,
  // in column 2. The single one at the very end makes 151.
  for (int i = 0; i < 150; ++i) source += "a\r\r\n";
  source += "\r";
  struct Row {
    std::string_view name;
    LintRuleSwitch to;
    std::size_t warnings;
    std::size_t failing;
    std::size_t diagnostics;
  };
  // 101 diagnostics are the hundred kept and the note that stands for the other 51. The note adds
  // to neither count, while the 51 add to both as if they had been kept. Switched off, the rule
  // leaves no note either.
  const Row rows[] = {
      {"on", LintRuleSwitch::kOn, 151, 0, 101},
      {"failing", LintRuleSwitch::kFails, 151, 151, 101},
      {"off", LintRuleSwitch::kOff, 0, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ShaderLintOptions options;
    options.switches.of[static_cast<std::size_t>(LintId::kLoneCarriageReturn)] =
        row.to;
    const StructuredShaderLint result =
        DiagnoseShaderSource("s.hlsl", source, source.size(), options);
    EXPECT_EQ(result.warnings, row.warnings);
    EXPECT_EQ(result.failing, row.failing);
    ASSERT_EQ(result.diagnostics.size(), row.diagnostics);
    // back() needs a list that is not empty.
    if (row.diagnostics == 0) continue;
    const LintDiagnostic& note = result.diagnostics.back();
    EXPECT_EQ(note.id, LintId::kNotShown);
    EXPECT_EQ(note.at.line, 109u);
    EXPECT_EQ(note.at.column, 2u);
    EXPECT_EQ(note.args,
              (std::vector<std::string>{"51", "lone carriage returns"}));
  }
}

}  // namespace
}  // namespace scene_resolution::lint_test

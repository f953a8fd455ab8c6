// SPDX-License-Identifier: MIT

#include "shader_patch/shader_lint_sarif.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "shader_patch/shader_lint_diagnostics.h"
#include "shader_patch/shader_lint_switches.h"

namespace scene_resolution {
namespace {

// Checks the SARIF writer from its smallest parts up to whole logs. Tables of inputs and exact
// outputs cover the path-to-URI conversion and the JSON string writer; the later tests join the
// header text, the results and the closing text into one string, in that order, and compare slices
// of it byte for byte. The log object carries its count of results from one file's list to the
// closing text, so the tests that write results use a single object throughout. The expected texts
// fix spacing and line breaks too, so a change of layout fails here as well.
TEST(SarifUriOfPath, GivesAValidUriReference) {
  struct Row {
    std::string_view path;
    std::string_view uri;
  };
  // A '%' must itself be encoded, or "100%.hlsl" would read as holding an escape. Bytes are
  // encoded one at a time: the two bytes C3 A9 become "%C3%A9". A colon stays only in a drive
  // followed by a separator. '@' is kept in a path but encoded in a host, where it would end a
  // user name.
  const Row rows[] = {
      {"a.hlsl", "a.hlsl"},
      {"shaders/a.hlsl", "shaders/a.hlsl"},
      {"../up/./a.hlsl", "../up/./a.hlsl"},
      {"a b.hlsl", "a%20b.hlsl"},
      {"100%.hlsl", "100%25.hlsl"},
      {"a#b?c.hlsl", "a%23b%3Fc.hlsl"},
      {"[x]{y}<z>\"q\"^|`.hlsl", "%5Bx%5D%7By%7D%3Cz%3E%22q%22%5E%7C%60.hlsl"},
      {"a:b.hlsl", "a%3Ab.hlsl"},  // no scheme "a:"
      {"C:a.hlsl", "C%3Aa.hlsl"},  // drive-relative: no scheme "C:"
      {"./@list.txt", "./@list.txt"},
      {"-_.~!$&'()*+,;=@", "-_.~!$&'()*+,;=@"},
      {"sub\\dir\\a.hlsl", "sub/dir/a.hlsl"},
      {"caf\xC3\xA9.hlsl", "caf%C3%A9.hlsl"},
      {"tab\there", "tab%09here"},
      {"/tmp/a.hlsl", "file:///tmp/a.hlsl"},
      {"/tmp/a b.hlsl", "file:///tmp/a%20b.hlsl"},
      {"C:\\Shaders\\My Game\\a.hlsl", "file:///C:/Shaders/My%20Game/a.hlsl"},
      {"d:/shaders/a.hlsl", "file:///d:/shaders/a.hlsl"},
      {"\\\\build-host\\share\\a.hlsl", "file://build-host/share/a.hlsl"},
      {"//host/share/a.hlsl", "file://host/share/a.hlsl"},
      {"\\\\user@host\\s\\a.hlsl", "file://user%40host/s/a.hlsl"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    EXPECT_EQ(SarifUriOfPath(row.path), row.uri);
  }
}

TEST(AppendJsonString, EscapesWhatJsonNeedsAndKeepsValidUtf8) {
  struct Row {
    std::string_view name;
    std::string_view text;
    std::string_view json;
  };
  // The length 4 is given because the text begins with a NUL, at which a plain literal would end.
  // Replacement goes byte by byte, not by sequence: ED A0 80, the surrogate U+D800, gives three
  // U+FFFD, and F4 90 80 80, which would be U+110000, gives four.
  const Row rows[] = {
      {"plain", "abc", "\"abc\""},
      {"quote and backslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
      {"line ends and tab", "\n\r\t", "\"\\n\\r\\t\""},
      {"other control bytes", std::string_view("\0\x01\x1F\x7F", 4),
       "\"\\u0000\\u0001\\u001F\\u007F\""},
      {"two to four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
       "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\""},
      {"a lone continuation byte", "a\x80z", "\"a\\uFFFDz\""},
      {"a cut sequence", "\xE2\x82", "\"\\uFFFD\\uFFFD\""},
      {"an overlong form", "\xC0\xAF", "\"\\uFFFD\\uFFFD\""},
      {"an overlong three bytes", "\xE0\x80\xAF", "\"\\uFFFD\\uFFFD\\uFFFD\""},
      {"a surrogate", "\xED\xA0\x80", "\"\\uFFFD\\uFFFD\\uFFFD\""},
      {"above U+10FFFF", "\xF4\x90\x80\x80",
       "\"\\uFFFD\\uFFFD\\uFFFD\\uFFFD\""},
      {"the largest code point", "\xF4\x8F\xBF\xBF", "\"\xF4\x8F\xBF\xBF\""},
      {"a byte never in UTF-8", "\xFF", "\"\\uFFFD\""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Text already there shows that the call appends and does not overwrite.
    std::string json = "x";
    AppendJsonString(row.text, json);
    EXPECT_EQ(json, "x" + std::string(row.json));
  }
}

// Builds a diagnostic whose path holds a space, so that URI and path differ and the "path"
// property must be written. The severity comes from the rule table, so a test cannot state a level
// at odds with its rule.
LintDiagnostic At(LintId id, std::size_t line, std::size_t column,
                  std::vector<std::string> args, bool attached = false) {
  LintDiagnostic diagnostic{
      "d/a b.hlsl", {0, line, column}, LintRuleFor(id).severity,
      id,           std::move(args),   attached};
  return diagnostic;
}

// A result per error, warning and own note; the notes that belong to one
// as its related locations, numbered from 1 in each result.
TEST(SarifLintLog, AttachesNotesToTheirResult) {
  SarifLintLog log;
  // Kept apart from the log so that its length marks where the first result begins.
  const std::string head = SarifLintLog::Begin("1.0.0");
  std::string out = head;
  log.Add({At(LintId::kHelperTwice, 27, 1, {}),
           At(LintId::kHelperFirstPlace, 22, 1, {}, true),
           At(LintId::kQuotedInclude, 30, 1, {})},
          out);
  // The list opens with an attached note although the call before wrote two results: a note
  // attaches only within its own list. The result after it then takes two notes.
  log.Add({At(LintId::kExpectedLine, 1, 1, {"dropped"}, true),
           At(LintId::kHelperDiffers, 2, 3, {"f"}),
           At(LintId::kExpectedLine, 2, 3, {"a"}, true),
           At(LintId::kFoundLine, 2, 4, {"\tb"}, true)},
          out);
  out += log.End(true);
  const std::string location_27 =
      "          \"locations\": [\n"
      "            {\n"
      "              \"physicalLocation\": {\n"
      "                \"artifactLocation\": {\"uri\": \"d/a%20b.hlsl\", "
      "\"properties\": {\"path\": \"d/a b.hlsl\"}},\n"
      "                \"region\": {\"startLine\": 27, \"startColumn\": 1}\n"
      "              }\n"
      "            }\n"
      "          ]";
  // The slice runs from the end of the head through the first result's closing line; 12 is the
  // length of the searched text, a line break, eight spaces, "},", and a line break. The search
  // starts at the front of the log, so the head must not contain that text.
  EXPECT_EQ(
      out.substr(head.size(), out.find("\n        },\n") + 12 - head.size()),
      "\n"
      "        {\n"
      "          \"ruleId\": \"SR0014\",\n"
      "          \"ruleIndex\": 13,\n"
      "          \"level\": \"error\",\n"
      "          \"message\": {\"text\": \"the audited sampling helper "
      "stands here a second time; the patcher needs it exactly "
      "once\"},\n" +
          location_27 +
          ",\n"
          "          \"relatedLocations\": [\n"
          "            {\n"
          "              \"id\": 1,\n"
          "              \"physicalLocation\": {\n"
          "                \"artifactLocation\": {\"uri\": "
          "\"d/a%20b.hlsl\", \"properties\": {\"path\": \"d/a "
          "b.hlsl\"}},\n"
          "                \"region\": {\"startLine\": 22, "
          "\"startColumn\": 1}\n"
          "              },\n"
          "              \"message\": {\"text\": \"its first place is "
          "here\"}\n"
          "            }\n"
          "          ]\n"
          "        },\n");
  // The quoted include is a result of its own; the first file's results
  // end with it, and the second file's attached note before any result of
  // its own attaches to nothing.
  EXPECT_NE(out.find("\"ruleId\": \"SR0026\",\n          \"ruleIndex\": 25,\n"
                     "          \"level\": \"note\""),
            std::string::npos);
  EXPECT_EQ(out.find("dropped"), std::string::npos);
  // Three attached notes are written, one under the first result and two under the last. Numbering
  // restarts with each result, so 2 is reached and 3 is not, as it would be with one count for the
  // whole log.
  EXPECT_NE(out.find("\"id\": 2,\n"), std::string::npos);
  EXPECT_EQ(out.find("\"id\": 3,\n"), std::string::npos);
  // Two layers of escaping: the message already shows the tab as a backslash and a 't' between
  // quotes, and the JSON string then escapes that backslash and both quotes.
  EXPECT_NE(out.find("\"message\": {\"text\": \"found    \\\"\\\\tb\\\"\"}"),
            std::string::npos);
  // Braces inside strings are counted too, so this holds only while those in the rule texts come
  // in pairs, as in '{0}'.
  EXPECT_EQ(std::count(out.begin(), out.end(), '{'),
            std::count(out.begin(), out.end(), '}'));
  EXPECT_TRUE(
      out.ends_with("\n        }\n      ],\n"
                    "      \"invocations\": [{\"executionSuccessful\": true}]\n"
                    "    }\n  ]\n}\n"));
}

TEST(SarifLintLog, WritesAnEmptyRun) {
  SarifLintLog log;
  std::string out = SarifLintLog::Begin("1.2.3");
  log.Add({}, out);
  out += log.End(false);
  EXPECT_NE(out.find("\"version\": \"1.2.3\",\n"), std::string::npos);
  // With no result the list closes on the line that opened it, "[]"; after a result the bracket
  // stands on a line of its own.
  EXPECT_TRUE(out.ends_with(
      "\"columnKind\": \"unicodeCodePoints\",\n"
      "      \"results\": [],\n"
      "      \"invocations\": [{\"executionSuccessful\": false}]\n"
      "    }\n  ]\n}\n"));
}

// A rule that -Wno- turned off is turned off in the invocation, each by
// its code and index; with none off the invocation says only whether it
// succeeded.
TEST(SarifLintLog, TurnsOffTheRulesSwitchedOff) {
  LintSwitches switches;
  switches.of[static_cast<std::size_t>(LintId::kPatchedVulkanBinding)] =
      LintRuleSwitch::kOff;
  switches.of[static_cast<std::size_t>(LintId::kQuotedInclude)] =
      LintRuleSwitch::kOff;
  // A rule that fails the run is still on, so it must not appear among the overrides expected
  // below.
  switches.of[static_cast<std::size_t>(LintId::kLoneCarriageReturn)] =
      LintRuleSwitch::kFails;
  // A new log has written no result, so its closing text begins directly with the bracket.
  EXPECT_EQ(SarifLintLog().End(true, switches),
            "],\n"
            "      \"invocations\": [\n"
            "        {\n"
            "          \"executionSuccessful\": true,\n"
            "          \"ruleConfigurationOverrides\": [\n"
            "            {\"descriptor\": {\"id\": \"SR0024\", \"index\": 23}, "
            "\"configuration\": {\"enabled\": false}},\n"
            "            {\"descriptor\": {\"id\": \"SR0026\", \"index\": 25}, "
            "\"configuration\": {\"enabled\": false}}\n"
            "          ]\n"
            "        }\n"
            "      ]\n"
            "    }\n  ]\n}\n");
  // No switch is off any more, though two still fail the run: the short form on one line returns.
  switches.of[static_cast<std::size_t>(LintId::kPatchedVulkanBinding)] =
      LintRuleSwitch::kOn;
  switches.of[static_cast<std::size_t>(LintId::kQuotedInclude)] =
      LintRuleSwitch::kFails;
  EXPECT_EQ(SarifLintLog().End(false, switches),
            "],\n"
            "      \"invocations\": [{\"executionSuccessful\": false}]\n"
            "    }\n  ]\n}\n");
}

// Every rule, in table order, so that ruleIndex finds it.
TEST(SarifLintLog, ListsEveryRule) {
  const std::string head = SarifLintLog::Begin("1.0.0");
  std::size_t at = 0;
  for (const LintRule& rule : kLintRules) {
    SCOPED_TRACE(rule.name);
    const std::string entry =
        "            {\n              \"id\": \"" + std::string(rule.code) +
        "\",\n              \"name\": \"" + std::string(rule.name) + "\",\n";
    // Searching from behind the entry before makes the order count: a rule listed too early is not
    // found.
    const std::size_t found = head.find(entry, at);
    // Stops the test here, as adding to npos would wrap round to a position near the start.
    ASSERT_NE(found, std::string::npos);
    at = found + entry.size();
    const std::string level =
        std::string("\"defaultConfiguration\": ") + "{\"level\": \"" +
        std::string(LintSeverityText(rule.severity)) + "\"}";
    // The level must come before the next rule's opening brace, thus inside this rule's own
    // object. For the last rule the second search gives npos, which is larger than any position; a
    // missing level gives npos on the left and fails.
    EXPECT_LT(head.find(level, at), head.find("            {", at));
  }
  // The placeholders stay unfilled, since a rule is described without any finding to take
  // arguments from.
  const std::string described =
      "              \"shortDescription\": {\"text\": \"'{0}' begins inside "
      "the identifier '{1}'; the patch rewrites it all the same\"},\n"
      "              \"fullDescription\": {\"text\": \"Reported where "
      "`iPos.xy * g_PixelPosScale` begins inside a longer name "
      "(`myiPos.xy * g_PixelPosScale`).\"},\n";
  EXPECT_NE(head.find(described), std::string::npos);
}

}  // namespace
}  // namespace scene_resolution

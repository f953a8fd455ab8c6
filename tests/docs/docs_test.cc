// SPDX-License-Identifier: MIT

// The pages that README.md and docs/*.md make up: every C++ and CMake block
// is cut from a file the tests build or is a whole file of the page's own
// project (which page_project.cmake builds), every shown output from an
// expected file, every relative link resolves, and the lint page has one
// entry per row of kLintRules. The checks are shown their faults first, on
// pages and files made up here.

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <filesystem>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "shader_patch/shader_lint_diagnostics.h"
#include "tests/docs/docs_checks.h"
#include "tests/docs/docs_pages.h"

namespace scene_resolution::test {
namespace {

using Files = std::map<std::string, std::string, std::less<>>;

// The reader holds a reference to the map, so the map must outlive it. The transparent comparator
// of Files lets find() take the string_view without building a string first.
FileReader ReaderOf(const Files& files) {
  return [&files](std::string_view path) -> std::optional<std::string> {
    const auto found = files.find(path);
    if (found == files.end()) return std::nullopt;
    return found->second;
  };
}

std::string Joined(const std::vector<std::string>& problems) {
  std::string text;
  for (const std::string& problem : problems) text += problem + "\n";
  return text;
}

// Each row is a page; `problem` is a part of the one problem it must have,
// "" for none.
struct PageRow {
  std::string_view name;
  std::string_view page;
  std::string_view problem;
};

// A faulty page must give exactly one problem, so a row also fails when its fault sets off a
// second message. The problem text is matched as a part of the message, which lets a row leave out
// what it does not care about.
void ExpectProblems(const PageRow& row,
                    const std::vector<std::string>& problems) {
  SCOPED_TRACE(row.name);
  if (row.problem.empty()) {
    EXPECT_TRUE(problems.empty()) << Joined(problems);
  } else {
    // ASSERT is needed because problems[0] is read next. It returns from this function only, so
    // the caller's loop goes on to the remaining rows.
    ASSERT_EQ(problems.size(), 1u) << Joined(problems);
    EXPECT_NE(problems[0].find(row.problem), std::string::npos) << problems[0];
  }
}

TEST(SnippetCheck, HoldsBlocksToTheirSources) {
  // src/a.cc holds a region nested in another, a begin marker given twice and a region without an
  // end. The CMake source has CR LF line ends while the pages have plain line feeds. In log.sarif
  // the key "results" stands at two depths, so taking the wrong line as the start or the end of
  // the member shows up as a difference.
  const Files files = {
      {"src/a.cc",
       "int before;\n"
       "  // docs:begin one\n"
       "  int a = 1;\n"
       "    // docs:begin inner\n"
       "    int b = 2;\n"
       "    // docs:end inner\n"
       "\n"
       "  // docs:end one\n"
       "// docs:begin twice\n// docs:end twice\n// docs:begin twice\n"
       "// docs:begin open\n"},
      {"src/a.cmake",
       "# docs:begin c\r\nadd_library(a a.cc)\r\n# docs:end c\r\n"},
      {"expected/out.txt", "first\nsecond\n"},
      {"expected/log.sarif",
       "{\n  \"a\": [],\n  \"results\": [\n    {\"x\": 1},\n    {\n"
       "      \"results\": 2\n    }\n  ],\n  \"open\": [\n"},
  };
  // Region "one" shows how a source is cut: its lines are indented by 2 and 4 spaces, so removing
  // the common 2 leaves "int a = 1;" and "  int b = 2;". The two "inner" marker lines drop out,
  // and the blank line before the end marker stays. The member "results" runs from its own line to
  // the "]," of the same indentation, 6 lines in all, which is the count the cut-short row
  // expects.
  const PageRow rows[] = {
      {"a JSON member, less its indentation",
       "<!-- snippet: expected/log.sarif \"results\" -->\n```json\n"
       "\"results\": [\n  {\"x\": 1},\n  {\n    \"results\": 2\n  }\n],\n"
       "```\n",
       ""},
      {"a JSON member on one line",
       "<!-- snippet: expected/log.sarif \"a\" -->\n```json\n\"a\": [],\n"
       "```\n",
       ""},
      {"a JSON member cut short",
       "<!-- snippet: expected/log.sarif \"results\" -->\n```json\n"
       "\"results\": [\n  {\"x\": 1},\n```\n",
       "the block has 2 lines, the source 6"},
      {"a JSON member never closed",
       "<!-- snippet: expected/log.sarif \"open\" -->\n```json\n```\n",
       "the member \"open\" is not closed"},
      {"a JSON member the file lacks",
       "<!-- snippet: expected/log.sarif \"rules\" -->\n```json\n```\n",
       "has no line beginning with \"rules\": "},
      {"a region, less its indentation and the inner markers",
       "<!-- snippet: src/a.cc one -->\n```cpp\nint a = 1;\n  int b = "
       "2;\n\n```\n",
       ""},
      {"a nested region on its own",
       "<!-- snippet: src/a.cc inner -->\n```cpp\nint b = 2;\n```\n", ""},
      {"a source with CR LF lines",
       "<!-- snippet: src/a.cmake c -->\n```cmake\nadd_library(a a.cc)\n```\n",
       ""},
      {"a whole expected file",
       "<!-- snippet: expected/out.txt -->\n```text\nfirst\nsecond\n```\n", ""},
      {"a block that differs",
       "<!-- snippet: src/a.cc inner -->\n```cpp\nint b = 3;\n```\n",
       "line 1 of the block is \"int b = 3;\""},
      {"a block with a line less",
       "<!-- snippet: expected/out.txt -->\n```text\nfirst\n```\n",
       "the block has 1 lines, the source 2"},
      {"a missing file",
       "<!-- snippet: src/gone.cc one -->\n```cpp\nint a = 1;\n```\n",
       "there is no file src/gone.cc"},
      {"a missing region",
       "<!-- snippet: src/a.cc two -->\n```cpp\nint a = 1;\n```\n",
       "src/a.cc has no line with \"docs:begin two\""},
      {"a region begun twice",
       "<!-- snippet: src/a.cc twice -->\n```cpp\n```\n",
       "more than one line with \"docs:begin twice\""},
      {"a region never ended", "<!-- snippet: src/a.cc open -->\n```cpp\n```\n",
       "no line with \"docs:end open\""},
      {"a prefix of a name is not the name",
       "<!-- snippet: src/a.cc on -->\n```cpp\nint a = 1;\n```\n",
       "has no line with \"docs:begin on\""},
      {"a C++ block without its source", "text\n```cpp\nint a;\n```\n",
       "the cpp block has no <!-- snippet"},
      {"a CMake block without its source", "```cmake\nproject(a)\n```\n",
       "the cmake block has no <!-- snippet"},
      {"a shell block needs none", "```sh\ncmake --preset dev\n```\n", ""},
      {"a whole file needs none",
       "<!-- whole-file: CMakeLists.txt -->\n```cmake\nproject(a)\n```\n", ""},
      {"a whole-file line away from its block",
       "<!-- whole-file: a.cc -->\n\n```cpp\nint main() {}\n```\n",
       "the cpp block has no <!-- snippet"},
      {"a snippet line away from its block",
       "<!-- snippet: src/a.cc inner -->\n\n```sh\nint b = 2;\n```\n",
       "stand right before a fenced block"},
      {"an unclosed block", "```sh\nmake\n", "the block is not closed"},
  };
  for (const PageRow& row : rows) {
    ExpectProblems(
        row, SnippetProblems("page.md", SplitLines(row.page), ReaderOf(files)));
  }
}

TEST(WholeFiles, TakesEachMarkedBlockWhole) {
  // The page mixes blocks to take with blocks to leave: the one under a snippet line is not a
  // whole file, and the marker quoted inside the md block is only text. That leaves three files.
  const PageFiles taken = WholeFiles(
      "page.md",
      SplitLines("# Page\n"
                 "<!-- whole-file: CMakeLists.txt -->\n"
                 "```cmake\nproject(a)\n\nadd_executable(a a.cc)\n```\n"
                 "<!-- snippet: src/a.cc one -->\n```cpp\nint a;\n```\n"
                 "<!-- whole-file: src/a.cc -->\n```cpp\nint main() {}\n```\n"
                 "<!-- whole-file: a.stdout -->\n```text\n```\n"
                 "```md\n<!-- whole-file: quoted.cc -->\n```\n"));
  EXPECT_TRUE(taken.problems.empty()) << Joined(taken.problems);
  ASSERT_EQ(taken.files.size(), 3u);
  EXPECT_EQ(taken.files[0].name, "CMakeLists.txt");
  // Each line gets its line feed back, the last one too, and the blank line inside the block is
  // kept.
  EXPECT_EQ(taken.files[0].text, "project(a)\n\nadd_executable(a a.cc)\n");
  EXPECT_EQ(taken.files[1].name, "src/a.cc");
  EXPECT_EQ(taken.files[1].text, "int main() {}\n");
  EXPECT_EQ(taken.files[2].name, "a.stdout");
  // A block without lines is a file of no bytes, not a file with one empty line.
  EXPECT_EQ(taken.files[2].text, "");

  const PageRow rows[] = {
      {"a line away from its block",
       "<!-- whole-file: a.cc -->\n\n```cpp\nint a;\n```\n",
       "page.md:1: a whole-file line must read"},
      {"a line without its end", "<!-- whole-file: a.cc\n```cpp\n```\n",
       "page.md:1: a whole-file line must read"},
      {"an unclosed block", "<!-- whole-file: a.cc -->\n```cpp\nint a;\n",
       "page.md:1: a whole-file line must read"},
      {"an absolute path", "<!-- whole-file: /tmp/a.cc -->\n```cpp\n```\n",
       "\"/tmp/a.cc\" is not a relative path of plain names"},
      {"a path out of the directory",
       "<!-- whole-file: ../a.cc -->\n```cpp\n```\n",
       "\"../a.cc\" is not a relative path"},
      {"a name with a space", "<!-- whole-file: a b.cc -->\n```cpp\n```\n",
       "\"a b.cc\" is not a relative path"},
      {"an empty name", "<!-- whole-file:  -->\n```cpp\n```\n",
       "\"\" is not a relative path"},
      {"a name given twice",
       "<!-- whole-file: a.cc -->\n```cpp\n```\n"
       "<!-- whole-file: a.cc -->\n```cpp\n```\n",
       "page.md:4: a.cc is given a second time"},
  };
  for (const PageRow& row : rows) {
    ExpectProblems(row, WholeFiles("page.md", SplitLines(row.page)).problems);
  }
}

TEST(LinkCheck, ResolvesFilesAndHeadings) {
  // docs/getting-started.md, the page the rows are checked as, is left out on purpose of this map:
  // a link to its own heading has to be resolved from the lines handed in. The second "Errors"
  // heading and the '#' line in the sh block serve the rows on repeated and quoted headings.
  const Files files = {
      {"README.md", "# Project\n"},
      {"docs/cmake.md",
       "# CMake\n## The `INCLUDES` keyword\n## Cross builds, and Wine\n"
       "## Errors\n## Errors\n```sh\n# not a heading\n```\n"},
      {"examples/consumer/CMakeLists.txt", ""},
  };
  // The map lists files only, so the one directory is added by hand. It is known here without a
  // final slash, so the row that links to "../examples/consumer/" passes only if the check drops
  // the slash before it asks.
  const PathExists exists = [&files](std::string_view path) {
    return files.contains(path) || path == "examples/consumer";
  };
  // Targets are taken from the directory of docs/getting-started.md: "cmake.md" is docs/cmake.md,
  // and "../../etc/passwd" climbs one level above the root. Anchors follow HeadingAnchors, so
  // "Cross builds, and Wine" loses its comma and becomes "cross-builds-and-wine".
  const PageRow rows[] = {
      {"a page beside it", "see [CMake](cmake.md)", ""},
      {"up and down", "[the consumer](../examples/consumer/CMakeLists.txt)",
       ""},
      {"a directory", "[the consumer](../examples/consumer/)", ""},
      {"a heading of another page",
       "[INCLUDES](cmake.md#the-includes-keyword) and "
       "[cross](cmake.md#cross-builds-and-wine)",
       ""},
      {"a repeated heading", "[second](cmake.md#errors-1)", ""},
      {"a heading of its own page", "[top](#getting-started)", ""},
      {"web links are not checked", "[x](https://example.org/a.md)", ""},
      {"a link in code is not a link",
       "`[x](gone.md)`\n```sh\n[x](gone.md)\n```", ""},
      {"a missing page", "see [Vulkan](rendering-vulkan.md)",
       "names no file (docs/rendering-vulkan.md)"},
      {"a missing heading", "[x](cmake.md#includes)",
       "names no heading of docs/cmake.md"},
      {"a heading in a code block is none", "[x](cmake.md#not-a-heading)",
       "names no heading"},
      {"out of the repository", "[x](../../etc/passwd)",
       "leaves the repository"},
  };
  for (const PageRow& row : rows) {
    // Each row's page starts with this heading, which is what the "#getting-started" link points
    // at.
    std::string page = "# Getting started\n";
    page += row.page;
    ExpectProblems(
        row, LinkProblems("docs/getting-started.md", SplitLines(page), exists,
                          ReaderOf(files)));
  }
}

TEST(LintPageCheck, WantsOneTrueEntryPerRule) {
  const Files files = {
      {"tests/shader_lint/fixtures/cr.hlsl", "#define A\r\nfloat a;\rb;\r\n"},
      {"tests/shader_lint/expected/cr.out",
       "cr.hlsl:2:9: warning: lone carriage return here\n"
       "cr.hlsl:2:1: note: it joins\n"},
  };
  // kLone has a placeholder, so "lone carriage return here" fits its form with "here" for {0}.
  // kJoins has none, so its message must be the form itself.
  const std::vector<LintPageRule> rules = {
      {"kLone", "warning", "SR0007", "lone-carriage-return",
       "lone carriage return {0}", "at a lone carriage return."},
      {"kJoins", "note", "SR0008", "joins", "it joins", "after `kLone`."},
  };
  const std::string lone =
      "### `kLone`\n- severity: warning\n- code: `SR0007`\n"
      "- name: `lone-carriage-return`\n- message: `lone carriage return "
      "{0}`\n- fires: at a lone carriage return.\n";
  // The doubled backslash puts the two characters "\r" on the page, the way a carriage return in a
  // source line is shown.
  const std::string lone_example =
      "```text\nfloat a;\\rb;\ncr.hlsl:2:9: warning: lone carriage return "
      "here\n```\n";
  const std::string joins_head =
      "### `kJoins`\n- severity: note\n- code: `SR0008`\n- name: `joins`\n"
      "- message: `it joins`\n- fires: after `kLone`.\n";
  // The first example line here is the earlier diagnostic rather than source text, the other form
  // an example may take.
  const std::string joins =
      joins_head +
      "```text\ncr.hlsl:2:9: warning: lone carriage return "
      "here\ncr.hlsl:2:1: note: it joins\n```\n";
  const std::string both = lone + lone_example + joins;
  // The entry of kLone with the line `from` replaced by `to`.
  const auto lone_with = [&](std::string_view from, std::string_view to) {
    std::string entry = lone;
    const std::size_t at = entry.find(from);
    // If `from` were misspelt, the page would stay correct and the row would fail for an unclear
    // reason, so the miss is reported with its text. The test below also keeps replace() from
    // throwing on npos.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) entry.replace(at, from.size(), to);
    return entry + lone_example + joins;
  };
  // The pages are joined at run time, so the row owns its page as a string; a view, as in PageRow,
  // would outlive the joined text.
  struct Row {
    std::string_view name;
    std::string page;
    std::string_view problem;
  };
  // Apart from the correct pages, each row changes one thing in an otherwise correct page, so that
  // one problem is the whole answer. a.hlsl is no fixture, so only the form of its diagnostic
  // counts and "x" will do for {0}. The row with 2:8 has the right rule and message but a position
  // the expected output does not hold. In the last row the first line is a well-formed kLone
  // diagnostic, yet not the one printed before the note.
  const Row rows[] = {
      {"both entries", both, ""},
      {"an example by command",
       lone +
           "```text\n$ scene_shader_lint cr.hlsl\ncr.hlsl:2:9: warning: "
           "lone carriage return here\n```\n" +
           joins,
       ""},
      {"an example of a file that is no fixture",
       lone +
           "```text\n$ scene_shader_lint a.hlsl\na.hlsl:1:1: warning: "
           "lone carriage return x\n```\n" +
           joins,
       ""},
      {"a missing entry", lone + lone_example,
       "no entry for kJoins (note: it joins); add \"### `kJoins`\""},
      {"an entry the table lacks", both + "### `kGone`\n",
       "an entry for `kGone`, which kLintRules does not have"},
      {"another severity",
       lone_with("- severity: warning\n", "- severity: error\n"),
       "no line \"- severity: warning\""},
      {"another code", lone_with("- code: `SR0007`\n", "- code: `SR0070`\n"),
       "no line \"- code: `SR0007`\""},
      {"no name", lone_with("- name: `lone-carriage-return`\n", ""),
       "no line \"- name: `lone-carriage-return`\""},
      {"another message",
       lone_with("- message: `lone carriage return {0}`\n",
                 "- message: `lone return {0}`\n"),
       "no line \"- message: `lone carriage return {0}`\""},
      {"no word on when it fires",
       lone_with("- fires: at a lone carriage return.\n", ""),
       "no line \"- fires: at a lone carriage return.\""},
      {"other words on when it fires",
       lone_with("- fires: at a lone carriage return.\n",
                 "- fires: at a carriage return.\n"),
       "no line \"- fires: at a lone carriage return.\""},
      {"an example of one line",
       lone +
           "```text\ncr.hlsl:2:9: warning: lone carriage return here\n```\n" +
           joins,
       "not one ```text example of two lines"},
      {"an example of another rule",
       lone +
           "```text\n$ scene_shader_lint cr.hlsl\ncr.hlsl:2:1: note: it "
           "joins\n```\n" +
           joins,
       "is not one of kLone"},
      {"an example the fixture does not print",
       lone +
           "```text\nfloat a;\\rb;\ncr.hlsl:2:8: warning: lone carriage "
           "return here\n```\n" +
           joins,
       "is not a line of tests/shader_lint/expected/cr.out"},
      {"another source line",
       lone +
           "```text\nfloat a;\ncr.hlsl:2:9: warning: lone carriage return "
           "here\n```\n" +
           joins,
       "is not line 2 of tests/shader_lint/fixtures/cr.hlsl"},
      {"a diagnostic that is not the one before",
       lone + lone_example + joins_head +
           "```text\ncr.hlsl:1:1: warning: lone carriage return x\n"
           "cr.hlsl:2:1: note: it joins\n```\n",
       "is not the line before its diagnostic"},
  };
  for (const Row& row : rows) {
    // The PageRow made here only views the strings of `row`, which live until the call is over.
    ExpectProblems({row.name, row.page, row.problem},
                   LintPageProblems("docs/shader-lint.md", SplitLines(row.page),
                                    rules, ReaderOf(files)));
  }
}

FileReader RepositoryReader() {
  return [](std::string_view path) { return ReadRepositoryFile(path); };
}

// A page that cannot be read gives no lines, the same as an empty one, so callers that must tell a
// missing page apart check for empty themselves.
std::vector<std::string> PageLines(const std::string& page) {
  std::string text = ReadRepositoryFile(page).value_or("");
  // On a checkout with CR LF line ends a closing fence would read "```\r" and not equal the fence,
  // leaving its block open.
  std::erase(text, '\r');
  return SplitLines(text);
}

TEST(DocsPages, EveryPageIsThere) {
  const std::vector<std::string> pages = PagePaths();
  // PagePaths() lists only what it finds, so a deleted or renamed page would drop out of the other
  // tests without a failure. The fixed names here catch that. A new page needs no entry to be
  // checked by the loops over PagePaths().
  for (const std::string_view wanted :
       {"README.md", "docs/getting-started.md", "docs/rendering.md",
        "docs/emitter-contract.md", "docs/shader-lint.md",
        "docs/shader-patch.md", "docs/mapping-check.md", "docs/cmake.md",
        "docs/testing.md", "docs/benchmarks.md"}) {
    EXPECT_TRUE(std::find(pages.begin(), pages.end(), wanted) != pages.end())
        << "no page " << wanted;
  }
  for (const std::string& page : pages) {
    // PageLines() hides a failed read behind an empty result, which is turned into a failure here.
    EXPECT_FALSE(PageLines(page).empty()) << "cannot read " << page;
  }
}

TEST(DocsPages, BlocksAreCutFromTheirSources) {
  for (const std::string& page : PagePaths()) {
    const std::vector<std::string> problems =
        SnippetProblems(page, PageLines(page), RepositoryReader());
    // EXPECT rather than ASSERT lets one run report the problems of every page.
    EXPECT_TRUE(problems.empty()) << Joined(problems);
  }
}

// The pages a reader copies whole into an empty directory; the page
// project tests build and run them.
TEST(DocsPages, WholeFilesAreWellFormed) {
  for (const std::string& page : PagePaths()) {
    // Only the problems matter here; the files taken from the page are left unused.
    const PageFiles taken = WholeFiles(page, PageLines(page));
    EXPECT_TRUE(taken.problems.empty()) << Joined(taken.problems);
  }
}

TEST(DocsPages, LinksResolve) {
  const PathExists exists = [](std::string_view path) {
    // This is true for directories as well as files, as links to a directory need.
    return std::filesystem::exists(RepositoryPath(path));
  };
  for (const std::string& page : PagePaths()) {
    const std::vector<std::string> problems =
        LinkProblems(page, PageLines(page), exists, RepositoryReader());
    EXPECT_TRUE(problems.empty()) << Joined(problems);
  }
}

// The words are those of the lint page's "- severity:" lines and of the diagnostics themselves, so
// a change here changes what the page must say. A value with no case falls through to "unknown".
std::string SeverityName(LintSeverity severity) {
  switch (severity) {
    case LintSeverity::kError:
      return "error";
    case LintSeverity::kWarning:
      return "warning";
    case LintSeverity::kNote:
      return "note";
  }
  return "unknown";
}

// The LintId of each row of kLintRules, in order, as the header spells it.
std::vector<std::string> LintRuleIds() {
  std::string header =
      ReadRepositoryFile("shader_patch/shader_lint_diagnostics.h").value_or("");
  // The ids are read from the header's text because an enumerator's name is not available at run
  // time. The search for the end begins at the table, so a "};" earlier in the header is not taken
  // for it. If the start is not found, the second search begins at npos and fails too, and the
  // empty result makes the caller's count check fail.
  const std::size_t start = header.find("kLintRules[] = {");
  const std::size_t end = header.find("\n};", start);
  if (start == std::string::npos || end == std::string::npos) return {};
  const std::string_view table =
      std::string_view(header).substr(start, end - start);
  std::vector<std::string> ids;
  constexpr std::string_view kPrefix = "LintId::";
  // Each "LintId::" in the table gives one id: "{LintId::kLone, ..." yields "kLone", cut at the
  // comma. The prefix must therefore stand once per row; a second mention in a row, even in a
  // comment, would add an id and upset the pairing by position.
  for (std::size_t at = table.find(kPrefix); at != std::string_view::npos;
       at = table.find(kPrefix, at + 1)) {
    std::size_t stop = at + kPrefix.size();
    while (stop < table.size() &&
           (std::isalnum(static_cast<unsigned char>(table[stop])) ||
            table[stop] == '_')) {
      ++stop;
    }
    // The table is a view into the local header string, so the ids are copied out before the
    // function returns.
    ids.emplace_back(
        table.substr(at + kPrefix.size(), stop - at - kPrefix.size()));
  }
  return ids;
}

TEST(ShaderLintPage, HasOneEntryPerRuleOfTheTable) {
  const std::vector<std::string> ids = LintRuleIds();
  // Ids and rows are paired by index below, so differing counts would match ids to the wrong rows
  // or read past the end of the table. ASSERT stops the test before that.
  ASSERT_EQ(ids.size(), std::size(kLintRules))
      << "the rows of kLintRules in shader_patch/shader_lint_diagnostics.h "
         "no longer read {LintId::kName, ...}";
  std::vector<LintPageRule> rules;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    rules.push_back(
        {ids[i], SeverityName(kLintRules[i].severity),
         std::string(kLintRules[i].code), std::string(kLintRules[i].name),
         std::string(kLintRules[i].form), std::string(kLintRules[i].fires)});
  }
  const std::vector<std::string> page = PageLines("docs/shader-lint.md");
  const std::vector<std::string> problems =
      LintPageProblems("docs/shader-lint.md", page, rules, RepositoryReader());
  EXPECT_TRUE(problems.empty()) << Joined(problems);
  // The sentence is built from the constant, so changing the limit fails the test until the page
  // follows. The search goes line by line, so the phrase must not be wrapped across two lines of
  // the page.
  const std::string limit =
      "at most " + std::to_string(kMaxRepeatedFindings) + " times";
  EXPECT_TRUE(std::any_of(
      page.begin(), page.end(),
      [&](const auto& line) { return line.find(limit) != std::string::npos; }))
      << "docs/shader-lint.md does not say \"" << limit << "\"";
}

// The keywords of scene_resolution_patch_shaders() and the cache variables
// of its file, as the file declares them; each must be a row of a table of
// docs/cmake.md.
TEST(CMakePage, HasARowPerKeywordAndOption) {
  const std::string function =
      ReadRepositoryFile("cmake/SceneResolutionPatchShaders.cmake")
          .value_or("");
  std::vector<std::string> names;
  // The three groups are the quoted keyword lists of the call: options, one-value keywords and
  // multi-value keywords. A list may be empty, and \s+ lets the lists stand on lines of their own.
  static const std::regex kKeywords(
      "cmake_parse_arguments\\(PARSE_ARGV 0 arg\\s+\"([^\"]*)\"\\s+"
      "\"([^\"]*)\"\\s+\"([^\"]*)\"");
  // The match refers into `function`, so that string must stay alive and unchanged while the
  // groups are read.
  std::smatch match;
  ASSERT_TRUE(std::regex_search(function, match, kKeywords))
      << "no cmake_parse_arguments(PARSE_ARGV 0 arg ...) in the function";
  for (std::size_t group = 1; group <= 3; ++group) {
    std::string list = match[group];
    // Cuts the list at its semicolons and skips empty items. For "A;;B" the ends are 1, 2 and 4:
    // "A" is taken, the empty item is not, then "B" is. The position after that is 5, past the
    // size of 4, which ends the loop. An empty list gives no names.
    for (std::size_t at = 0; at <= list.size();) {
      const std::size_t end = std::min(list.find(';', at), list.size());
      if (end > at) names.push_back(list.substr(at, end - at));
      at = end + 1;
    }
  }
  // Finds the options and the quoted cache variables. A plain set() without CACHE after its value
  // is not matched, so ordinary variables need no row.
  static const std::regex kOptions(
      "option\\((SCENE_RESOLUTION_[A-Z_]+)|"
      "set\\((SCENE_RESOLUTION_[A-Z_]+) \"[^\"]*\" CACHE");
  for (auto it =
           std::sregex_iterator(function.begin(), function.end(), kOptions);
       it != std::sregex_iterator(); ++it) {
    // Each match fills just one of the two groups: the first for option(), the second for set().
    names.push_back((*it)[1].matched ? (*it)[1] : (*it)[2]);
  }
  // Guards against passing on next to nothing: at least five names must have been found before the
  // rows are looked up.
  ASSERT_GT(names.size(), 4u);
  const std::vector<std::string> page = PageLines("docs/cmake.md");
  for (const std::string& name : names) {
    // The name must open the row, and the closing backtick and bar keep a longer name that begins
    // the same way from counting as its row.
    const std::string row = "| `" + name + "` |";
    EXPECT_TRUE(std::any_of(
        page.begin(), page.end(),
        [&](const std::string& line) { return line.starts_with(row); }))
        << "docs/cmake.md has no table row for " << name << " (\"" << row
        << " ...\")";
  }
}

// The version is project(VERSION) alone; the changelog has its entry.
TEST(Changelog, HasAnEntryForTheProjectVersion) {
  const std::vector<std::string> changelog = PageLines("CHANGELOG.md");
  // An unreadable changelog would otherwise show up as two missing headings, which hides the real
  // cause.
  ASSERT_FALSE(changelog.empty()) << "cannot read CHANGELOG.md";
  const std::vector<Heading> headings = Headings(changelog);
  for (const std::string_view wanted :
       {std::string_view("[Unreleased]"),
        std::string_view("[" SCENE_RESOLUTION_VERSION "]")}) {
    EXPECT_TRUE(std::any_of(headings.begin(), headings.end(),
                            [&](const Heading& heading) {
                              // Only the start of the heading is compared, so more text, such as a
                              // release date, may follow the bracket.
                              return heading.level == 2 &&
                                     heading.text.starts_with(wanted);
                            }))
        << "CHANGELOG.md has no \"## " << wanted << "\"";
  }
}

}  // namespace
}  // namespace scene_resolution::test

// SPDX-License-Identifier: MIT

// The checks the docs tests run on a page. Each returns the page's
// problems, one message each ("docs/cmake.md:12: ..."), empty when there is
// none. Files are read through a FileReader so that the checks can be shown
// their faults on pages and files made up in a test.

#ifndef TESTS_DOCS_DOCS_CHECKS_H_
#define TESTS_DOCS_DOCS_CHECKS_H_

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scene_resolution::test {

// The file at a path from the repository root, carriage returns removed, or
// nothing when there is none.
using FileReader =
    std::function<std::optional<std::string>(std::string_view path)>;

// Whether a file or directory is at a path from the repository root.
using PathExists = std::function<bool(std::string_view path)>;

// The line that names a block's source, immediately before its fence:
//   <!-- snippet: PATH NAME -->   the lines between the lines of PATH that
//                                 contain "docs:begin NAME" and
//                                 "docs:end NAME", less their common
//                                 leading indentation and any other
//                                 region's marker lines;
//   <!-- snippet: PATH "KEY" -->  the member "KEY" of the JSON file PATH,
//                                 laid out one member per line: from the
//                                 line that begins with "KEY": to the line
//                                 of the same indentation that closes it,
//                                 less their common indentation;
//   <!-- snippet: PATH -->        the whole of PATH (an expected output).
// The block must be those lines exactly. Every ```cpp and ```cmake block
// must have such a line; a block of another kind is checked when it has
// one.
std::vector<std::string> SnippetProblems(std::string_view page,
                                         const std::vector<std::string>& lines,
                                         const FileReader& read);

// Every relative link target of the page, [text](target) outside code,
// names a file or directory inside the repository, relative to the page's
// directory; a "#anchor" names a heading of the Markdown page it points
// into. `page` is a path from the repository root.
std::vector<std::string> LinkProblems(std::string_view page,
                                      const std::vector<std::string>& lines,
                                      const PathExists& exists,
                                      const FileReader& read);

// A row of kLintRules as the lint page must show it.
struct LintPageRule {
  std::string id;        // the LintId enumerator, "kSourceEmpty"
  std::string severity;  // "error", "warning" or "note"
  std::string code;      // "SR0001"
  std::string name;      // "source-empty"
  std::string form;      // the message form, placeholders and all
  std::string fires;     // when it fires
};

// The lint page (docs/shader-lint.md) against the table. Each rule has an
// entry:
//   ### `kId`
//   - severity: <severity>
//   - code: `<code>`
//   - name: `<name>`
//   - message: `<form>`
//   - fires: <when it fires>
//   ```text
//   <source line, the diagnostic before it, or "$ scene_shader_lint ...">
//   <a diagnostic line of the rule>
//   ```
// The diagnostic must be of the rule's severity, its message the form with
// some text for each placeholder. When its file is a fixture of
// tests/shader_lint/fixtures, the diagnostic must be a line of the
// fixture's expected output, and the first line the fixture's line that it
// points at (a carriage return in it shown as "\r") or the diagnostic
// printed just before it there. An entry for an id the table does not have
// is a problem too.
std::vector<std::string> LintPageProblems(
    std::string_view page, const std::vector<std::string>& lines,
    const std::vector<LintPageRule>& rules, const FileReader& read);

}  // namespace scene_resolution::test

#endif  // TESTS_DOCS_DOCS_CHECKS_H_

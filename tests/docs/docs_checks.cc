// SPDX-License-Identifier: MIT

#include "tests/docs/docs_checks.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <regex>
#include <set>

#include "tests/docs/docs_pages.h"

namespace scene_resolution::test {
namespace {

// Checks documentation pages against the repository and returns each finding as a text, so an
// empty vector means the page passed. Three entry points share the helpers of the unnamed
// namespace: one compares fenced blocks with the files they are cut from, one resolves relative
// links and heading anchors, and one holds the lint page to the rule list. Files are reached only
// through the callbacks passed in, and no state is kept between calls. Most checks note a problem
// and go on to the next item, so one run reports several problems.
constexpr std::string_view kSnippetOpen = "<!-- snippet: ";
constexpr std::string_view kSnippetClose = " -->";

// Builds the "page:12: " prefix of a problem. Lines count from 1 here, so callers that hold a
// zero-based index pass i + 1.
std::string At(std::string_view page, std::size_t line) {
  return std::string(page) + ":" + std::to_string(line) + ": ";
}

// Splits on spaces only: runs of spaces and spaces at either end give no empty words, while a tab
// stays part of its word. " a  b " gives "a" and "b"; a text of nothing but spaces gives an empty
// vector.
std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t start = text.find_first_not_of(' ', at);
    if (start == std::string_view::npos) break;
    std::size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    words.emplace_back(text.substr(start, end - start));
    at = end;
  }
  return words;
}

// Whether `line` holds `marker` followed by `name` as a whole word.
bool HasMarker(std::string_view line, std::string_view marker,
               std::string_view name) {
  const std::string wanted = std::string(marker) + " " + std::string(name);
  // A hit that runs on into a longer name is passed over and the search resumes one character
  // later, since a real match may follow on the same line. Looking for "setup", "docs:begin
  // setup_all" does not match but "docs:begin setup -->" does. Only the end of the name is tested,
  // so comment signs may stand before the marker.
  for (std::size_t at = line.find(wanted); at != std::string_view::npos;
       at = line.find(wanted, at + 1)) {
    const std::size_t end = at + wanted.size();
    if (end == line.size() || line[end] == ' ' || line[end] == '\t') {
      return true;
    }
  }
  return false;
}

// Tests for a marker of any name, unlike HasMarker, so that Region can drop the markers of other
// regions that lie within or overlap the one it cuts.
bool IsRegionMarker(std::string_view line) {
  return line.find("docs:begin ") != std::string_view::npos ||
         line.find("docs:end ") != std::string_view::npos;
}

// The region NAME of `text`, or a problem in `problem`.
std::optional<std::vector<std::string>> Region(std::string_view text,
                                               std::string_view path,
                                               std::string_view name,
                                               std::string& problem) {
  const std::vector<std::string> lines = SplitLines(text);
  std::vector<std::size_t> begins;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (HasMarker(lines[i], "docs:begin", name)) begins.push_back(i);
  }
  // The name must be begun exactly once in the file; with two beginnings it would be unclear which
  // text the page shows, so that is a problem just as none is.
  if (begins.size() != 1) {
    problem = std::string(path) +
              (begins.empty() ? " has no line with \"docs:begin "
                              : " has more than one line with \"docs:begin ") +
              std::string(name) + "\"";
    return std::nullopt;
  }
  // The search starts after the begin line, so an end marker that stands earlier in the file does
  // not close the region.
  std::size_t end = begins[0] + 1;
  while (end < lines.size() && !HasMarker(lines[end], "docs:end", name)) ++end;
  if (end == lines.size()) {
    problem = std::string(path) + " has no line with \"docs:end " +
              std::string(name) + "\" after its \"docs:begin " +
              std::string(name) + "\"";
    return std::nullopt;
  }
  std::vector<std::string> region;
  for (std::size_t i = begins[0] + 1; i < end; ++i) {
    if (!IsRegionMarker(lines[i])) region.push_back(lines[i]);
  }
  // The smallest indentation among lines that hold text is taken off all of them, which keeps
  // their relative nesting: indents of 4, 6 and 4 become 0, 2 and 0. Blank lines are left out of
  // the minimum, or a single empty line would force it to 0.
  std::size_t indent = std::string::npos;
  for (const std::string& line : region) {
    const std::size_t first = line.find_first_not_of(' ');
    if (first != std::string::npos) indent = std::min(indent, first);
  }
  // Reached when the region is empty or has only blank lines; the lines then stay as they are.
  if (indent == std::string::npos) indent = 0;
  for (std::string& line : region) {
    // A line no longer than the indentation can only be blank here, and becomes an empty string
    // rather than asking substr for a start past its end.
    line = line.size() <= indent ? std::string() : line.substr(indent);
  }
  return region;
}

// The member "KEY" of a JSON file laid out one member per line, `name`
// being "KEY" in double quotes: the first line whose text begins with
// "KEY": up to the first later line of the same indentation, which closes
// it, or that line alone when it holds the whole member; less their common
// indentation. A problem in `problem` when there is none.
std::optional<std::vector<std::string>> JsonMember(std::string_view text,
                                                   std::string_view path,
                                                   std::string_view name,
                                                   std::string& problem) {
  const std::vector<std::string> lines = SplitLines(text);
  // `name` still carries its double quotes, so the text sought has the form "KEY": with one space
  // after the colon. A member written without that space is not found.
  const std::string opening = std::string(name) + ": ";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The indentation of the opening line does double duty: it is where the key must start, and it
    // is how the closing line is recognised below. A key at any depth counts, and the first in the
    // file wins.
    const std::size_t indent = lines[i].find_first_not_of(' ');
    if (indent == std::string::npos ||
        lines[i].compare(indent, opening.size(), opening) != 0) {
      continue;
    }
    std::size_t end = i;
    // Looks past a trailing comma to see whether the line leaves a bracket open. For "a": [1, 2],
    // the character is ], so the member is that one line; for "a": [ it is [, so the closing line
    // has to be found.
    const char last = lines[i].back() == ',' && lines[i].size() > 1
                          ? lines[i][lines[i].size() - 2]
                          : lines[i].back();
    if (last == '[' || last == '{') {
      end = i + 1;
      // Nested lines are indented deeper and blank lines have no first character, so both are
      // passed over. This relies on the file's layout, as brackets are not counted.
      while (end < lines.size() &&
             lines[end].find_first_not_of(' ') != indent) {
        ++end;
      }
      if (end == lines.size()) {
        problem = std::string(path) + ": the member " + std::string(name) +
                  " is not closed";
        return std::nullopt;
      }
    }
    std::vector<std::string> member;
    for (std::size_t at = i; at <= end; ++at) {
      // The closing line is included with any trailing comma, so a page has to show that comma
      // too.
      member.push_back(lines[at].size() <= indent ? std::string()
                                                  : lines[at].substr(indent));
    }
    return member;
  }
  problem = std::string(path) + " has no line beginning with " + opening;
  return std::nullopt;
}

// Where `block` and `want` first differ, as a problem, or "".
std::string Difference(const std::vector<std::string>& block,
                       const std::vector<std::string>& want) {
  // Shared lines are compared before the lengths, so a changed line is named even when the counts
  // differ as well. The counts are reported only when one side is the beginning of the other, such
  // as a block of 3 lines against a source of 5.
  const std::size_t common = std::min(block.size(), want.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (block[i] != want[i]) {
      return "line " + std::to_string(i + 1) + " of the block is \"" +
             block[i] + "\", the source has \"" + want[i] + "\"";
    }
  }
  if (block.size() != want.size()) {
    return "the block has " + std::to_string(block.size()) +
           " lines, the source " + std::to_string(want.size());
  }
  return "";
}

// Lets text with CR LF line ends compare equal to text with LF alone. It works on its own copy and
// removes carriage returns anywhere, not just before a line feed.
std::string WithoutCarriageReturns(std::string text) {
  std::erase(text, '\r');
  return text;
}

// The line with every `code span` left out.
std::string WithoutCodeSpans(std::string_view line) {
  // Each backtick toggles the state and is itself dropped, so link syntax quoted as code is not
  // taken for a link by LinkProblems. The state starts afresh with each line.
  std::string kept;
  bool in_code = false;
  for (const char c : line) {
    if (c == '`') {
      in_code = !in_code;
    } else if (!in_code) {
      kept += c;
    }
  }
  return kept;
}

// Puts a backslash before the characters that have a meaning in a regular expression, so the fixed
// parts of a message form match only themselves.
std::string RegexEscaped(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    if (std::string_view("^$\\.*+?()[]{}|/").find(c) !=
        std::string_view::npos) {
      escaped += '\\';
    }
    escaped += c;
  }
  return escaped;
}

// `form` as a pattern: each placeholder matches any text.
std::regex FormPattern(std::string_view form) {
  std::string pattern;
  std::size_t at = 0;
  while (at < form.size()) {
    // A placeholder runs from { to the next }. The form "unknown {kind} (x)" becomes the pattern
    // unknown (.*) \(x\). When no complete placeholder is left, the rest is taken literally,
    // including a { that is never closed.
    const std::size_t open = form.find('{', at);
    const std::size_t close =
        open == std::string_view::npos ? open : form.find('}', open);
    if (close == std::string_view::npos) {
      pattern += RegexEscaped(form.substr(at));
      break;
    }
    pattern += RegexEscaped(form.substr(at, open - at)) + "(.*)";
    at = close + 1;
  }
  return std::regex(pattern);
}

// The parts of a printed diagnostic that the example checks use. The column must be present in the
// text but is not kept.
struct Diagnostic {
  std::string file;
  std::size_t line = 0;
  std::string severity;
  std::string message;
};

std::optional<Diagnostic> ParseDiagnostic(const std::string& text) {
  static const std::regex kLine(
      "([^:]+):([0-9]+):([0-9]+): (error|warning|note): (.*)");
  std::smatch match;
  if (!std::regex_match(text, match, kLine)) return std::nullopt;
  return Diagnostic{match[1], std::stoul(match[2]), match[4], match[5]};
}

// Line `number` (from 1) of a fixture as the page shows it: a carriage
// return before the line feed ends the line, any other is shown as "\r".
std::optional<std::string> FixtureLine(const std::string& bytes,
                                       std::size_t number) {
  std::vector<std::string> lines = SplitLines(bytes);
  // A line number outside the fixture gives no value. The caller compares the result with a
  // string, and an empty optional equals no string, so such a number is reported as a mismatch.
  if (number == 0 || number > lines.size()) return std::nullopt;
  std::string line = lines[number - 1];
  // One carriage return at the end belongs to the line end and goes; those left are made visible
  // as a backslash and an r. The bytes must therefore come in unstripped, unlike the other files
  // read here.
  if (line.ends_with('\r')) line.pop_back();
  std::string shown;
  for (const char c : line) {
    shown += c == '\r' ? std::string("\\r") : std::string(1, c);
  }
  return shown;
}

// The problems of one lint page entry's example.
void CheckLintExample(const std::string& where, const LintPageRule& rule,
                      const std::vector<std::string>& example,
                      const FileReader& read,
                      std::vector<std::string>& problems) {
  // `example` must hold two lines, which LintPageProblems makes sure of before the call. The
  // second is the diagnostic; the first gives its context and is judged last, once the diagnostic
  // is known to be real.
  const std::optional<Diagnostic> shown = ParseDiagnostic(example[1]);
  if (!shown) {
    problems.push_back(where +
                       "the example's second line is not a "
                       "diagnostic (FILE:LINE:COLUMN: SEVERITY: MESSAGE)");
    return;
  }
  // This problem does not end the checks, as the line can still be compared with the expected
  // output. The message has to match the rule's form from end to end.
  if (shown->severity != rule.severity ||
      !std::regex_match(shown->message, FormPattern(rule.form))) {
    problems.push_back(where + "the example's diagnostic is not one of " +
                       rule.id + " (" + rule.severity + ": " + rule.form + ")");
  }
  const std::optional<std::string> fixture =
      read("tests/shader_lint/fixtures/" + shown->file);
  // With no fixture of that name there is nothing to compare with, so the checks below are skipped
  // and add no problem.
  if (!fixture) return;
  // The expected output shares the fixture's name up to its last extension: x.frag is paired with
  // x.out.
  const std::string stem = std::filesystem::path(shown->file).stem().string();
  const std::string expected_path =
      "tests/shader_lint/expected/" + stem + ".out";
  const std::optional<std::string> expected = read(expected_path);
  // A missing expected file counts as empty output, so it shows up as the diagnostic not being a
  // line of it.
  const std::vector<std::string> printed =
      SplitLines(expected ? WithoutCarriageReturns(*expected) : "");
  const auto found = std::find(printed.begin(), printed.end(), example[1]);
  if (found == printed.end()) {
    problems.push_back(where + "the example's diagnostic is not a line of " +
                       expected_path);
    return;
  }
  // The first line takes one of three forms, tried in this order: a command beginning with "$ ", a
  // diagnostic printed just before the shown one, or else the source line the diagnostic points
  // at.
  if (example[0].starts_with("$ ")) {
    if (example[0].find(shown->file) == std::string::npos) {
      problems.push_back(where + "the example's command does not name " +
                         shown->file);
    }
  } else if (ParseDiagnostic(example[0])) {
    // The test for the first position must come before the step back, as there is no line ahead of
    // it to read.
    if (found == printed.begin() || *(found - 1) != example[0]) {
      problems.push_back(where +
                         "the example's first line is not the line "
                         "before its diagnostic in " +
                         expected_path);
    }
  } else if (FixtureLine(*fixture, shown->line) != example[0]) {
    problems.push_back(where + "the example's first line is not line " +
                       std::to_string(shown->line) +
                       " of tests/shader_lint/fixtures/" + shown->file);
  }
}

}  // namespace

std::vector<std::string> SnippetProblems(std::string_view page,
                                         const std::vector<std::string>& lines,
                                         const FileReader& read) {
  std::vector<std::string> problems;
  const PageBlocks blocks = FencedBlocks(lines);
  if (!blocks.closed) {
    // An unclosed block is taken to be the last one, so its opening line is the one to name.
    problems.push_back(At(page, blocks.blocks.back().fence_line) +
                       "the block is not closed");
  }
  std::set<std::size_t> marked_fences;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (!line.starts_with(kSnippetOpen)) continue;
    const auto block = std::find_if(
        blocks.blocks.begin(), blocks.blocks.end(),
        [&](const FencedBlock& b) { return b.fence_line == i + 2; });
    if (!line.ends_with(kSnippetClose) || block == blocks.blocks.end()) {
      problems.push_back(At(page, i + 1) +
                         "a snippet line must read <!-- snippet: PATH [NAME] "
                         "--> and stand right before a fenced block");
      continue;
    }
    // Marked before the path and name are examined, so a snippet line with a wrong path gives one
    // problem and its block is not also reported below as having no snippet line.
    marked_fences.insert(block->fence_line);
    const std::vector<std::string> words = Words(std::string_view(line).substr(
        kSnippetOpen.size(),
        line.size() - kSnippetOpen.size() - kSnippetClose.size()));
    if (words.empty() || words.size() > 2) {
      problems.push_back(At(page, i + 1) + "give PATH and at most one NAME");
      continue;
    }
    const std::optional<std::string> source = read(words[0]);
    if (!source) {
      problems.push_back(At(page, i + 1) + "there is no file " + words[0]);
      continue;
    }
    const std::string text = WithoutCarriageReturns(*source);
    std::vector<std::string> want;
    // With a path alone the block must equal the whole file; with a name, just the part that name
    // selects.
    if (words.size() == 1) {
      want = SplitLines(text);
    } else {
      std::string problem;
      // Quotes around the name choose between the two ways of cutting: "KEY" with its quotes is
      // looked up as a JSON member, a bare name as a region between docs:begin and docs:end
      // markers.
      const bool json = words[1].size() > 2 && words[1].front() == '"' &&
                        words[1].back() == '"';
      std::optional<std::vector<std::string>> region =
          json ? JsonMember(text, words[0], words[1], problem)
               : Region(text, words[0], words[1], problem);
      if (!region) {
        problems.push_back(At(page, i + 1) + problem);
        continue;
      }
      want = std::move(*region);
    }
    const std::string difference = Difference(block->lines, want);
    if (!difference.empty()) {
      problems.push_back(
          At(page, block->fence_line) + "the block differs from " + words[0] +
          (words.size() == 2 ? " region " + words[1] : "") + ": " + difference);
    }
  }
  // Only cpp and cmake blocks have to come from a file; blocks in other languages may stand
  // without a snippet line, but are compared when they have one.
  for (const FencedBlock& block : blocks.blocks) {
    if ((block.info == "cpp" || block.info == "cmake") &&
        !marked_fences.contains(block.fence_line)) {
      problems.push_back(At(page, block.fence_line) + "the " + block.info +
                         " block has no <!-- snippet: PATH NAME --> line "
                         "before it: cut it from a file the tests build");
    }
  }
  return problems;
}

std::vector<std::string> LinkProblems(std::string_view page,
                                      const std::vector<std::string>& lines,
                                      const PathExists& exists,
                                      const FileReader& read) {
  std::vector<std::string> problems;
  const std::vector<bool> fenced = FencedLines(lines);
  const std::filesystem::path directory =
      std::filesystem::path(std::string(page)).parent_path();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (fenced[i]) continue;
    const std::string line = WithoutCodeSpans(lines[i]);
    // Finds several links on one line by searching for the "](" between a link's text and its
    // target, and going on behind each hit.
    for (std::size_t at = line.find("]("); at != std::string::npos;
         at = line.find("](", at + 2)) {
      const std::size_t start = at + 2;
      // The target ends at a space as well as at the bracket, which cuts off a link title: (b.md
      // "Title") gives b.md.
      const std::size_t end = line.find_first_of(") ", start);
      if (end == std::string::npos) continue;
      const std::string target = line.substr(start, end - start);
      // Targets with a scheme and mail addresses are left alone, so nothing outside the repository
      // is looked up.
      if (target.find("://") != std::string::npos ||
          target.starts_with("mailto:")) {
        continue;
      }
      const std::size_t hash = target.find('#');
      const std::string file = target.substr(0, hash);
      const std::string anchor =
          hash == std::string::npos ? "" : target.substr(hash + 1);
      // A target that is only an anchor, such as #usage, has no file part and refers to the page
      // itself.
      std::string resolved = std::string(page);
      if (!file.empty()) {
        // Links are relative to the page's directory, and normalising folds the dots away: ../b.md
        // on docs/guide/a.md becomes docs/b.md. A result that still begins with .. climbs above
        // the root, and a target beginning with / replaces the directory altogether, so both are
        // refused before `exists` is asked.
        resolved = (directory / file).lexically_normal().generic_string();
        if (resolved.starts_with("..") || resolved.starts_with("/")) {
          problems.push_back(At(page, i + 1) + "the link " + target +
                             " leaves the repository");
          continue;
        }
        // A link to a directory may end in a slash; it is removed so that `exists` is given the
        // plain path.
        if (!resolved.empty() && resolved.back() == '/') resolved.pop_back();
        if (!exists(resolved)) {
          problems.push_back(At(page, i + 1) + "the link " + target +
                             " names no file (" + resolved + ")");
          continue;
        }
      }
      if (anchor.empty()) continue;
      // The page's own anchors serve for links within it and are replaced when the link names a
      // file. A linked file that cannot be read has no headings, so any anchor into it is
      // reported.
      std::vector<std::string> anchors = HeadingAnchors(Headings(lines));
      if (!file.empty()) {
        const std::optional<std::string> linked = read(resolved);
        anchors = HeadingAnchors(Headings(
            SplitLines(linked ? WithoutCarriageReturns(*linked) : "")));
      }
      if (std::find(anchors.begin(), anchors.end(), anchor) == anchors.end()) {
        problems.push_back(At(page, i + 1) + "the link " + target +
                           " names no heading of " + resolved);
      }
    }
  }
  return problems;
}

std::vector<std::string> LintPageProblems(
    std::string_view page, const std::vector<std::string>& lines,
    const std::vector<LintPageRule>& rules, const FileReader& read) {
  std::vector<std::string> problems;
  const std::vector<Heading> headings = Headings(lines);
  std::set<std::string> ids;
  for (const LintPageRule& rule : rules) ids.insert(rule.id);
  // First direction: an entry with no rule behind it, as is left when a rule is removed or
  // renamed. Only level 3 headings wholly in backticks count as entries, so other headings are
  // free.
  for (const Heading& heading : headings) {
    if (heading.level == 3 && heading.text.size() > 2 &&
        heading.text.front() == '`' && heading.text.back() == '`' &&
        !ids.contains(heading.text.substr(1, heading.text.size() - 2))) {
      problems.push_back(At(page, heading.line) + "an entry for " +
                         heading.text + ", which kLintRules does not have");
    }
  }
  // Second direction: each rule needs an entry. If an id has two headings, the first is the one
  // examined.
  for (const LintPageRule& rule : rules) {
    const auto heading =
        std::find_if(headings.begin(), headings.end(), [&](const Heading& h) {
          return h.level == 3 && h.text == "`" + rule.id + "`";
        });
    if (heading == headings.end()) {
      problems.push_back(std::string(page) + ": no entry for " + rule.id +
                         " (" + rule.severity + ": " + rule.form +
                         "); add \"### `" + rule.id +
                         "`\" with its severity, message, when it fires and "
                         "a two-line example");
      continue;
    }
    // An entry runs to the next heading of level 3 or above, so deeper headings stay part of it.
    const auto next =
        std::find_if(heading + 1, headings.end(),
                     [](const Heading& h) { return h.level <= 3; });
    const std::size_t end =
        next == headings.end() ? lines.size() : next->line - 1;
    const std::vector<std::string> entry(
        lines.begin() + static_cast<std::ptrdiff_t>(heading->line),
        lines.begin() + static_cast<std::ptrdiff_t>(end));
    const std::string where =
        At(page, heading->line) + "the entry for " + rule.id + ": ";
    // Compares whole lines, so a fact with extra words or spaces around it counts as absent.
    const auto has = [&](const std::string& wanted) {
      return std::find(entry.begin(), entry.end(), wanted) != entry.end();
    };
    if (!has("- severity: " + rule.severity)) {
      problems.push_back(where + "no line \"- severity: " + rule.severity +
                         "\"");
    }
    for (const std::string& line :
         {"- code: `" + rule.code + "`", "- name: `" + rule.name + "`",
          "- message: `" + rule.form + "`", "- fires: " + rule.fires}) {
      if (!has(line)) problems.push_back(where + "no line \"" + line + "\"");
    }
    std::vector<FencedBlock> examples;
    for (const FencedBlock& block : FencedBlocks(entry).blocks) {
      if (block.info == "text") examples.push_back(block);
    }
    // Stops here for this rule, because CheckLintExample reads both lines by index without testing
    // the size.
    if (examples.size() != 1 || examples[0].lines.size() != 2) {
      problems.push_back(where + "not one ```text example of two lines");
      continue;
    }
    CheckLintExample(where, rule, examples[0].lines, read, problems);
  }
  return problems;
}

}  // namespace scene_resolution::test

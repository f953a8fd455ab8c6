// SPDX-License-Identifier: MIT

#include "shader_patch/shader_lint_diagnostics.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace scene_resolution {
namespace {

// Turns structured diagnostics into compiler-style lines, with every step appending to one string
// that the caller passes down. RenderLintDiagnostic() writes the place and the severity, then
// leaves the message to AppendLintMessage(), which walks the rule's form and sends quoted
// arguments through the escaping here. That escaping leaves only printable ASCII between the
// quotes, so a quoted argument cannot break the line.
void AppendQuoted(std::string_view text, char quote, std::string& out) {
  out += quote;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == quote || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (byte < 0x20 || byte > 0x7E) {
      // Tested and split as an unsigned byte, since a plain char may be negative and would give a
      // bad index: 0xEF becomes \xEF, high half first.
      constexpr char kHex[] = "0123456789ABCDEF";
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
  out += quote;
}

}  // namespace

std::string_view LintSeverityText(LintSeverity severity) {
  switch (severity) {
    case LintSeverity::kError:
      return "error";
    case LintSeverity::kWarning:
      return "warning";
    case LintSeverity::kNote:
      break;
  }
  return "note";
}

void AppendLintMessage(const LintDiagnostic& diagnostic, std::string& out) {
  // The forms are checked when the table is built: every '{' opens a
  // placeholder "{N}", "{N:name}" or "{N:line}".
  std::string_view form = LintRuleFor(diagnostic.id).form;
  // Each pass drops the form through the closing brace, so braces inside an argument already
  // written are not taken for placeholders.
  for (std::size_t open = form.find('{'); open != std::string_view::npos;
       open = form.find('{')) {
    out += form.substr(0, open);
    const std::size_t close = form.find('}', open);
    const auto index = static_cast<std::size_t>(form[open + 1] - '0');
    // For "{0:name}" the braces stand at 0 and 7, which leaves the 5 characters ":name"; "{0}"
    // leaves none.
    const std::string_view style = form.substr(open + 2, close - open - 2);
    const std::string_view arg = index < diagnostic.args.size()
                                     ? std::string_view(diagnostic.args[index])
                                     : std::string_view();
    if (style.empty()) {
      out += arg;
    } else {
      AppendQuoted(arg, style == ":name" ? '\'' : '"', out);
    }
    form.remove_prefix(close + 1);
  }
  out += form;
}

void RenderLintDiagnostic(const LintDiagnostic& diagnostic, std::string& out) {
  out += diagnostic.file;
  out += ':';
  out += std::to_string(diagnostic.at.line);
  out += ':';
  out += std::to_string(diagnostic.at.column);
  out += ": ";
  out += LintSeverityText(diagnostic.severity);
  out += ": ";
  AppendLintMessage(diagnostic, out);
  out += '\n';
}

std::string RenderLintDiagnostics(
    const std::vector<LintDiagnostic>& diagnostics) {
  std::string out;
  for (const LintDiagnostic& diagnostic : diagnostics)
    RenderLintDiagnostic(diagnostic, out);
  return out;
}

}  // namespace scene_resolution

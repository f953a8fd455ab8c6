// SPDX-License-Identifier: MIT

#include "shader_patch/shader_lint_sarif.h"

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "shader_patch/shader_lint_diagnostics.h"
#include "shader_patch/shader_lint_switches.h"

namespace scene_resolution {
namespace {

// Writes a SARIF log as text, piece by piece, without building a JSON tree. Begin() opens the
// document and leaves the results array open, Add() appends the results of one file's diagnostics,
// and End() closes the array and the document; only in that order do the pieces join into valid
// JSON. The count of results kept in the log carries over from one Add() to the next and decides
// where commas go and how End() closes the array. Strings that may hold arbitrary bytes pass
// through AppendJsonString(), and paths first become URIs in SarifUriOfPath().
constexpr char kHex[] = "0123456789ABCDEF";

// The length of the valid UTF-8 sequence at the start of `text`, or 0.
std::size_t Utf8SequenceLength(std::string_view text) {
  // `text` must not be empty, as its first byte is read at once. The cast keeps bytes from 0x80 up
  // from comparing as negative where char is signed.
  const auto byte = [&](std::size_t i) {
    return static_cast<unsigned char>(text[i]);
  };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  unsigned char low = 0x80;  // the bounds of the second byte
  unsigned char high = 0xBF;
  if (lead < 0x80) return 1;
  // C0 and C1 are left out because they could only begin overlong forms of ASCII.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong form
    if (lead == 0xED) high = 0x9F;  // no surrogate
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // no overlong form
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  // The size is tested first, so that a sequence cut off at the end of the text is not read past.
  // ED A0 80 fails here, as its second byte is above the 9F that ED allows.
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

// ':' is not in the set, so a relative path such as "a:b" becomes "a%3Ab" and its start cannot
// pass for a URI scheme. '%' is missing too: a literal "%20" in a path turns into "%2520" and
// decodes back to itself.
bool IsUnreservedOrSafe(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
      (c >= '0' && c <= '9')) {
    return true;
  }
  return std::string_view("-._~!$&'()*+,;=@").find(c) != std::string_view::npos;
}

// Both slashes count on every platform, so the same path gives the same URI everywhere.
bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Appends `text` percent-encoded: every byte but those IsUnreservedOrSafe()
// takes as "%XX", a separator as '/'. For the host of a UNC path (`host`),
// which holds no separator, '@' is encoded too: there it would end a user
// name.
void AppendEncoded(std::string_view text, bool host, std::string& out) {
  for (const char c : text) {
    if (IsSeparator(c)) {
      out += '/';
    } else if (IsUnreservedOrSafe(c) && !(host && c == '@')) {
      out += c;
    } else {
      // Through unsigned char the shift yields an index from 0 to 15 even where char is signed:
      // byte E9 gives 14 and 9, hence "%E9".
      const auto byte = static_cast<unsigned char>(c);
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
}

// Writes one member whose value is an object with a "text" string. `key` is copied unescaped, so
// it must need no escaping.
void AppendText(std::string_view key, std::string_view text, std::string& out) {
  out += '"';
  out += key;
  out += "\": {\"text\": ";
  AppendJsonString(text, out);
  out += '}';
}

// The physicalLocation of a diagnostic, from "\"physicalLocation\"" on,
// its lines indented by `indent`.
void AppendPhysicalLocation(const LintDiagnostic& diagnostic,
                            std::string_view indent, std::string& out) {
  const std::string uri = SarifUriOfPath(diagnostic.file);
  out += "\"physicalLocation\": {\n";
  out += indent;
  out += "  \"artifactLocation\": {\"uri\": ";
  AppendJsonString(uri, out);
  // The URI can lose the spelling of the path, such as its backslashes, so the path as given is
  // kept beside it. A plain "s.hlsl" equals its URI and gets no such property.
  if (uri != diagnostic.file) {
    out += ", \"properties\": {\"path\": ";
    AppendJsonString(diagnostic.file, out);
    out += '}';
  }
  out += "},\n";
  out += indent;
  out += "  \"region\": {\"startLine\": ";
  out += std::to_string(diagnostic.at.line);
  out += ", \"startColumn\": ";
  out += std::to_string(diagnostic.at.column);
  out += "}\n";
  out += indent;
  out += '}';
}

std::string MessageOf(const LintDiagnostic& diagnostic) {
  std::string message;
  AppendLintMessage(diagnostic, message);
  return message;
}

// The rule's form as a description: each placeholder "{N}", quoted as the
// message quotes it.
std::string Description(std::string_view form) {
  std::string text;
  for (std::size_t open = form.find('{'); open != std::string_view::npos;
       open = form.find('{')) {
    text += form.substr(0, open);
    const std::size_t close = form.find('}', open);
    // The code counts on a one-character number and a closing brace in each placeholder. For
    // "{0:name}" the style is ":name" and the result '{0}' in single quotes; for "{0}" the style
    // is empty and no quotes are added.
    const std::string_view style = form.substr(open + 2, close - open - 2);
    const std::string_view quote =
        style == ":name" ? "'" : (style == ":line" ? "\"" : "");
    text += quote;
    text += form.substr(open, 2);
    text += '}';
    text += quote;
    // Cuts off what is done, so the next search starts at the front of the remaining form.
    form.remove_prefix(close + 1);
  }
  text += form;
  return text;
}

}  // namespace

std::string SarifUriOfPath(std::string_view path) {
  std::string uri;
  // A separator must follow the colon: "C:s.hlsl" is relative to the drive's current directory and
  // is encoded as a relative path.
  const bool drive = path.size() >= 3 &&
                     ((path[0] >= 'a' && path[0] <= 'z') ||
                      (path[0] >= 'A' && path[0] <= 'Z')) &&
                     path[1] == ':' && IsSeparator(path[2]);
  if (drive) {
    uri = "file:///";
    uri += path.substr(0, 2);
    AppendEncoded(path.substr(2), false, uri);
  } else if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    const std::string_view rest = path.substr(2);
    std::size_t host_end = 0;
    while (host_end < rest.size() && !IsSeparator(rest[host_end])) ++host_end;
    uri = "file://";
    AppendEncoded(rest.substr(0, host_end), true, uri);
    AppendEncoded(rest.substr(host_end), false, uri);
  } else if (!path.empty() && IsSeparator(path[0])) {
    uri = "file://";
    AppendEncoded(path, false, uri);
  } else {
    AppendEncoded(path, false, uri);
  }
  return uri;
}

void AppendJsonString(std::string_view text, std::string& out) {
  out += '"';
  while (!text.empty()) {
    const char c = text.front();
    const auto byte = static_cast<unsigned char>(c);
    std::size_t length = 1;
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (byte < 0x20 || byte == 0x7F) {
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else if ((length = Utf8SequenceLength(text)) > 0) {
      out += text.substr(0, length);
    } else {
      out += "\\uFFFD";
      // Back from 0 to 1: with 0 nothing would be removed and the loop would not end. Each
      // malformed byte is thus replaced on its own.
      length = 1;
    }
    text.remove_prefix(length);
  }
  out += '"';
}

std::string SarifLintLog::Begin(std::string_view tool_version) {
  std::string out =
      "{\n"
      "  \"$schema\": \"https://json.schemastore.org/sarif-2.1.0.json\",\n"
      "  \"version\": \"2.1.0\",\n"
      "  \"runs\": [\n"
      "    {\n"
      "      \"tool\": {\n"
      "        \"driver\": {\n"
      "          \"name\": \"scene_shader_lint\",\n"
      "          \"version\": ";
  AppendJsonString(tool_version, out);
  out += ",\n          \"rules\": [";
  const char* separator = "\n";
  // The rules are written in table order, because a result's "ruleIndex" and End()'s "index" refer
  // to a rule by its position in this array.
  for (const LintRule& rule : kLintRules) {
    const std::string help = "Reported " + std::string(rule.fires);
    out += separator;
    separator = ",\n";
    out += "            {\n              \"id\": ";
    AppendJsonString(rule.code, out);
    out += ",\n              \"name\": ";
    AppendJsonString(rule.name, out);
    out += ",\n              ";
    AppendText("shortDescription", Description(rule.form), out);
    out += ",\n              ";
    AppendText("fullDescription", help, out);
    out += ",\n              ";
    AppendText("help", help, out);
    out += ",\n              \"defaultConfiguration\": {\"level\": \"";
    out += LintSeverityText(rule.severity);
    out += "\"}\n            }";
  }
  out +=
      "\n"
      "          ]\n"
      "        }\n"
      "      },\n"
      "      \"columnKind\": \"unicodeCodePoints\",\n"
      "      \"results\": [";
  return out;
}

void SarifLintLog::Add(const std::vector<LintDiagnostic>& diagnostics,
                       std::string& out) {
  // What is still open in `out`. A result stays open after its location, since only the next
  // diagnostic tells whether related locations follow.
  enum class Open { kNothing, kResult, kRelatedLocations };
  Open open = Open::kNothing;
  int related = 0;
  const auto close = [&] {
    if (open == Open::kRelatedLocations) out += "\n          ]";
    if (open != Open::kNothing) out += "\n        }";
    open = Open::kNothing;
  };
  for (const LintDiagnostic& diagnostic : diagnostics) {
    if (diagnostic.attached) {
      // An attached diagnostic with no result in front of it in this list has nothing to belong to
      // and is left out.
      if (open == Open::kNothing) continue;
      if (open == Open::kResult) {
        out += ",\n          \"relatedLocations\": [\n";
        open = Open::kRelatedLocations;
        related = 0;
      } else {
        out += ",\n";
      }
      out += "            {\n              \"id\": ";
      // Numbers restart at 1 within each result.
      out += std::to_string(++related);
      out += ",\n              ";
      AppendPhysicalLocation(diagnostic, "              ", out);
      out += ",\n              ";
      AppendText("message", MessageOf(diagnostic), out);
      out += "\n            }";
      continue;
    }
    // The previous result must be closed before the comma that separates it from this one.
    close();
    // `results_` counts over all files, so the first result of a later file still gets its comma.
    out += results_ == 0 ? "\n" : ",\n";
    ++results_;
    const LintRule& rule = LintRuleFor(diagnostic.id);
    out += "        {\n          \"ruleId\": ";
    AppendJsonString(rule.code, out);
    out += ",\n          \"ruleIndex\": ";
    // The numeric value of the id serves as the index, so the order of LintId must match that of
    // kLintRules.
    out += std::to_string(static_cast<std::size_t>(diagnostic.id));
    out += ",\n          \"level\": \"";
    out += LintSeverityText(diagnostic.severity);
    out += "\",\n          ";
    AppendText("message", MessageOf(diagnostic), out);
    out += ",\n          \"locations\": [\n            {\n              ";
    AppendPhysicalLocation(diagnostic, "              ", out);
    out += "\n            }\n          ]";
    open = Open::kResult;
  }
  // Closes the last result, so no result stays open between files and End() can follow at once.
  close();
}

std::string SarifLintLog::End(bool execution_successful,
                              const LintSwitches& switches) const {
  // Must agree with what Add() left behind: with no results the bracket closes on the line where
  // Begin() opened it.
  std::string out = results_ == 0 ? "],\n" : "\n      ],\n";
  std::string overrides;
  for (std::size_t row = 0; row < std::size(kLintRules); ++row) {
    // Only rules switched off are listed. `of` is indexed like kLintRules, so `row` serves both
    // the lookup and the written index.
    if (switches.of[row] != LintRuleSwitch::kOff) continue;
    overrides += overrides.empty() ? "\n" : ",\n";
    overrides += "            {\"descriptor\": {\"id\": ";
    AppendJsonString(kLintRules[row].code, overrides);
    overrides += ", \"index\": ";
    overrides += std::to_string(row);
    overrides += "}, \"configuration\": {\"enabled\": false}}";
  }
  const std::string_view success = execution_successful ? "true" : "false";
  // The overrides are collected first because the layout depends on them: without any, the
  // invocation fits on one line and the property is left out.
  if (overrides.empty()) {
    out += "      \"invocations\": [{\"executionSuccessful\": ";
    out += success;
    out += "}]\n";
  } else {
    out += "      \"invocations\": [\n        {\n";
    out += "          \"executionSuccessful\": ";
    out += success;
    out += ",\n          \"ruleConfigurationOverrides\": [";
    out += overrides;
    out += "\n          ]\n        }\n      ]\n";
  }
  out +=
      "    }\n"
      "  ]\n"
      "}\n";
  return out;
}

}  // namespace scene_resolution

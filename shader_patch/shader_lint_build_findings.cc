// SPDX-License-Identifier: MIT

#include "shader_patch/shader_lint_build_findings.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "shader_patch/scene_resolution_contract.h"
#include "shader_patch/shader_lint_contract_names.h"
#include "shader_patch/shader_lint_text_scan.h"

namespace scene_resolution {
namespace {

// The separators of a path, on every platform.
constexpr std::string_view kPathSeparators = "/\\";

}  // namespace

std::string LexicallyNormalPath(std::string_view path) {
  const bool rooted =
      !path.empty() && kPathSeparators.find(path[0]) != std::string_view::npos;
  std::vector<std::string_view> parts;
  std::size_t leading_parents = 0;  // ".." kept at the start
  while (!path.empty()) {
    const std::size_t end =
        std::min(path.find_first_of(kPathSeparators), path.size());
    const std::string_view part = path.substr(0, end);
    path.remove_prefix(std::min(end + 1, path.size()));
    if (part.empty() || part == ".") continue;
    if (part != "..") {
      parts.push_back(part);
    } else if (parts.size() > leading_parents) {
      parts.pop_back();
    } else if (!rooted) {
      parts.push_back(part);
      ++leading_parents;
    }
  }
  std::string normal = rooted ? "/" : "";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) normal += '/';
    normal += parts[i];
  }
  return normal;
}

}  // namespace scene_resolution

namespace scene_resolution::lint {
namespace {

// For each register class that shares a Vulkan binding with the patched
// buffer unless shifted: the compilers' options that shift it.
struct RegisterShift {
  char register_class;
  std::string_view name;
  std::string_view glslang;
  std::string_view dxc;
};
constexpr RegisterShift kRegisterShifts[] = {
    {'t', "t", "--stb", "-fvk-t-shift"},
    {'s', "s", "--ssb", "-fvk-s-shift"},
    {'u', "u", "--suavb", "-fvk-u-shift"},
};

constexpr std::string_view kIncludeDirective = "include";
constexpr std::string_view kDefineDirective = "define";
constexpr std::string_view kTextureDefine = "#define texture";
static_assert(kTextureDefine.substr(kTextureDefine.rfind(' ') + 1) ==
              kHelperTextureParameter);

// A binding on the patched buffer's register number and space whose number
// stands at `number`: "register(X6, space4)", X a register class, in either
// case, with any white space and comments between the tokens, in code.
// Where its keyword begins, its end and its class in lower case; `start` is
// kNotFound when there is none. Asks `code` about the class letter only.
struct RegisterBinding {
  std::size_t start = kNotFound;
  std::size_t end = 0;
  char register_class = 0;
};
RegisterBinding PatchedBindingAt(std::string_view text, std::size_t number,
                                 CodeFinder& code) {
  if (number == 0 || !IsIdentifierByte(text[number - 1])) return {};
  std::size_t next = SkipBlanks(text, number + 1);
  if (next == text.size() || text[next] != ',') return {};
  next = SkipBlanks(text, next + 1);
  if (!HoldsIgnoringCase(text, next, kSpaceKeyword)) return {};
  next += kSpaceKeyword.size();
  if (next == text.size() || text[next] != kPatchedSpaceNumber) return {};
  next = SkipBlanks(text, next + 1);
  if (next == text.size() || text[next] != ')') return {};
  const std::size_t letter = number - 1;
  if (!code.InCode(letter)) return {};
  const CodeFinder::Behind behind = code.NonBlankBefore(letter);
  if (behind.first == kNotFound || text[behind.first] != '(' ||
      behind.second == kNotFound ||
      behind.second + 1 < kRegisterKeyword.size()) {
    return {};
  }
  const std::size_t start = behind.second + 1 - kRegisterKeyword.size();
  if (!HoldsIgnoringCase(text, start, kRegisterKeyword) ||
      (start > 0 && IsIdentifierByte(text[start - 1]))) {
    return {};
  }
  return {start, next + 1, LowerCase(text[letter])};
}

// The place behind the name of the directive `name` whose '#' stands at
// `hash`, or kNotFound: only white space and comments between the '#' and
// the name. Whether the '#' begins a directive, code with only white space
// and comments in front of it on its line, is BeginsDirective()'s to tell.
std::size_t DirectiveEnd(std::string_view text, std::size_t hash,
                         std::string_view name) {
  const std::size_t at = SkipLineBlanks(text, hash + 1);
  if (IdentifierFrom(text, at) != name) return kNotFound;
  return at + name.size();
}
bool BeginsDirective(std::size_t hash, CodeFinder& code) {
  return code.InCode(hash) && code.FirstOnLine(hash);
}

// The path of the quoted include `name` as the including file's directory
// `directory` (empty, or ending in a separator) resolves it.
std::string ResolvedInclude(std::string_view directory, std::string_view name) {
  const bool absolute =
      (!name.empty() && kPathSeparators.find(name[0]) != kNotFound) ||
      (name.size() > 1 && name[1] == ':');
  std::string resolved(absolute ? std::string_view() : directory);
  resolved += name;
  return resolved;
}

}  // namespace

void CheckPatchedBufferBindings(std::string_view text,
                                LintCollector& collector) {
  CodeFinder code(text);
  std::string storage;
  // Register numbers are rare in code; the search starts at each one.
  for (std::size_t number = text.find(kPatchedRegisterNumber);
       number != kNotFound;
       number = text.find(kPatchedRegisterNumber, number + 1)) {
    const RegisterBinding binding = PatchedBindingAt(text, number, code);
    if (binding.start == kNotFound) continue;
    const std::size_t at = binding.start;
    const auto form = [&] {
      return LintExcerpt(text.substr(at, binding.end - at), storage);
    };
    if (binding.register_class == kBufferRegisterClass) {
      collector.Report<LintId::kPatchedBufferBinding>(
          InText(at), form, kSceneResolutionBufferName);
    }
    for (const RegisterShift& shift : kRegisterShifts) {
      if (binding.register_class != shift.register_class) continue;
      collector.Report<LintId::kPatchedVulkanBinding>(
          InText(at), form, kSceneResolutionBufferName, shift.name,
          shift.glslang, shift.dxc);
    }
  }
}

void CheckQuotedIncludes(std::string_view text, std::string_view path,
                         const std::vector<std::string>& copied_headers,
                         LintCollector& collector) {
  CodeFinder code(text);
  std::unordered_set<std::string_view> noted;
  std::unordered_set<std::string> copied;
  for (const std::string& header : copied_headers)
    copied.insert(LexicallyNormalPath(header));
  const std::size_t last_separator = path.find_last_of(kPathSeparators);
  const std::string_view directory = last_separator == kNotFound
                                         ? std::string_view()
                                         : path.substr(0, last_separator + 1);
  // Directives are rare in code; the search starts at each '#'.
  for (std::size_t hash = text.find('#'); hash != kNotFound;
       hash = text.find('#', hash + 1)) {
    const std::size_t directive_end =
        DirectiveEnd(text, hash, kIncludeDirective);
    if (directive_end == kNotFound) continue;
    const std::size_t open = SkipLineBlanks(text, directive_end);
    if (open == text.size() || text[open] != '"') continue;
    const std::size_t close = FindByteOf(text, "\"\n", open + 1);
    if (close == kNotFound || text[close] != '"') continue;
    if (!BeginsDirective(hash, code)) continue;
    const std::string_view name = text.substr(open + 1, close - open - 1);
    if (!noted.insert(name).second) continue;
    if (!copied.empty() &&
        copied.count(LexicallyNormalPath(ResolvedInclude(directory, name)))) {
      continue;
    }
    collector.Report<LintId::kQuotedInclude>(InText(hash));
  }
}

void CheckTextureKeyword(std::string_view text, std::size_t helper,
                         LintCollector& collector) {
  if (helper == kNotFound) return;
  const std::string_view before = text.substr(0, helper);
  CodeFinder code(before);
  for (std::size_t hash = before.find('#'); hash != kNotFound;
       hash = before.find('#', hash + 1)) {
    const std::size_t name_end = DirectiveEnd(before, hash, kDefineDirective);
    if (name_end == kNotFound) continue;
    const std::size_t macro = SkipLineBlanks(before, name_end);
    // An object-like macro of the name: no '(' right behind it.
    const std::size_t macro_end = macro + kHelperTextureParameter.size();
    if (macro > name_end &&
        IdentifierFrom(before, macro) == kHelperTextureParameter &&
        (macro_end == before.size() || before[macro_end] != '(') &&
        BeginsDirective(hash, code)) {
      return;
    }
  }
  collector.Report<LintId::kTextureKeyword>(
      InText(helper), kHelperTextureParameter, kTextureDefine);
}

void CheckAccessorJoin(std::string_view text, LintCollector& collector) {
  static_assert(kSpecConstantsAccessor.front() == '\n');
  if (text.empty() || text.back() != '\\') return;
  collector.Report<LintId::kAccessorJoined>(InText(text.size() - 1),
                                            kAccessorLine, kAccessorCall);
}

}  // namespace scene_resolution::lint

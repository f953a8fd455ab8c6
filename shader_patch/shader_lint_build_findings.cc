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

std::string LexicallyNormalPath(std::string_view path) {
  constexpr std::string_view kPathSeparators = "/\\";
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
constexpr std::string_view kSeparators = "/\\";

// A binding on the patched buffer's register number and space whose number
// stands at `number`: "register(X6, space4)", X a register class, in either
// case, with any white space between the tokens. Where its keyword begins,
// its end and its class in lower case; `start` is kNotFound when there is
// none. Reads the white space in front of the class letter, and of the '('
// in front of it, which no other number's binding shares.
struct RegisterBinding {
  std::size_t start = kNotFound;
  std::size_t end = 0;
  char register_class = 0;
};
RegisterBinding PatchedBindingAt(std::string_view text, std::size_t number) {
  if (number == 0 || !IsIdentifierByte(text[number - 1])) return {};
  const std::size_t open = SkipSpaceBack(text, number - 1);
  if (open == 0 || text[open - 1] != '(') return {};
  const std::size_t keyword_end = SkipSpaceBack(text, open - 1);
  if (keyword_end < kRegisterKeyword.size()) return {};
  const std::size_t start = keyword_end - kRegisterKeyword.size();
  if (!HoldsIgnoringCase(text, start, kRegisterKeyword) ||
      (start > 0 && IsIdentifierByte(text[start - 1]))) {
    return {};
  }
  std::size_t next = SkipSpace(text, number + 1);
  if (next == text.size() || text[next] != ',') return {};
  next = SkipSpace(text, next + 1);
  if (!HoldsIgnoringCase(text, next, kSpaceKeyword)) return {};
  next += kSpaceKeyword.size();
  if (next == text.size() || text[next] != kPatchedSpaceNumber) return {};
  next = SkipSpace(text, next + 1);
  if (next == text.size() || text[next] != ')') return {};
  return {start, next + 1, LowerCase(text[number - 1])};
}

// The path of the quoted include `name` as the including file's directory
// `directory` (empty, or ending in a separator) resolves it.
std::string ResolvedInclude(std::string_view directory, std::string_view name) {
  const bool absolute =
      (!name.empty() && kSeparators.find(name[0]) != kNotFound) ||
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
    const RegisterBinding binding = PatchedBindingAt(text, number);
    if (binding.start == kNotFound || !code.InCode(binding.start)) continue;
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
  const std::string_view directory =
      path.substr(0, std::min(path.find_last_of(kSeparators) + 1, path.size()));
  // Directives are rare in code; the search starts at each '#'.
  for (std::size_t hash = text.find('#'); hash != kNotFound;
       hash = text.find('#', hash + 1)) {
    // Only white space from the line's start to the '#', and on to the name.
    const std::size_t line_start = SkipLineSpaceBack(text, hash);
    if (line_start > 0 && text[line_start - 1] != '\n') continue;
    const std::size_t directive = SkipLineSpace(text, hash + 1);
    if (IdentifierFrom(text, directive) != kIncludeDirective) continue;
    const std::size_t open =
        SkipLineSpace(text, directive + kIncludeDirective.size());
    if (open == text.size() || text[open] != '"') continue;
    const std::size_t close = FindByteOf(text, "\"\n", open + 1);
    if (close == kNotFound || text[close] != '"') continue;
    if (!code.InCode(hash)) continue;
    const std::string_view name = text.substr(open + 1, close - open - 1);
    if (!noted.insert(name).second) continue;
    if (!copied.empty() &&
        copied.count(LexicallyNormalPath(ResolvedInclude(directory, name)))) {
      continue;
    }
    collector.Report<LintId::kQuotedInclude>(InText(hash));
  }
}

void CheckAccessorJoin(std::string_view text, LintCollector& collector) {
  static_assert(kSpecConstantsAccessor.front() == '\n');
  if (text.empty() || text.back() != '\\') return;
  collector.Report<LintId::kAccessorJoined>(InText(text.size() - 1),
                                            kAccessorLine, kAccessorCall);
}

}  // namespace scene_resolution::lint

// SPDX-License-Identifier: MIT

#include "shader_patch/shader_lint_build_findings.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>

#include "shader_patch/scene_resolution_contract.h"
#include "shader_patch/shader_lint_contract_names.h"
#include "shader_patch/shader_lint_text_scan.h"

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

void CheckQuotedIncludes(std::string_view text, LintCollector& collector) {
  CodeFinder code(text);
  std::unordered_set<std::string_view> noted;
  // Directives are rare in code; the search starts at each '#'.
  for (std::size_t hash = text.find('#'); hash != kNotFound;
       hash = text.find('#', hash + 1)) {
    // Only white space from the line's start to the '#', and on to the name.
    const std::size_t line_start = SkipLineSpaceBack(text, hash);
    if (line_start > 0 && text[line_start - 1] != '\n') continue;
    const std::size_t name = SkipLineSpace(text, hash + 1);
    if (IdentifierFrom(text, name) != kIncludeDirective) continue;
    const std::size_t open =
        SkipLineSpace(text, name + kIncludeDirective.size());
    if (open == text.size() || text[open] != '"') continue;
    const std::size_t close = FindByteOf(text, "\"\n", open + 1);
    if (close == kNotFound || text[close] != '"') continue;
    if (!code.InCode(hash)) continue;
    if (!noted.insert(text.substr(open + 1, close - open - 1)).second) continue;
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

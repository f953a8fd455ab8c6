// SPDX-License-Identifier: MIT

#include "shader_patch/shader_lint.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "shader_patch/scene_resolution_contract.h"
#include "shader_patch/shader_lint_text_scan.h"
#include "shader_patch/shader_patch_scan.h"
#include "shader_patch/shader_patch_transform.h"

namespace scene_resolution {
namespace {

constexpr std::size_t kNotFound = std::string_view::npos;

// Names taken from the contract texts, so that the diagnostics follow them.
constexpr std::string_view Between(std::string_view text,
                                   std::string_view after, char end) {
  const std::size_t start = text.find(after) + after.size();
  return text.substr(start, text.find(end, start) - start);
}
constexpr std::string_view kHelperName =
    Between(kAuditedSamplingHelper, " ", '(');
constexpr std::string_view kPixelScaleName =
    kGuestPixelPosExpression.substr(kGuestPixelPosExpression.rfind(' ') + 1);
constexpr std::string_view kScenePixelScaleName =
    kScenePixelPosExpression.substr(kScenePixelPosExpression.rfind(' ') + 1);
constexpr std::string_view kPixelPosOperand =
    kGuestPixelPosExpression.substr(0, kGuestPixelPosExpression.find(' '));
constexpr std::string_view kPixelPosName =
    kPixelPosOperand.substr(0, kPixelPosOperand.find('.'));
constexpr std::string_view kAccessorName =
    Between(kSpecConstantsAccessor, "uint ", '(');
constexpr std::string_view kAccessorRuntimeName =
    Between(kSpecConstantsAccessor, "return ", ';');
constexpr std::string_view kAccessorLine =
    Between(kSpecConstantsAccessor, "\n", '\n');
constexpr std::size_t kPixelScaleAt =
    kGuestPixelPosExpression.size() - kPixelScaleName.size();
static_assert(kGuestPixelPosExpression.substr(kPixelScaleAt) ==
              kPixelScaleName);
static_assert(!kHelperName.empty() && !kPixelPosName.empty() &&
              !kAccessorName.empty() && !kAccessorRuntimeName.empty());
// The source's first line follows the preamble's line breaks.
constexpr std::size_t kPatchedFirstLine =
    1 +
    static_cast<std::size_t>(std::count(kSceneResolutionPreamble.begin(),
                                        kSceneResolutionPreamble.end(), '\n'));

// The guard symbol that stands first in the preamble, and its place there.
constexpr std::string_view kPreambleGuard = kSceneResolutionBufferName;
constexpr std::size_t kPreambleGuardAt =
    kSceneResolutionPreamble.find(kPreambleGuard);
static_assert(kPreambleGuardAt != kNotFound &&
              kSceneResolutionPreamble.substr(0, kPreambleGuardAt)
                      .find(kSceneSymbolPrefix) == kNotFound);

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The accessor as a call: its name and the empty parameter list.
constexpr std::string_view kAccessorCall =
    Between(kSpecConstantsAccessor, "uint ", ' ');
static_assert(kAccessorCall.substr(0, kAccessorName.size()) == kAccessorName);

// The register that the preamble gives the patched buffer, as a lint reads a
// binding: the register number and the space, with any register class.
constexpr std::string_view kRegisterKeyword = "register";
constexpr char kPatchedRegisterNumber = '6';
constexpr std::string_view kSpaceKeyword = "space";
constexpr char kPatchedSpaceNumber = '4';
static_assert(kSceneResolutionPreamble.find(
                  "cbuffer SrSceneResolution : register(b6, space4)") !=
              kNotFound);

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
constexpr char kBufferRegisterClass = 'b';

constexpr std::string_view kIncludeDirective = "include";

constexpr bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// The line of `text` that holds `at`, without its line feed, as far as a
// diagnostic quotes it; `line_start` is at or in front of the line's start.
// Costs at most the bytes from `line_start` to `at` and an excerpt's length.
std::string_view LineExcerpt(std::string_view text, std::size_t line_start,
                             std::size_t at, std::string& storage) {
  const std::string_view before = text.substr(line_start, at - line_start);
  const std::size_t feed = before.rfind('\n');
  const std::size_t start =
      feed == kNotFound ? line_start : line_start + feed + 1;
  const std::string_view rest = text.substr(start, kMaxLintExcerptBytes + 1);
  return LintExcerpt(rest.substr(0, std::min(rest.find('\n'), rest.size())),
                     storage);
}

void CheckSize(std::string_view source, std::optional<std::uint64_t> file_size,
               LintCollector& collector) {
  if (source.empty()) {
    collector.Report<LintId::kSourceEmpty>(InFile(0));
    return;
  }
  const std::string limit = std::to_string(kMaxShaderSourceBytes);
  // Without the file's size, only the bytes read are known.
  if (file_size && *file_size > kMaxShaderSourceBytes) {
    collector.Report<LintId::kSourceTooLarge>(
        InFile(0), std::to_string(*file_size), limit);
  } else {
    collector.Report<LintId::kStreamTooLarge>(InFile(0), limit);
  }
}

void CheckByteOrderMark(std::string_view source, LintCollector& collector) {
  if (source.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark) {
    collector.Report<LintId::kUtf8ByteOrderMark>(
        InFile(0), std::to_string(kPatchedFirstLine));
  } else if (source.substr(0, 2) == "\xFF\xFE" ||
             source.substr(0, 2) == "\xFE\xFF") {
    collector.Report<LintId::kUtf16ByteOrderMark>(InFile(0));
  }
}

// Every carriage return not followed by a line feed. When a "//" comment
// stands in front of it on its line, or the removal makes one of a '/' on
// either side, and text follows it, that text joins the comment once the
// carriage return is removed.
void CheckLoneCarriageReturns(std::string_view source,
                              LintCollector& collector) {
  LineCommentFinder comments(source);
  // Carriage returns in a row are stepped over one by one, without a search.
  const auto next_return = [source](std::size_t at) {
    return at + 1 < source.size() && source[at + 1] == '\r'
               ? at + 1
               : source.find('\r', at + 1);
  };
  for (std::size_t at = source.find('\r'); at != kNotFound;
       at = next_return(at)) {
    if (at + 1 < source.size() && source[at + 1] == '\n') continue;
    std::size_t comment = comments.CommentBefore(at);
    // "/\r/": the removal makes a "//" of the '/' on either side of this
    // carriage return and of those in a row with it.
    if (comment == kNotFound && at + 1 < source.size() &&
        source[at + 1] == '/') {
      const std::size_t line_start = comments.line_start();
      std::size_t before = at;
      while (before > line_start && source[before - 1] == '\r') --before;
      if (before > line_start && source[before - 1] == '/') {
        comments.CommentStartsAt(before - 1);
        comment = before - 1;
      }
    }
    collector.Report<LintId::kLoneCarriageReturn>(InFile(at));
    if (comment != kNotFound) {
      std::size_t next = at + 1;
      while (next < source.size() &&
             (source[next] == ' ' || source[next] == '\t'))
        ++next;
      if (next < source.size() && source[next] != '\n' &&
          source[next] != '\r') {
        collector.Report<LintId::kJoinedIntoComment>(InFile(comment));
      }
    }
  }
}

// What the patch finds in the text without carriage returns.
struct PatchFindings {
  struct GuardSymbol {
    std::size_t at;
    std::string_view symbol;
  };
  ShaderSourceScan scan;
  std::vector<GuardSymbol> guard_symbols;  // in order of position
  std::vector<std::size_t> expressions;    // the rewritten ones, in order
};

// The patch's own scan, with every occurrence kept.
class PatchFindingsVisitor final : public ShaderSourceVisitor {
 public:
  explicit PatchFindingsVisitor(PatchFindings& found) : found_(found) {}
  void GuardSymbol(std::string_view symbol, std::size_t position) override {
    found_.guard_symbols.push_back({position, symbol});
  }
  void Expression(std::size_t position) override {
    found_.expressions.push_back(position);
  }

 private:
  PatchFindings& found_;
};

PatchFindings ScanForPatch(std::string_view text) {
  PatchFindings found;
  PatchFindingsVisitor visitor(found);
  found.scan = ScanShaderSource(text, visitor);
  return found;
}

void CheckGuardSymbols(const PatchFindings& found, LintCollector& collector) {
  for (const PatchFindings::GuardSymbol& guard : found.guard_symbols) {
    if (guard.symbol == kSceneSymbolPrefix) {
      collector.Report<LintId::kGuardSymbolPrefix>(InText(guard.at),
                                                   guard.symbol);
    } else {
      collector.Report<LintId::kGuardBufferName>(InText(guard.at),
                                                 guard.symbol);
    }
  }
}

// Where kSceneResolutionPreamble begins in `text`, or kNotFound. Each copy
// of it holds a guard symbol at a fixed place, so only those places are
// compared, none twice.
std::size_t PatchedPreambleAt(std::string_view text,
                              const PatchFindings& found) {
  for (const PatchFindings::GuardSymbol& guard : found.guard_symbols) {
    if (guard.symbol != kPreambleGuard || guard.at < kPreambleGuardAt) continue;
    const std::size_t start = guard.at - kPreambleGuardAt;
    if (text.substr(start, kSceneResolutionPreamble.size()) ==
        kSceneResolutionPreamble) {
      return start;
    }
  }
  return kNotFound;
}

// The marker, found, but every time behind a "//" on its line.
void CheckMarkerInComments(std::string_view text, const PatchFindings& found,
                           LintCollector& collector) {
  LineCommentFinder comments(text);
  for (std::size_t at = found.scan.marker; at != kNotFound;
       at = text.find(kEmitterMarker, at + kEmitterMarker.size())) {
    if (comments.CommentBefore(at) == kNotFound) return;
  }
  if (found.scan.marker != kNotFound) {
    collector.Report<LintId::kMarkerInComment>(InText(found.scan.marker),
                                               kEmitterMarker);
  }
}

// Each definition of the helper's function that is not the audited helper,
// compared with it from the start of its line: an error at the first byte
// that differs.
void CheckHelperDefinitions(std::string_view text, LintCollector& collector) {
  DefinitionTest definitions(text);
  std::size_t line_start = 0;
  std::size_t next_line_feed = text.find('\n');
  bool any = false;
  std::string expected_storage;
  std::string found_storage;
  ForEachIdentifier(text, kHelperName, [&](std::size_t at) {
    if (!definitions.DefinedAt(at + kHelperName.size())) return;
    while (next_line_feed < at) {
      line_start = next_line_feed + 1;
      next_line_feed = text.find('\n', line_start);
    }
    any = true;
    const std::string_view candidate =
        text.substr(line_start, kAuditedSamplingHelper.size());
    const std::size_t differs = static_cast<std::size_t>(
        std::mismatch(candidate.begin(), candidate.end(),
                      kAuditedSamplingHelper.begin())
            .first -
        candidate.begin());
    const LintPlace place = InText(line_start + differs);
    if (differs == candidate.size()) {
      collector.Report<LintId::kHelperCutShort>(place, kHelperName);
    } else {
      collector.Report<LintId::kHelperDiffers>(place, kHelperName);
    }
    // The expected line is the one that the differing byte belongs to, or
    // ends: a line feed found where the helper goes on ends the found line.
    collector.Report<LintId::kExpectedLine>(place, [&] {
      return LineExcerpt(kAuditedSamplingHelper, 0, differs, expected_storage);
    });
    collector.Report<LintId::kFoundLine>(place, [&] {
      return LineExcerpt(text, line_start, line_start + differs, found_storage);
    });
  });
  if (!any) collector.Report<LintId::kNoHelper>(InFile(0), kHelperName);
}

void CheckContract(std::string_view text, const PatchFindings& found,
                   LintCollector& collector) {
  const ShaderSourceScan& scan = found.scan;
  if (scan.first_helper == kNotFound) {
    CheckHelperDefinitions(text, collector);
  } else if (scan.second_helper != kNotFound) {
    collector.Report<LintId::kHelperTwice>(InText(scan.second_helper));
    collector.Report<LintId::kHelperFirstPlace>(InText(scan.first_helper));
  }
  if (scan.marker == kNotFound) {
    collector.Report<LintId::kMarkerMissing>(InFile(0), kEmitterMarker);
  }
}

void CheckRewrittenExpressions(std::string_view text,
                               const PatchFindings& found,
                               LintCollector& collector) {
  std::string identifier_storage;
  std::string renamed;
  std::string renamed_storage;
  for (const std::size_t at : found.expressions) {
    const std::size_t end = at + kGuestPixelPosExpression.size();
    if (end < text.size() && IsIdentifierByte(text[end])) {
      const auto identifier = [&] {
        return IdentifierFrom(text, at + kPixelScaleAt);
      };
      collector.Report<LintId::kExpressionIntoIdentifier>(
          InText(at), kGuestPixelPosExpression,
          [&] { return LintExcerpt(identifier(), identifier_storage); },
          [&] {
            renamed.assign(kScenePixelScaleName);
            renamed.append(identifier().substr(kPixelScaleName.size(),
                                               kMaxLintExcerptBytes + 1));
            return LintExcerpt(renamed, renamed_storage);
          });
    }
    if (at > 0 && IsIdentifierByte(text[at - 1])) {
      collector.Report<LintId::kExpressionFromIdentifier>(
          InText(at), kGuestPixelPosExpression, [&] {
            std::size_t start = at;
            while (start > 0 && IsIdentifierByte(text[start - 1])) --start;
            return LintExcerpt(IdentifierFrom(text, start), identifier_storage);
          });
    }
  }
}

// The end of the pixel-position operand ("iPos", "iPos.xy", ...) that starts
// at `at`, or kNotFound.
std::size_t PixelPosOperandEnd(std::string_view text, std::size_t at) {
  if (text.substr(at, kPixelPosName.size()) != kPixelPosName ||
      (at > 0 && IsIdentifierByte(text[at - 1]))) {
    return kNotFound;
  }
  std::size_t end = at + kPixelPosName.size();
  if (end < text.size() && text[end] == '.') {
    const std::string_view components = IdentifierFrom(text, end + 1);
    if (components.empty()) return kNotFound;
    end += 1 + components.size();
  } else if (end < text.size() && IsIdentifierByte(text[end])) {
    return kNotFound;
  }
  return end;
}

// The start of the pixel-position operand that ends at `end`, or kNotFound.
std::size_t PixelPosOperandStart(std::string_view text, std::size_t end) {
  std::size_t at = end;
  while (at > 0 && IsIdentifierByte(text[at - 1])) --at;
  if (at > 0 && text[at - 1] == '.' && at < end) {
    std::size_t name = at - 1;
    while (name > 0 && IsIdentifierByte(text[name - 1])) --name;
    at = name;
  }
  return PixelPosOperandEnd(text, at) == end ? at : kNotFound;
}

// Why the rewrite does not match `form`, a product of the pixel position
// and the guest pixel scale; `swapped` when the scale comes first.
std::string UnmatchedKinds(std::string_view form, bool swapped) {
  std::string kinds;
  const auto kind = [&kinds](std::string_view name) {
    if (!kinds.empty()) kinds += ", ";
    kinds += name;
  };
  if (form.find('\n') != kNotFound) kind("split over lines");
  if (swapped) kind("operands swapped");
  const std::size_t operand = swapped ? form.rfind(kPixelPosName) : 0;
  std::size_t operand_end = operand + kPixelPosName.size();
  while (operand_end < form.size() &&
         (form[operand_end] == '.' || IsIdentifierByte(form[operand_end]))) {
    ++operand_end;
  }
  if (form.substr(operand, operand_end - operand) != kPixelPosOperand)
    kind("other components");
  if (kinds.empty()) kind("other spacing");
  return kinds;
}

// Each product of the pixel position and the guest pixel scale that the
// rewrite leaves alone, and why it does not match. The emitter's declaration
// of the scale is no product and is not reported.
void CheckOtherPixelPosForms(std::string_view text, const PatchFindings& found,
                             LintCollector& collector) {
  std::size_t next_rewritten = 0;
  std::string form_storage;
  ForEachIdentifier(text, kPixelScaleName, [&](std::size_t at) {
    while (next_rewritten < found.expressions.size() &&
           found.expressions[next_rewritten] + kPixelScaleAt < at) {
      ++next_rewritten;
    }
    if (next_rewritten < found.expressions.size() &&
        found.expressions[next_rewritten] + kPixelScaleAt == at) {
      return;
    }
    std::size_t start = kNotFound;
    std::size_t end = kNotFound;
    bool swapped = false;
    // The pixel position in front: "iPos.xy *   g_PixelPosScale".
    std::size_t before = SkipSpaceBack(text, at);
    if (before > 0 && text[before - 1] == '*') {
      before = SkipSpaceBack(text, before - 1);
      start = PixelPosOperandStart(text, before);
      end = at + kPixelScaleName.size();
    }
    // Or behind: "g_PixelPosScale * iPos.xy".
    if (start == kNotFound) {
      std::size_t after = SkipSpace(text, at + kPixelScaleName.size());
      if (after < text.size() && text[after] == '*') {
        after = SkipSpace(text, after + 1);
        end = PixelPosOperandEnd(text, after);
        if (end != kNotFound) {
          start = at;
          swapped = true;
        }
      }
    }
    if (start == kNotFound) return;
    const std::string_view form = text.substr(start, end - start);
    collector.Report<LintId::kUnmatchedProduct>(
        InText(start), [&] { return LintExcerpt(form, form_storage); },
        [&] { return UnmatchedKinds(form, swapped); },
        kGuestPixelPosExpression);
  });
}

void CheckSpecConstants(std::string_view text, LintCollector& collector) {
  bool runtime = false;
  ForEachIdentifier(text, kAccessorRuntimeName,
                    [&runtime](std::size_t) { runtime = true; });
  if (!runtime) {
    collector.Report<LintId::kRuntimeConstantMissing>(
        InFile(0), kAccessorRuntimeName, kAccessorLine);
  }
  DefinitionTest definitions(text);
  ForEachIdentifier(text, kAccessorName, [&](std::size_t at) {
    if (!definitions.DefinedAt(at + kAccessorName.size())) return;
    collector.Report<LintId::kOwnAccessor>(InText(at), kAccessorName,
                                           kAccessorLine);
  });
}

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

// Each resource of the source's own, in code, on the patched buffer's
// register and space: a constant buffer there collides with it everywhere,
// a texture, sampler or UAV on Vulkan, where the register classes share the
// set's bindings.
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

// A final backslash: the accessor that the patch appends begins with a line
// feed, which the backslash joins away.
void CheckAccessorJoin(std::string_view text, LintCollector& collector) {
  static_assert(kSpecConstantsAccessor.front() == '\n');
  if (text.empty() || text.back() != '\\') return;
  collector.Report<LintId::kAccessorJoined>(InText(text.size() - 1),
                                            kAccessorLine, kAccessorCall);
}

// Each header that the source includes in quotes, in code, at its first
// #include: the patched copy is written elsewhere, where the compiler looks
// for the header beside it first.
void CheckQuotedIncludes(std::string_view text, LintCollector& collector) {
  CodeFinder code(text);
  std::unordered_set<std::string_view> noted;
  // Directives are rare in code; the search starts at each '#'.
  for (std::size_t hash = text.find('#'); hash != kNotFound;
       hash = text.find('#', hash + 1)) {
    // Only blanks from the line's start to the '#', and on to the name.
    std::size_t line_start = hash;
    while (line_start > 0 && IsBlank(text[line_start - 1])) --line_start;
    if (line_start > 0 && text[line_start - 1] != '\n') continue;
    std::size_t name = hash + 1;
    while (name < text.size() && IsBlank(text[name])) ++name;
    if (IdentifierFrom(text, name) != kIncludeDirective) continue;
    std::size_t open = name + kIncludeDirective.size();
    while (open < text.size() && IsBlank(text[open])) ++open;
    if (open == text.size() || text[open] != '"') continue;
    const std::size_t close = FindByteOf(text, "\"\n", open + 1);
    if (close == kNotFound || text[close] != '"') continue;
    if (!code.InCode(hash)) continue;
    if (!noted.insert(text.substr(open + 1, close - open - 1)).second) continue;
    collector.Report<LintId::kQuotedInclude>(InText(hash));
  }
}

// The source without its carriage returns, as the patch sees it; a view of
// `source` itself when it has none.
std::string_view Normalise(std::string_view source, std::string& storage) {
  if (source.find('\r') == kNotFound) return source;
  storage.resize(source.size());
  storage.resize(static_cast<std::size_t>(
      std::remove_copy(source.begin(), source.end(), storage.begin(), '\r') -
      storage.begin()));
  return storage;
}

}  // namespace

StructuredShaderLint DiagnoseShaderSource(
    std::string_view path, std::string_view source,
    std::optional<std::uint64_t> file_size) {
  LintCollector collector;
  if (source.empty() || source.size() > kMaxShaderSourceBytes) {
    CheckSize(source, file_size, collector);
    return std::move(collector).Finish(path, source.substr(0, 0));
  }
  std::string storage;
  const std::string_view text = Normalise(source, storage);
  const PatchFindings found = ScanForPatch(text);
  // Everything else about a patched file follows from its being patched.
  if (const std::size_t preamble = PatchedPreambleAt(text, found);
      preamble != kNotFound) {
    collector.Report<LintId::kAlreadyPatched>(InText(preamble));
    return std::move(collector).Finish(path, source);
  }
  CheckByteOrderMark(source, collector);
  CheckGuardSymbols(found, collector);
  CheckContract(text, found, collector);
  CheckMarkerInComments(text, found, collector);
  CheckRewrittenExpressions(text, found, collector);
  CheckOtherPixelPosForms(text, found, collector);
  CheckSpecConstants(text, collector);
  CheckPatchedBufferBindings(text, collector);
  CheckQuotedIncludes(text, collector);
  CheckAccessorJoin(text, collector);
  CheckLoneCarriageReturns(source, collector);
  return std::move(collector).Finish(path, source);
}

RenderedShaderLint LintShaderSource(std::string_view path,
                                    std::string_view source,
                                    std::optional<std::uint64_t> file_size) {
  const StructuredShaderLint result =
      DiagnoseShaderSource(path, source, file_size);
  RenderedShaderLint report;
  report.diagnostics = RenderLintDiagnostics(result.diagnostics);
  report.errors = result.errors;
  report.warnings = result.warnings;
  return report;
}

}  // namespace scene_resolution

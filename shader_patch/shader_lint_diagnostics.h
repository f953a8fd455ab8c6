// SPDX-License-Identifier: MIT

#ifndef SHADER_PATCH_SHADER_LINT_DIAGNOSTICS_H_
#define SHADER_PATCH_SHADER_LINT_DIAGNOSTICS_H_

// The diagnostics of scene_shader_lint: one table row per diagnostic (its id,
// severity, repeat group and message form), the structured diagnostic that
// a check produces, and the renderer that turns a list of them into the
// compiler-style lines the program prints.
//
// A message form is text with placeholders for the diagnostic's arguments:
// "{N}" is argument N as it is, "{N:name}" argument N between single quotes
// and "{N:line}" between double quotes, both with control bytes, bytes above
// 0x7E, the quote and the backslash escaped. The arguments of a form are
// numbered from 0 without a gap; the build checks every form.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace scene_resolution {

enum class LintSeverity : std::uint8_t { kError, kWarning, kNote };

// A note belongs to the error or warning reported before it, unless its row
// has a repeat group: such a note is a finding of its own, which counts
// neither as an error nor as a warning.
enum class LintId : std::uint8_t {
  kSourceEmpty,
  kSourceTooLarge,
  kStreamTooLarge,
  kAlreadyPatched,
  kUtf8ByteOrderMark,
  kUtf16ByteOrderMark,
  kGuardBufferName,
  kGuardSymbolPrefix,
  kHelperDiffers,
  kHelperCutShort,
  kExpectedLine,
  kFoundLine,
  kNoHelper,
  kHelperTwice,
  kHelperFirstPlace,
  kMarkerMissing,
  kMarkerInComment,
  kExpressionIntoIdentifier,
  kExpressionFromIdentifier,
  kUnmatchedProduct,
  kRuntimeConstantMissing,
  kOwnAccessor,
  kPatchedBufferBinding,
  kPatchedVulkanBinding,
  kAccessorJoined,
  kQuotedInclude,
  kLoneCarriageReturn,
  kJoinedIntoComment,
  kNotShown,
  kCannotOpen,
  kCannotRead,
  kFileListTooLarge,
  kTextureKeyword,
};

// The plural noun of a repeat group, as the kNotShown note names it. The
// findings of one group are shown at most kMaxRepeatedFindings times per
// file; rows with the same noun form one group.
inline constexpr std::string_view kRepeatsNever = "";
inline constexpr std::string_view kRepeatsGuardSymbols = "guard symbols";
inline constexpr std::string_view kRepeatsHelperDefinitions =
    "differing definitions of the helper";
inline constexpr std::string_view kRepeatsInsideIdentifiers =
    "rewritten expressions inside identifiers";
inline constexpr std::string_view kRepeatsUnmatchedProducts =
    "products that the rewrite does not match";
inline constexpr std::string_view kRepeatsAccessorDefinitions =
    "definitions of the accessor";
inline constexpr std::string_view kRepeatsPatchedBindings =
    "resources on the patched buffer's binding";
inline constexpr std::string_view kRepeatsQuotedIncludes =
    "headers included in quotes";
inline constexpr std::string_view kRepeatsLoneCarriageReturns =
    "lone carriage returns";
inline constexpr std::size_t kMaxRepeatedFindings = 100;

// Each rule has a code, "SR" and four digits, and a name in kebab case
// (lower-case letters and digits, words joined by single hyphens), by which
// users and tools refer to it. Both are fixed for good: a rule keeps its code
// and its name, and a code or name once given is never given again, not even
// after its rule is removed. A new rule takes the code after
// kLastLintCodeGiven and raises it; the build refuses a code above it, a code
// or name used twice and a malformed one.
inline constexpr int kLastLintCodeGiven = 33;

struct LintRule {
  LintId id;
  std::string_view code;  // "SR0001"
  std::string_view name;  // "source-empty"
  LintSeverity severity;
  std::string_view repeat_group;  // kRepeatsNever or a group's noun
  std::string_view form;
  // When the rule fires, one sentence or more; the lint page's entry says
  // the same, and the SARIF log gives it as the rule's help.
  std::string_view fires;
};

// Rows in the order of LintId.
inline constexpr LintRule kLintRules[] = {
    {LintId::kSourceEmpty, "SR0001", "source-empty", LintSeverity::kError,
     kRepeatsNever, "the source is empty; the patcher refuses an empty shader",
     "on a file of no bytes."},
    {LintId::kSourceTooLarge, "SR0002", "source-too-large",
     LintSeverity::kError, kRepeatsNever,
     "the source is {0} bytes, above the patcher's limit of {1} bytes "
     "(4 MiB)",
     "on a file whose size is known and above 4 MiB."},
    {LintId::kStreamTooLarge, "SR0003", "stream-too-large",
     LintSeverity::kError, kRepeatsNever,
     "the source is more than {0} bytes, above the patcher's limit of {0} "
     "bytes (4 MiB)",
     "on an input of no known size (a pipe, a device) that goes on past 4 "
     "MiB."},
    {LintId::kAlreadyPatched, "SR0004", "already-patched", LintSeverity::kError,
     kRepeatsNever,
     "the file is patched already: here begins the preamble that "
     "scene_shader_patch puts in front of its output, so the patcher refuses "
     "the file; patch the emitter-written source instead",
     "where the file, without its carriage returns, holds the preamble of the "
     "patcher's output; nothing else is said about that file."},
    {LintId::kUtf8ByteOrderMark, "SR0005", "utf8-byte-order-mark",
     LintSeverity::kWarning, kRepeatsNever,
     "UTF-8 byte-order mark; the patch keeps it behind its preamble, on line "
     "{0} of the patched shader, where the compiler takes it for text",
     "on a file that begins with the bytes EF BB BF."},
    {LintId::kUtf16ByteOrderMark, "SR0006", "utf16-byte-order-mark",
     LintSeverity::kWarning, kRepeatsNever,
     "UTF-16 byte-order mark; the patch reads the source as single bytes and "
     "puts its text in front of the mark",
     "on a file that begins with FF FE or FE FF: save the shader as UTF-8 or "
     "ASCII."},
    {LintId::kGuardBufferName, "SR0007", "guard-buffer-name",
     LintSeverity::kError, kRepeatsGuardSymbols,
     "{0:name} is the patcher's constant buffer; the patcher takes a source "
     "that contains it for one patched already",
     "at each `SrSceneResolution`, in code, comments or longer names alike."},
    {LintId::kGuardSymbolPrefix, "SR0008", "guard-symbol-prefix",
     LintSeverity::kError, kRepeatsGuardSymbols,
     "{0:name} begins the names of the patcher's own symbols; the patcher "
     "takes a source that contains it for one patched already",
     "at each `g_SrScene`, in code, comments or longer names alike."},
    {LintId::kHelperDiffers, "SR0009", "helper-differs", LintSeverity::kError,
     kRepeatsHelperDefinitions,
     "this definition of {0:name} is not the audited emitter helper: it "
     "differs here",
     "when the audited helper is missing, at the first differing byte of each "
     "definition of `getGuestTexture2DDimensions`; the two notes after it give "
     "the expected and the found line."},
    {LintId::kHelperCutShort, "SR0010", "helper-cut-short",
     LintSeverity::kError, kRepeatsHelperDefinitions,
     "the source ends inside this definition of {0:name}, before the audited "
     "emitter helper does",
     "when the audited helper is missing and the file ends inside a definition "
     "that agrees with it so far; the notes follow as for `helper-differs`."},
    {LintId::kExpectedLine, "SR0011", "expected-line", LintSeverity::kNote,
     kRepeatsNever, "expected {0:line}",
     "after `helper-differs` or `helper-cut-short`: the line of the audited "
     "helper where the definition differs."},
    {LintId::kFoundLine, "SR0012", "found-line", LintSeverity::kNote,
     kRepeatsNever, "found    {0:line}",
     "after `expected-line`: the definition's own line, control bytes "
     "escaped."},
    {LintId::kNoHelper, "SR0013", "helper-missing", LintSeverity::kError,
     kRepeatsNever,
     "no sampling helper: the source does not define {0:name} as the emitter "
     "writes it, and the patcher needs it exactly once",
     "when the audited helper is missing and the file has no definition of "
     "`getGuestTexture2DDimensions` at all."},
    {LintId::kHelperTwice, "SR0014", "helper-twice", LintSeverity::kError,
     kRepeatsNever,
     "the audited sampling helper stands here a second time; the patcher "
     "needs it exactly once",
     "at the second copy of the audited helper."},
    {LintId::kHelperFirstPlace, "SR0015", "helper-first-place",
     LintSeverity::kNote, kRepeatsNever, "its first place is here",
     "after `helper-twice`, at the first copy."},
    {LintId::kMarkerMissing, "SR0016", "marker-missing", LintSeverity::kError,
     kRepeatsNever,
     "the emitter marker {0:name} is missing; the patcher takes only sources "
     "that contain it",
     "when `#define ZEMRA_RECOMP` stands nowhere in the file."},
    {LintId::kMarkerInComment, "SR0017", "marker-in-comment",
     LintSeverity::kWarning, kRepeatsNever,
     "the emitter marker {0:name} stands only inside '//' comments; the "
     "patcher, blind to comments, takes the source all the same, but the "
     "compiler does not see the definition",
     "when every `#define ZEMRA_RECOMP` of the file stands behind a `//` on "
     "its line."},
    {LintId::kExpressionIntoIdentifier, "SR0018", "expression-into-identifier",
     LintSeverity::kWarning, kRepeatsInsideIdentifiers,
     "{0:name} continues into the identifier {1:name}; the patch rewrites it "
     "all the same, into {2:name}",
     "where `iPos.xy * g_PixelPosScale` runs on into a longer name, which the "
     "rewrite renames."},
    {LintId::kExpressionFromIdentifier, "SR0019", "expression-from-identifier",
     LintSeverity::kWarning, kRepeatsInsideIdentifiers,
     "{0:name} begins inside the identifier {1:name}; the patch rewrites it "
     "all the same",
     "where `iPos.xy * g_PixelPosScale` begins inside a longer name "
     "(`myiPos.xy * g_PixelPosScale`)."},
    {LintId::kUnmatchedProduct, "SR0020", "unmatched-product",
     LintSeverity::kWarning, kRepeatsUnmatchedProducts,
     "{0:name} ({1}) is not rewritten: the patch rewrites {2:name} only as "
     "written so, and this keeps the guest pixel scale",
     "at any other product of `iPos` and `g_PixelPosScale` (other spacing or "
     "components, the operands swapped, split over lines); the emitter's "
     "declaration of `g_PixelPosScale` is no finding."},
    {LintId::kRuntimeConstantMissing, "SR0021", "runtime-constant-missing",
     LintSeverity::kWarning, kRepeatsNever,
     "the source does not name {0:name}; the accessor that the patch "
     "appends, {1:name}, does not compile without it",
     "when `g_SpecConstantsRuntime` stands nowhere in the file."},
    {LintId::kOwnAccessor, "SR0022", "own-accessor", LintSeverity::kWarning,
     kRepeatsAccessorDefinitions,
     "this defines {0:name}; the patch appends a definition of its own, "
     "{1:name}, so the patched shader defines it twice",
     "at each body of `g_SpecConstants()` in the file (a declaration is "
     "fine)."},
    {LintId::kPatchedBufferBinding, "SR0023", "patched-buffer-binding",
     LintSeverity::kWarning, kRepeatsPatchedBindings,
     "{0:name} is where the patch declares {1:name}, so the two collide in "
     "every API",
     "at the `register` keyword of each `register(b6, space4)` in code (not in "
     "a comment or a string), with any white space or comments between its "
     "tokens and letters in either case: the patch declares "
     "`SrSceneResolution` there."},
    {LintId::kPatchedVulkanBinding, "SR0024", "vulkan-binding",
     LintSeverity::kWarning, kRepeatsPatchedBindings,
     "{0:name} lands on Vulkan set 4, binding 6, where the patch declares "
     "{1:name}, unless the compiler shifts the bindings of {2} registers "
     "(glslang {3}, DXC {4})",
     "as `patched-buffer-binding` does, for `register(t6, space4)`, "
     "`register(s6, space4)` and `register(u6, space4)`, which Vulkan "
     "compilers put on the patched buffer's set 4, binding 6 unless told to "
     "shift that register class; it names the option for the class (glslang "
     "`--stb`, `--ssb`, `--suavb`; DXC `-fvk-t-shift`, `-fvk-s-shift`, "
     "`-fvk-u-shift`)."},
    {LintId::kAccessorJoined, "SR0025", "accessor-joined",
     LintSeverity::kWarning, kRepeatsNever,
     "the source ends in a backslash, which joins the line that the patch "
     "appends, {0:name}, onto this one, so {1:name} is lost",
     "at the last byte of a source that, without its carriage returns, ends in "
     "a backslash: the accessor the patch appends begins with a line feed, "
     "which the backslash splices onto this line. A backslash followed by a "
     "line feed gets nothing."},
    {LintId::kQuotedInclude, "SR0026", "quoted-include", LintSeverity::kNote,
     kRepeatsQuotedIncludes,
     "a patched copy resolves this include beside itself: give the header to "
     "INCLUDES or an include path to the compiler",
     "at the `#` of the first quoted `#include` of each header in code, once "
     "per header and file, comments around the `#` read as white space; an "
     "angled include gets nothing, nor one of a header named by "
     "`--copied-header`. A note of its own: it fails the run only under "
     "`-Werror=quoted-include`, never under `--warnings-as-errors`. The CMake "
     "function's `INCLUDES` copies the header beside the patched shader."},
    {LintId::kLoneCarriageReturn, "SR0027", "lone-carriage-return",
     LintSeverity::kWarning, kRepeatsLoneCarriageReturns,
     "lone carriage return; the patch removes it and joins the text on both "
     "sides into one line",
     "at each carriage return not followed by a line feed."},
    {LintId::kJoinedIntoComment, "SR0028", "joined-into-comment",
     LintSeverity::kNote, kRepeatsNever,
     "the text behind it then belongs to this '//' comment",
     "after `lone-carriage-return` when the join puts code into a `//` "
     "comment, one in front of it or one the removal makes (`1.0 /\\r/ 2.0`)."},
    {LintId::kNotShown, "SR0029", "not-shown", LintSeverity::kNote,
     kRepeatsNever, "{0} more {1} from here on are not shown",
     "after the last finding of a repeat group that a file shows, when more "
     "follow."},
    {LintId::kCannotOpen, "SR0030", "cannot-open", LintSeverity::kError,
     kRepeatsNever, "cannot open the file: {0}",
     "on a FILE that cannot be opened, with the system's reason."},
    {LintId::kCannotRead, "SR0031", "cannot-read", LintSeverity::kError,
     kRepeatsNever, "cannot read the file: {0}",
     "on a FILE that opens but cannot be read (a directory, say), with the "
     "system's reason."},
    {LintId::kFileListTooLarge, "SR0032", "file-list-too-large",
     LintSeverity::kError, kRepeatsNever,
     "the file list is larger than {0} MiB",
     "on an `@LIST` above the limit; the files it names are not linted."},
    {LintId::kTextureKeyword, "SR0033", "texture-keyword",
     LintSeverity::kWarning, kRepeatsNever,
     "the audited helper's parameter {0:name} is a keyword to the compiler, "
     "which rejects the helper as written, before and after the patch, "
     "unless a {1:name} in front of it gives the parameter another name",
     "at the audited helper when no `#define texture` stands in code in "
     "front of it: HLSL compilers take `texture` for a keyword, so the "
     "helper's parameter list does not compile; the emitter writes the "
     "`#define` (`#define texture emitterTexture`)."},
};

constexpr const LintRule& LintRuleFor(LintId id) {
  return kLintRules[static_cast<std::size_t>(id)];
}

// The number of arguments that `form` takes, or -1 when a placeholder is
// malformed or the numbers leave a gap.
constexpr int LintFormArgCount(std::string_view form) {
  bool used[10] = {};
  int count = 0;
  for (std::size_t at = form.find('{'); at != std::string_view::npos;
       at = form.find('{', at + 1)) {
    const std::size_t end = form.find('}', at);
    if (end == std::string_view::npos || end < at + 2) return -1;
    const char digit = form[at + 1];
    const std::string_view style = form.substr(at + 2, end - at - 2);
    if (digit < '0' || digit > '9' ||
        (style != "" && style != ":name" && style != ":line")) {
      return -1;
    }
    const int index = digit - '0';
    used[index] = true;
    if (index >= count) count = index + 1;
  }
  for (int index = 0; index < count; ++index) {
    if (!used[index]) return -1;
  }
  return count;
}

// The number of a code "SR" followed by four digits, or -1 for another text.
constexpr int LintCodeNumber(std::string_view code) {
  if (code.size() != 6 || code.substr(0, 2) != "SR") return -1;
  int number = 0;
  for (const char c : code.substr(2)) {
    if (c < '0' || c > '9') return -1;
    number = number * 10 + (c - '0');
  }
  return number;
}

// Whether `name` is kebab case: words of lower-case letters and digits, each
// beginning with a letter, joined by single hyphens; and not a word "no"
// first, which -Wno-NAME would read as the switch of another name.
constexpr bool IsLintRuleName(std::string_view name) {
  if (name == "no" || name.starts_with("no-")) return false;
  bool word_start = true;
  for (const char c : name) {
    const bool letter = c >= 'a' && c <= 'z';
    const bool digit = c >= '0' && c <= '9';
    if (c == '-') {
      if (word_start) return false;
      word_start = true;
    } else if (letter || (digit && !word_start)) {
      word_start = false;
    } else {
      return false;
    }
  }
  return !word_start;
}

constexpr bool LintRulesAreWellFormed() {
  std::size_t row = 0;
  for (const LintRule& rule : kLintRules) {
    if (static_cast<std::size_t>(rule.id) != row++) return false;
    if (LintFormArgCount(rule.form) < 0) return false;
  }
  return true;
}
static_assert(LintRulesAreWellFormed(),
              "kLintRules: rows out of LintId order, or a malformed form");

constexpr bool LintCodesAndNamesAreWellFormed() {
  for (const LintRule& rule : kLintRules) {
    const int number = LintCodeNumber(rule.code);
    if (number < 1 || number > kLastLintCodeGiven) return false;
    if (!IsLintRuleName(rule.name) || rule.fires.empty()) return false;
    for (const LintRule& other : kLintRules) {
      if (&other == &rule) break;
      if (other.code == rule.code || other.name == rule.name) return false;
    }
  }
  return true;
}
static_assert(LintCodesAndNamesAreWellFormed(),
              "kLintRules: a code not SR0001 to SR<kLastLintCodeGiven>, a "
              "name not in kebab case or beginning with \"no-\", a code or "
              "name used twice, or no "
              "word on when a rule fires");

// A byte of the file as given: its offset, and its line and column counted
// from 1. LINE is 1 plus the number of line feeds in front of the byte,
// COLUMN 1 plus the number of bytes between the last of them and the byte.
struct SourceLocation {
  std::size_t offset = 0;
  std::size_t line = 1;
  std::size_t column = 1;

  friend bool operator==(const SourceLocation&,
                         const SourceLocation&) = default;
};

struct LintDiagnostic {
  std::string file;  // the path, as given
  SourceLocation at;
  LintSeverity severity;  // that of the rule of `id`
  LintId id;
  std::vector<std::string> args;  // as many as the rule's form takes
  // A note that belongs to the error or warning before it in its list;
  // false for every other diagnostic, a note of its own among them.
  bool attached = false;
};

// "error", "warning" or "note".
std::string_view LintSeverityText(LintSeverity severity);

// AppendLintMessage()
//
// Appends the rule's form with the diagnostic's arguments put in, quoted
// and escaped as the form's placeholders say. A missing argument renders as
// nothing. The message holds no line feed; it holds bytes above 0x7E only
// where an unquoted argument does.
void AppendLintMessage(const LintDiagnostic& diagnostic, std::string& out);

// RenderLintDiagnostic()
//
// Appends "FILE:LINE:COLUMN: SEVERITY: MESSAGE\n" to `out`, SEVERITY being
// LintSeverityText() and MESSAGE that of AppendLintMessage(): the gnu
// format, the lint's default.
void RenderLintDiagnostic(const LintDiagnostic& diagnostic, std::string& out);

// RenderLintDiagnostics()
//
// The lines of every diagnostic, in the order given.
std::string RenderLintDiagnostics(
    const std::vector<LintDiagnostic>& diagnostics);

}  // namespace scene_resolution

#endif  // SHADER_PATCH_SHADER_LINT_DIAGNOSTICS_H_

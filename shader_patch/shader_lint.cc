#include "shader_patch/shader_lint.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shader_patch/scene_resolution_contract.h"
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

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
// The longest piece of a source line quoted in a diagnostic.
constexpr std::size_t kMaxQuotedBytes = 160;

bool IsIdentifierByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9') || c == '_';
}

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f';
}

// `text` quoted between `quote` characters, control bytes, bytes above 0x7E,
// the quote and the backslash escaped, at most kMaxQuotedBytes of it.
std::string Quote(std::string_view text, char quote) {
  const bool cut = text.size() > kMaxQuotedBytes;
  if (cut) text = text.substr(0, kMaxQuotedBytes);
  std::string quoted(1, quote);
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == quote || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (c == '\t') {
      quoted += "\\t";
    } else if (c == '\n') {
      quoted += "\\n";
    } else if (c == '\r') {
      quoted += "\\r";
    } else if (byte < 0x20 || byte > 0x7E) {
      constexpr char kHex[] = "0123456789ABCDEF";
      quoted += "\\x";
      quoted += kHex[byte >> 4];
      quoted += kHex[byte & 15];
    } else {
      quoted += c;
    }
  }
  if (cut) quoted += "...";
  quoted += quote;
  return quoted;
}

std::string Name(std::string_view name) { return Quote(name, '\''); }

enum class Severity { kError, kWarning, kNote };

struct Message {
  std::size_t
      offset;  // in the normalised text until mapped, then in the file as given
  Severity severity;
  std::string text;
  std::size_t line = 0;
  std::size_t column = 0;
};

// Findings that can repeat without bound. Each kind is shown at most
// kMaxRepeated times per file; a note tells how many more there are.
enum class Repeated {
  kNone,
  kGuardSymbol,
  kHelperDefinition,
  kInsideIdentifier,
  kOtherForm,
  kAccessorDefinition,
  kLoneCarriageReturn,
};
constexpr std::size_t kRepeatedKinds = 7;
constexpr std::string_view kRepeatedNames[kRepeatedKinds] = {
    "",
    "guard symbols",
    "differing definitions of the helper",
    "rewritten expressions inside identifiers",
    "products that the rewrite does not match",
    "definitions of the accessor",
    "lone carriage returns",
};
constexpr std::size_t kMaxRepeated = 100;

// Diagnostics in groups: an error or warning and its notes.
class Findings {
 public:
  // Starts a group at an offset of the file as given, or of the text without
  // carriage returns.
  void Add(Severity severity, std::size_t offset, std::string text) {
    Start(severity, offset, false, Repeated::kNone)->assign(std::move(text));
  }
  void AddNormalised(Severity severity, std::size_t offset, std::string text) {
    Start(severity, offset, true, Repeated::kNone)->assign(std::move(text));
  }
  // The same for a finding of a kind that repeats: `text()` makes its text,
  // and is not called when the finding is not shown.
  template <typename Text>
  void Add(Severity severity, std::size_t offset, Repeated kind, Text text) {
    if (std::string* shown = Start(severity, offset, false, kind))
      *shown = text();
  }
  template <typename Text>
  void AddNormalised(Severity severity, std::size_t offset, Repeated kind,
                     Text text) {
    if (std::string* shown = Start(severity, offset, true, kind))
      *shown = text();
  }
  // Adds a note to the last group; dropped with a group that is not shown.
  void Note(std::size_t offset, std::string text) {
    if (dropping_) return;
    groups_.back().messages.push_back(
        {offset, Severity::kNote, std::move(text)});
  }
  void NoteNormalised(std::size_t offset, std::string text) {
    if (dropping_) return;
    Note(offset, std::move(text));
    normalised_.push_back(
        {groups_.size() - 1, groups_.back().messages.size() - 1});
  }

  std::size_t errors() const { return errors_; }
  std::size_t warnings() const { return warnings_; }

  // Writes every group, ordered by the position of its first message, the
  // order of adding breaking ties.
  std::string Render(std::string_view path, std::string_view source) {
    for (std::size_t kind = 1; kind < kRepeatedKinds; ++kind) {
      const Unshown& unshown = unshown_[kind];
      if (unshown.count == 0) continue;
      groups_.push_back({{{unshown.offset, Severity::kNote,
                           std::to_string(unshown.count) + " more " +
                               std::string(kRepeatedNames[kind]) +
                               " from here on are not shown"}}});
      if (unshown.normalised) normalised_.push_back({groups_.size() - 1, 0});
    }
    MapNormalisedOffsets(source);
    Locate(source);
    std::stable_sort(
        groups_.begin(), groups_.end(), [](const Group& a, const Group& b) {
          return a.messages.front().offset < b.messages.front().offset;
        });
    std::string out;
    for (const Group& group : groups_) {
      for (const Message& message : group.messages) {
        out.append(path);
        out += ':';
        out += std::to_string(message.line);
        out += ':';
        out += std::to_string(message.column);
        out += message.severity == Severity::kError     ? ": error: "
               : message.severity == Severity::kWarning ? ": warning: "
                                                        : ": note: ";
        out += message.text;
        out += '\n';
      }
    }
    return out;
  }

 private:
  struct Group {
    std::vector<Message> messages;
  };
  struct Ref {
    std::size_t group;
    std::size_t message;
  };

  struct Unshown {
    std::size_t count = 0;
    std::size_t offset = 0;  // of the first one
    bool normalised = false;
  };

  // Counts a finding and returns where its text goes, or nullptr when it is
  // not shown.
  std::string* Start(Severity severity, std::size_t offset, bool normalised,
                     Repeated kind) {
    (severity == Severity::kError ? errors_ : warnings_) += 1;
    dropping_ = false;
    if (kind != Repeated::kNone) {
      const auto index = static_cast<std::size_t>(kind);
      if (shown_[index] == kMaxRepeated) {
        Unshown& unshown = unshown_[index];
        if (unshown.count++ == 0) {
          unshown.offset = offset;
          unshown.normalised = normalised;
        }
        dropping_ = true;
        return nullptr;
      }
      ++shown_[index];
    }
    groups_.push_back({{{offset, severity, std::string()}}});
    if (normalised) normalised_.push_back({groups_.size() - 1, 0});
    return &groups_.back().messages.back().text;
  }

  Message& At(const Ref& ref) {
    return groups_[ref.group].messages[ref.message];
  }

  // An offset q of the text without carriage returns lies at q + c in the
  // file, c being the number of carriage returns whose normalised position
  // (their offset minus the carriage returns in front) is at most q. Offsets
  // are mapped in increasing order with one forward pass over the file.
  void MapNormalisedOffsets(std::string_view source) {
    std::stable_sort(normalised_.begin(), normalised_.end(),
                     [this](const Ref& a, const Ref& b) {
                       return At(a).offset < At(b).offset;
                     });
    std::size_t returns = 0;
    std::size_t next = source.find('\r');
    for (const Ref& ref : normalised_) {
      std::size_t& offset = At(ref).offset;
      while (next != kNotFound && next - returns <= offset) {
        ++returns;
        next = source.find('\r', next + 1);
      }
      offset += returns;
    }
  }

  // Lines and columns, in one forward pass over the file.
  void Locate(std::string_view source) {
    std::vector<Message*> messages;
    for (Group& group : groups_) {
      for (Message& message : group.messages) messages.push_back(&message);
    }
    std::stable_sort(messages.begin(), messages.end(),
                     [](const Message* a, const Message* b) {
                       return a->offset < b->offset;
                     });
    std::size_t line = 1;
    std::size_t line_start = 0;
    std::size_t counted = 0;  // line feeds in front of it are counted
    for (Message* message : messages) {
      const std::size_t offset = std::min(message->offset, source.size());
      while (counted < offset) {
        const void* hit =
            std::memchr(source.data() + counted, '\n', offset - counted);
        if (hit == nullptr) {
          counted = offset;
          break;
        }
        counted = static_cast<std::size_t>(static_cast<const char*>(hit) -
                                           source.data()) +
                  1;
        ++line;
        line_start = counted;
      }
      message->line = line;
      message->column = offset - line_start + 1;
    }
  }

  std::vector<Group> groups_;
  std::vector<Ref> normalised_;
  std::size_t shown_[kRepeatedKinds] = {};
  Unshown unshown_[kRepeatedKinds] = {};
  bool dropping_ = false;
  std::size_t errors_ = 0;
  std::size_t warnings_ = 0;
};

// Calls `visit(at)` for every occurrence of `name` in `text` that is a whole
// identifier, left to right.
template <typename Visit>
void ForEachIdentifier(std::string_view text, std::string_view name,
                       Visit visit) {
  for (std::size_t at = text.find(name); at != kNotFound;
       at = text.find(name, at + 1)) {
    const std::size_t end = at + name.size();
    if ((at == 0 || !IsIdentifierByte(text[at - 1])) &&
        (end == text.size() || !IsIdentifierByte(text[end]))) {
      visit(at);
    }
  }
}

// Tells whether a function name is defined there: followed by a parameter
// list and then, past white space, an opening brace. Asked left to right, it
// remembers the last closing parenthesis found and what follows it, so that
// its cost over a text stays linear however many names it is asked about.
class DefinitionTest {
 public:
  explicit DefinitionTest(std::string_view text) : text_(text) {}

  bool DefinedAt(std::size_t name_end) {
    std::size_t at = SkipSpace(name_end);
    if (at == text_.size() || text_[at] != '(') return false;
    if (close_ == kNotFound || close_ < at) {
      close_ = text_.find(')', at);
      if (close_ == kNotFound) return false;
      const std::size_t next = SkipSpace(close_ + 1);
      brace_follows_ = next < text_.size() && text_[next] == '{';
    }
    return brace_follows_;
  }

 private:
  std::size_t SkipSpace(std::size_t at) const {
    while (at < text_.size() && IsSpace(text_[at])) ++at;
    return at;
  }

  std::string_view text_;
  std::size_t close_ = kNotFound;
  bool brace_follows_ = false;
};

// The line of `text` that holds `at`, without its line feed.
std::string_view LineAround(std::string_view text, std::size_t at) {
  const std::size_t before = at == 0 ? kNotFound : text.rfind('\n', at - 1);
  const std::size_t start = before == kNotFound ? 0 : before + 1;
  const std::size_t end = std::min(text.find('\n', at), text.size());
  return text.substr(start, end - start);
}

void CheckSize(std::string_view source, std::optional<std::uint64_t> file_size,
               Findings& findings) {
  if (source.empty()) {
    findings.Add(Severity::kError, 0,
                 "the source is empty; the patcher refuses an empty shader");
    return;
  }
  // Without the file's size, only the bytes read are known.
  const std::string size =
      file_size && *file_size > kMaxShaderSourceBytes
          ? std::to_string(*file_size)
          : "more than " + std::to_string(kMaxShaderSourceBytes);
  findings.Add(Severity::kError, 0,
               "the source is " + size +
                   " bytes, above the patcher's limit of " +
                   std::to_string(kMaxShaderSourceBytes) + " bytes (4 MiB)");
}

void CheckByteOrderMark(std::string_view source, Findings& findings) {
  if (source.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark) {
    findings.Add(
        Severity::kWarning, 0,
        "UTF-8 byte-order mark; the patch keeps it behind its preamble, on "
        "line " +
            std::to_string(kPatchedFirstLine) +
            " of the patched shader, where the compiler takes it for text");
  } else if (source.substr(0, 2) == "\xFF\xFE" ||
             source.substr(0, 2) == "\xFE\xFF") {
    findings.Add(Severity::kWarning, 0,
                 "UTF-16 byte-order mark; the patch reads the source as "
                 "single bytes and puts its text in front of the mark");
  }
}

// Every carriage return not followed by a line feed. When a "//" comment
// stands in front of it on its line and text follows it, that text joins the
// comment once the carriage return is removed.
void CheckLoneCarriageReturns(std::string_view source, Findings& findings) {
  std::size_t next_line_feed = source.find('\n');
  std::size_t comment = kNotFound;  // the first "//" of the line, once found
  std::size_t searched = 0;  // the line holds no "//" starting in front of this
  // Carriage returns in a row are stepped over one by one, without a search.
  const auto next_return = [source](std::size_t at) {
    return at + 1 < source.size() && source[at + 1] == '\r'
               ? at + 1
               : source.find('\r', at + 1);
  };
  for (std::size_t at = source.find('\r'); at != kNotFound;
       at = next_return(at)) {
    if (at + 1 < source.size() && source[at + 1] == '\n') continue;
    while (next_line_feed < at) {
      searched = next_line_feed + 1;
      comment = kNotFound;
      next_line_feed = source.find('\n', searched);
    }
    if (comment == kNotFound && searched < at) {
      comment = source.substr(0, at).find("//", searched);
      searched = at;
    }
    findings.Add(Severity::kWarning, at, Repeated::kLoneCarriageReturn, [] {
      return std::string(
          "lone carriage return; the patch removes it and joins the text on "
          "both sides into one line");
    });
    if (comment != kNotFound) {
      std::size_t next = at + 1;
      while (next < source.size() &&
             (source[next] == ' ' || source[next] == '\t'))
        ++next;
      if (next < source.size() && source[next] != '\n' &&
          source[next] != '\r') {
        findings.Note(comment,
                      "the text behind it then belongs to this '//' comment");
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

void CheckGuardSymbols(std::string_view text, const PatchFindings& found,
                       Findings& findings) {
  for (const PatchFindings::GuardSymbol& guard : found.guard_symbols) {
    findings.AddNormalised(
        Severity::kError, guard.at, Repeated::kGuardSymbol, [&guard] {
          return Name(guard.symbol) +
                 (guard.symbol == kSceneSymbolPrefix
                      ? " begins the names of the patcher's own symbols"
                      : " is the patcher's constant buffer") +
                 "; the patcher takes a source that contains it for one "
                 "patched already";
        });
    if (&guard == &found.guard_symbols.front() &&
        text.substr(0, kSceneResolutionPreamble.size()) ==
            kSceneResolutionPreamble) {
      findings.NoteNormalised(
          0,
          "the file begins with the patcher's preamble: it is the output "
          "of scene_shader_patch, not an emitter-written source");
    }
  }
}

// Each definition of the helper's function that is not the audited helper,
// compared with it from the start of its line: an error at the first byte
// that differs.
void CheckHelperDefinitions(std::string_view text, Findings& findings) {
  DefinitionTest definitions(text);
  std::size_t line_start = 0;
  std::size_t next_line_feed = text.find('\n');
  bool any = false;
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
    findings.AddNormalised(
        Severity::kError, line_start + differs, Repeated::kHelperDefinition,
        [&] {
          return differs == candidate.size()
                     ? "the source ends inside this definition of " +
                           Name(kHelperName) +
                           ", before the audited emitter helper does"
                     : "this definition of " + Name(kHelperName) +
                           " is not the audited emitter helper: it differs "
                           "here";
        });
    // The expected line is the one that the differing byte belongs to, or
    // ends: a line feed found where the helper goes on ends the found line.
    findings.NoteNormalised(
        line_start + differs,
        "expected " + Quote(LineAround(kAuditedSamplingHelper, differs), '"'));
    findings.NoteNormalised(
        line_start + differs,
        "found    " + Quote(LineAround(text, line_start + differs), '"'));
  });
  if (!any) {
    findings.Add(
        Severity::kError, 0,
        "no sampling helper: the source does not define " + Name(kHelperName) +
            " as the emitter writes it, and the patcher needs it exactly once");
  }
}

void CheckContract(std::string_view text, const PatchFindings& found,
                   Findings& findings) {
  const ShaderSourceScan& scan = found.scan;
  if (scan.first_helper == kNotFound) {
    CheckHelperDefinitions(text, findings);
  } else if (scan.second_helper != kNotFound) {
    findings.AddNormalised(
        Severity::kError, scan.second_helper,
        "the audited sampling helper stands here a second time; the patcher "
        "needs it exactly once");
    findings.NoteNormalised(scan.first_helper, "its first place is here");
  }
  if (scan.marker == kNotFound) {
    findings.Add(
        Severity::kError, 0,
        "the emitter marker " + Name(kEmitterMarker) +
            " is missing; the patcher takes only sources that contain it");
  }
}

// The identifier that holds text[at], or the piece of it that starts there.
std::string_view IdentifierFrom(std::string_view text, std::size_t at) {
  std::size_t end = at;
  while (end < text.size() && IsIdentifierByte(text[end])) ++end;
  return text.substr(at, end - at);
}

void CheckRewrittenExpressions(std::string_view text,
                               const PatchFindings& found, Findings& findings) {
  for (const std::size_t at : found.expressions) {
    const std::size_t end = at + kGuestPixelPosExpression.size();
    if (end < text.size() && IsIdentifierByte(text[end])) {
      findings.AddNormalised(
          Severity::kWarning, at, Repeated::kInsideIdentifier, [&] {
            const std::string_view identifier =
                IdentifierFrom(text, at + kPixelScaleAt);
            return Name(kGuestPixelPosExpression) +
                   " continues into the identifier " + Name(identifier) +
                   "; the patch rewrites it all the same, into " +
                   Name(std::string(kScenePixelScaleName) +
                        std::string(identifier.substr(kPixelScaleName.size())));
          });
    }
    if (at > 0 && IsIdentifierByte(text[at - 1])) {
      findings.AddNormalised(
          Severity::kWarning, at, Repeated::kInsideIdentifier, [&] {
            std::size_t start = at;
            while (start > 0 && IsIdentifierByte(text[start - 1])) --start;
            return Name(kGuestPixelPosExpression) +
                   " begins inside the identifier " +
                   Name(IdentifierFrom(text, start)) +
                   "; the patch rewrites it all the same";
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

// Each product of the pixel position and the guest pixel scale that the
// rewrite leaves alone, and why it does not match. The emitter's declaration
// of the scale is no product and is not reported.
void CheckOtherPixelPosForms(std::string_view text, const PatchFindings& found,
                             Findings& findings) {
  std::size_t next_rewritten = 0;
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
    std::size_t before = at;
    while (before > 0 && IsSpace(text[before - 1])) --before;
    if (before > 0 && text[before - 1] == '*') {
      --before;
      while (before > 0 && IsSpace(text[before - 1])) --before;
      start = PixelPosOperandStart(text, before);
      end = at + kPixelScaleName.size();
    }
    // Or behind: "g_PixelPosScale * iPos.xy".
    if (start == kNotFound) {
      std::size_t after = at + kPixelScaleName.size();
      while (after < text.size() && IsSpace(text[after])) ++after;
      if (after < text.size() && text[after] == '*') {
        ++after;
        while (after < text.size() && IsSpace(text[after])) ++after;
        end = PixelPosOperandEnd(text, after);
        if (end != kNotFound) {
          start = at;
          swapped = true;
        }
      }
    }
    if (start == kNotFound) return;
    const std::string_view form = text.substr(start, end - start);
    findings.AddNormalised(
        Severity::kWarning, start, Repeated::kOtherForm, [&] {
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
                 (form[operand_end] == '.' ||
                  IsIdentifierByte(form[operand_end]))) {
            ++operand_end;
          }
          if (form.substr(operand, operand_end - operand) != kPixelPosOperand)
            kind("other components");
          if (kinds.empty()) kind("other spacing");
          return Name(form) + " (" + kinds +
                 ") is not rewritten: the patch rewrites " +
                 Name(kGuestPixelPosExpression) +
                 " only as written so, and this keeps the guest pixel scale";
        });
  });
}

void CheckSpecConstants(std::string_view text, Findings& findings) {
  bool runtime = false;
  ForEachIdentifier(text, kAccessorRuntimeName,
                    [&runtime](std::size_t) { runtime = true; });
  if (!runtime) {
    findings.Add(Severity::kWarning, 0,
                 "the source does not name " + Name(kAccessorRuntimeName) +
                     "; the accessor that the patch appends, " +
                     Name(kAccessorLine) + ", does not compile without it");
  }
  DefinitionTest definitions(text);
  ForEachIdentifier(text, kAccessorName, [&](std::size_t at) {
    if (!definitions.DefinedAt(at + kAccessorName.size())) return;
    findings.AddNormalised(
        Severity::kWarning, at, Repeated::kAccessorDefinition, [] {
          return "this defines " + Name(kAccessorName) +
                 "; the patch appends a definition of its own, " +
                 Name(kAccessorLine) +
                 ", so the patched shader defines it twice";
        });
  });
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

ShaderLintReport LintShaderSource(std::string_view path,
                                  std::string_view source,
                                  std::optional<std::uint64_t> file_size) {
  Findings findings;
  if (source.empty() || source.size() > kMaxShaderSourceBytes) {
    CheckSize(source, file_size, findings);
    source = source.substr(0, 0);
  } else {
    std::string storage;
    const std::string_view text = Normalise(source, storage);
    const PatchFindings found = ScanForPatch(text);
    CheckByteOrderMark(source, findings);
    CheckGuardSymbols(text, found, findings);
    CheckContract(text, found, findings);
    CheckRewrittenExpressions(text, found, findings);
    CheckOtherPixelPosForms(text, found, findings);
    CheckSpecConstants(text, findings);
    CheckLoneCarriageReturns(source, findings);
  }
  ShaderLintReport report;
  report.errors = findings.errors();
  report.warnings = findings.warnings();
  report.diagnostics = findings.Render(path, source);
  return report;
}

std::vector<std::string> ParseShaderFileList(std::string_view list) {
  std::vector<std::string> paths;
  while (!list.empty()) {
    const std::size_t end = std::min(list.find('\n'), list.size());
    std::string_view line = list.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) paths.emplace_back(line);
    list.remove_prefix(std::min(end + 1, list.size()));
  }
  return paths;
}

}  // namespace scene_resolution

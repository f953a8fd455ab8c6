#include "shader_patch/shader_patch_transform.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "shader_patch/scene_resolution_contract.h"

namespace scene_resolution {
namespace {

constexpr std::size_t kNotFound = std::string_view::npos;

// Search for one fixed text, anchored on one of its bytes that is rare in
// shader sources: memchr skips to each copy of the anchor, and only there is
// the text compared. One pass and at most one comparison of a fixed length
// per anchor byte, so linear in the searched length; fast where the anchor is
// rare. The text is a template argument so that its comparisons have a
// length known to the compiler.
template <const std::string_view& kNeedle, char kAnchor>
class FixedTextSearch {
 public:
  static constexpr std::size_t kSize = kNeedle.size();
  static constexpr std::size_t kAnchorAt = kNeedle.find(kAnchor);
  static_assert(kSize > 0 && kAnchorAt != kNotFound);

  // Position of the first occurrence starting at or after `from`, or
  // kNotFound.
  static std::size_t Find(std::string_view text, std::size_t from) {
    if (text.size() < kSize || from > text.size() - kSize) return kNotFound;
    const char* const data = text.data();
    // Occurrences often follow each other directly: try `from` itself first.
    if (data[from] == kNeedle[0] && std::memcmp(data + from, kNeedle.data(), kSize) == 0) {
      return from;
    }
    // The anchor of an occurrence starting at s stands at s + kAnchorAt, and
    // s lies in [from, text.size() - kSize].
    std::size_t at = from + kAnchorAt;
    const std::size_t last = text.size() - kSize + kAnchorAt;
    while (at <= last) {
      const void* hit = std::memchr(data + at, kAnchor, last - at + 1);
      if (hit == nullptr) return kNotFound;
      at = static_cast<std::size_t>(static_cast<const char*>(hit) - data);
      const std::size_t start = at - kAnchorAt;
      if (data[start] == kNeedle[0] && data[start + kSize - 1] == kNeedle[kSize - 1] &&
          std::memcmp(data + start, kNeedle.data(), kSize) == 0) {
        return start;
      }
      ++at;
    }
    return kNotFound;
  }
};

using MarkerSearch = FixedTextSearch<kEmitterMarker, 'Z'>;
using ExpressionSearch = FixedTextSearch<kGuestPixelPosExpression, 'S'>;

// True when kNeedle, with its byte `index` at position `at` of `text`, lies
// wholly inside `text` there. Its two end bytes are compared first, which
// settles most mismatches at once.
template <const std::string_view& kNeedle>
bool OccursAround(std::string_view text, std::size_t at, std::size_t index) {
  if (at < index || text.size() - (at - index) < kNeedle.size()) return false;
  const char* const start = text.data() + (at - index);
  return start[0] == kNeedle.front() && start[kNeedle.size() - 1] == kNeedle.back() &&
         std::memcmp(start, kNeedle.data(), kNeedle.size()) == 0;
}

struct SymbolScan {
  bool guard_symbol = false;  // kSceneResolutionBufferName or kSceneSymbolPrefix occurs
  std::size_t helper = kNotFound;  // the first kAuditedSamplingHelper
  bool helper_repeated = false;  // a further kAuditedSamplingHelper behind the first
  std::size_t expressions = 0;  // occurrences of kGuestPixelPosExpression
};

// One pass for the four texts that contain the byte 'S': every occurrence of
// either guard symbol, of the helper or of the expression has an 'S' at a
// fixed offset, so visiting every 'S' finds them all. The pass ends at the
// first guard symbol.
constexpr std::size_t kBufferNameS = 0;  // "SrSceneResolution"
constexpr std::size_t kSymbolPrefixS = 2;  // "g_SrScene"
constexpr std::size_t kHelperS = kAuditedSamplingHelper.find('S');  // "TEX_SCALE"
constexpr std::size_t kExpressionS = 20;  // "iPos.xy * g_PixelPosScale"
static_assert(kSceneResolutionBufferName[kBufferNameS] == 'S');
static_assert(kSceneSymbolPrefix[kSymbolPrefixS] == 'S');
static_assert(kHelperS != kNotFound);
static_assert(kGuestPixelPosExpression.find('S') == kExpressionS &&
              kGuestPixelPosExpression.rfind('S') == kExpressionS);

SymbolScan ScanSymbols(std::string_view text) {
  SymbolScan scan;
  const char* const data = text.data();
  for (std::size_t at = 0; at < text.size(); ++at) {
    const void* hit = std::memchr(data + at, 'S', text.size() - at);
    if (hit == nullptr) break;
    at = static_cast<std::size_t>(static_cast<const char*>(hit) - data);
    if (OccursAround<kSceneResolutionBufferName>(text, at, kBufferNameS) ||
        OccursAround<kSceneSymbolPrefix>(text, at, kSymbolPrefixS)) {
      scan.guard_symbol = true;
      return scan;
    }
    // Occurrences of the helper cannot overlap, nor can those of the
    // expression, so each one found is a further one. The expression holds
    // no 'S' but this one, so a run of them back to back is counted whole.
    if (OccursAround<kGuestPixelPosExpression>(text, at, kExpressionS)) {
      ++scan.expressions;
      while (OccursAround<kGuestPixelPosExpression>(text, at + kGuestPixelPosExpression.size(),
                                                   kExpressionS)) {
        ++scan.expressions;
        at += kGuestPixelPosExpression.size();
      }
    } else if (OccursAround<kAuditedSamplingHelper>(text, at, kHelperS)) {
      if (scan.helper == kNotFound) {
        scan.helper = at - kHelperS;
      } else {
        scan.helper_repeated = true;
      }
    }
  }
  return scan;
}

constexpr std::size_t kHelperGrowth = kSceneSamplingHelper.size() - kAuditedSamplingHelper.size();
constexpr std::size_t kExpressionGrowth =
    kScenePixelPosExpression.size() - kGuestPixelPosExpression.size();
static_assert(kHelperGrowth + kSceneResolutionPreamble.size() == 369);
static_assert(kExpressionGrowth == 4);

// Removes every carriage return of `text` in place, keeping the order of the
// other bytes.
void RemoveCarriageReturns(std::string& text) {
  const std::size_t size = text.size();
  std::size_t read = text.find('\r');
  if (read == kNotFound) return;
  char* const data = text.data();
  std::size_t write = read;
  while (read < size) {
    ++read;  // past the carriage return
    const std::size_t next = text.find('\r', read);
    const std::size_t run = (next == kNotFound ? size : next) - read;
    std::memmove(data + write, data + read, run);
    write += run;
    read += run;
  }
  text.resize(write);
}

// Appends `source` to `text` without its carriage returns.
void AppendWithoutCarriageReturns(std::string_view source, std::string& text) {
  while (!source.empty()) {
    const std::size_t run = source.find('\r');
    text.append(source.substr(0, run));
    if (run == kNotFound) return;
    source.remove_prefix(run + 1);
  }
}

// Empties the text first, then sets the reason.
void Refuse(std::string& text, std::string& reason, std::string_view message) {
  text.clear();
  reason.assign(message);
}

// Builds a patched text in place, from back to front. The text has been grown
// to its final length; [0, read_end) still holds the unpatched source, and
// from write_end on the patched text is final. write_end - read_end is the
// growth still to come, never negative, so a write never reaches a byte that
// has not been read: every byte moves once.
class BackToFrontRewrite {
 public:
  BackToFrontRewrite(char* data, std::size_t source_size, std::size_t final_size)
      : data_(data), read_end_(source_size), write_end_(final_size) {}

  std::size_t read_end() const { return read_end_; }

  // Replaces the `length` bytes at `start`, which lie behind every piece
  // still to be replaced, and moves the unchanged bytes behind them.
  void Replace(std::size_t start, std::size_t length, std::string_view replacement) {
    const std::size_t tail = read_end_ - (start + length);
    write_end_ -= tail;
    std::memmove(data_ + write_end_, data_ + start + length, tail);
    write_end_ -= replacement.size();
    std::memcpy(data_ + write_end_, replacement.data(), replacement.size());
    read_end_ = start;
  }

  // Moves the remaining bytes and writes `prefix`, the last growth, in front.
  void Finish(std::string_view prefix) {
    std::memmove(data_ + prefix.size(), data_, read_end_);
    std::memcpy(data_, prefix.data(), prefix.size());
    read_end_ = 0;
    write_end_ = 0;
  }

 private:
  char* data_;
  std::size_t read_end_;
  std::size_t write_end_;
};

// Replaces, from back to front, every expression lying wholly inside
// [begin, end), where end is rewrite.read_end(). The occurrences are found
// forward, one window at a time, from the last window to the first, so the
// positions of one window are all that is kept.
void RewriteExpressions(const char* data, std::size_t begin, std::size_t end,
                        BackToFrontRewrite& rewrite) {
  constexpr std::size_t kWindow = 65536;
  constexpr std::size_t m = kGuestPixelPosExpression.size();
  std::array<std::uint32_t, kWindow / m + 1> found;
  std::size_t hi = end;
  while (hi - begin >= m) {
    const std::size_t lo = hi - begin > kWindow ? hi - kWindow : begin;
    const std::string_view searched(data, hi);
    std::size_t count = 0;
    for (std::size_t at = ExpressionSearch::Find(searched, lo); at != kNotFound;
         at = ExpressionSearch::Find(searched, at + m)) {
      found[count++] = static_cast<std::uint32_t>(at - lo);
    }
    while (count > 0) rewrite.Replace(lo + found[--count], m, kScenePixelPosExpression);
    if (lo == begin) return;
    // An occurrence that starts in front of lo and ends behind it ends within
    // m - 1 bytes after lo, and in front of every occurrence replaced above.
    hi = std::min(lo + m - 1, rewrite.read_end());
  }
}

// Checks a text free of carriage returns against the contract. Returns the
// refusal message, or an empty view with `scan` describing the text.
std::string_view CheckNormalisedText(std::string_view text, SymbolScan& scan) {
  scan = ScanSymbols(text);
  if (scan.guard_symbol) return kShaderAlreadyPatchedMessage;
  if (scan.helper == kNotFound || scan.helper_repeated ||
      MarkerSearch::Find(text, 0) == kNotFound) {
    return kShaderContractMessage;
  }
  return {};
}

std::size_t PatchedSize(std::size_t size, const SymbolScan& scan) {
  return size + kSceneResolutionPreamble.size() + kHelperGrowth +
         kExpressionGrowth * scan.expressions;
}

// The two builders below rest on this: neither the helper nor the expression
// can overlap itself or the other, and no replacement contains either, so the
// texts that replacing one occurrence after the other from left to right
// would rewrite are exactly the scanned helper and the occurrences of the
// expression in the unpatched text, in front of the helper and behind it.

// Patches a checked text in place: grows it once to its final length and
// moves every piece once, from back to front.
void PatchInPlace(std::string& text, const SymbolScan& scan) {
  const std::size_t source_size = text.size();
  text.resize(PatchedSize(source_size, scan));
  char* const data = text.data();
  BackToFrontRewrite rewrite(data, source_size, text.size());
  RewriteExpressions(data, scan.helper + kAuditedSamplingHelper.size(), source_size, rewrite);
  rewrite.Replace(scan.helper, kAuditedSamplingHelper.size(), kSceneSamplingHelper);
  RewriteExpressions(data, 0, scan.helper, rewrite);
  rewrite.Finish(kSceneResolutionPreamble);
}

// Writes [begin, end) of `text` at `out` with every expression lying wholly
// inside it rewritten; returns the end of what it wrote.
char* WriteRewritten(std::string_view text, std::size_t begin, std::size_t end, char* out) {
  const std::string_view searched = text.substr(0, end);
  std::size_t copied = begin;
  for (std::size_t at = ExpressionSearch::Find(searched, begin); at != kNotFound;
       at = ExpressionSearch::Find(searched, copied)) {
    std::memcpy(out, text.data() + copied, at - copied);
    out += at - copied;
    std::memcpy(out, kScenePixelPosExpression.data(), kScenePixelPosExpression.size());
    out += kScenePixelPosExpression.size();
    copied = at + kGuestPixelPosExpression.size();
  }
  std::memcpy(out, text.data() + copied, end - copied);
  return out + (end - copied);
}

// Builds the patched text of a checked text in one forward pass.
void BuildPatched(std::string_view text, const SymbolScan& scan, std::string& patched) {
  patched.resize(PatchedSize(text.size(), scan));
  char* out = patched.data();
  std::memcpy(out, kSceneResolutionPreamble.data(), kSceneResolutionPreamble.size());
  out += kSceneResolutionPreamble.size();
  out = WriteRewritten(text, 0, scan.helper, out);
  std::memcpy(out, kSceneSamplingHelper.data(), kSceneSamplingHelper.size());
  out += kSceneSamplingHelper.size();
  WriteRewritten(text, scan.helper + kAuditedSamplingHelper.size(), text.size(), out);
}

bool SourceSizeAccepted(std::size_t size) { return size != 0 && size <= kMaxShaderSourceBytes; }

}  // namespace

bool PatchSceneResolutionShader(std::string_view source_text, std::string& patched_text,
                                std::string& reason) {
  if (!SourceSizeAccepted(source_text.size())) {
    Refuse(patched_text, reason, kShaderSourceSizeMessage);
    return false;
  }
  std::string working;
  SymbolScan scan;
  std::string_view refusal;
  if (source_text.find('\r') == kNotFound) {
    // Already normalised: checked where it lies, then copied once, straight
    // into its patched form.
    refusal = CheckNormalisedText(source_text, scan);
    if (refusal.empty()) BuildPatched(source_text, scan, working);
  } else {
    working.reserve(source_text.size() + kSceneResolutionPreamble.size() +
                    kSceneSamplingHelper.size());
    AppendWithoutCarriageReturns(source_text, working);
    refusal = CheckNormalisedText(working, scan);
    if (refusal.empty()) PatchInPlace(working, scan);
  }
  // From here on `source_text` is not read again: it may view an out-parameter.
  if (!refusal.empty()) {
    Refuse(patched_text, reason, refusal);
    return false;
  }
  patched_text = std::move(working);
  reason.clear();
  return true;
}

bool PatchSceneResolutionShaderInPlace(std::string& text, std::string& reason) {
  if (!SourceSizeAccepted(text.size())) {
    Refuse(text, reason, kShaderSourceSizeMessage);
    return false;
  }
  RemoveCarriageReturns(text);
  SymbolScan scan;
  const std::string_view refusal = CheckNormalisedText(text, scan);
  if (!refusal.empty()) {
    Refuse(text, reason, refusal);
    return false;
  }
  PatchInPlace(text, scan);
  reason.clear();
  return true;
}

}  // namespace scene_resolution

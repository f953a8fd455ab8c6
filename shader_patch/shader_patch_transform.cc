// SPDX-License-Identifier: MIT

#include "shader_patch/shader_patch_transform.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "shader_patch/scene_resolution_contract.h"
#include "shader_patch/shader_patch_scan.h"

namespace scene_resolution {
namespace {

constexpr std::size_t kNotFound = std::string_view::npos;

bool SourceSizeAccepted(std::size_t size) {
  return size != 0 && size <= kMaxShaderSourceBytes;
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
  BackToFrontRewrite(char* data, std::size_t source_size,
                     std::size_t final_size)
      : data_(data), read_end_(source_size), write_end_(final_size) {}

  std::size_t read_end() const { return read_end_; }

  // Replaces the `length` bytes at `start`, which lie behind every piece
  // still to be replaced, and moves the unchanged bytes behind them.
  void Replace(std::size_t start, std::size_t length,
               std::string_view replacement) {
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

// The expressions of one stretch of at most kSize bytes, as the scan reports
// them, relative to the stretch.
class StretchExpressions final : public ShaderSourceVisitor {
 public:
  static constexpr std::size_t kSize = 65536;

  void Expression(std::size_t position) override {
    positions_[count_++] = static_cast<std::uint32_t>(position);
  }

  // Takes the last position not yet taken; false when none is left.
  bool TakeLast(std::size_t& position) {
    if (count_ == 0) return false;
    position = positions_[--count_];
    return true;
  }

 private:
  // Copies of the expression do not overlap, so a stretch holds at most this
  // many.
  std::array<std::uint32_t, kSize / kGuestPixelPosExpression.size() + 1>
      positions_;
  std::size_t count_ = 0;
};

// Replaces, from back to front, every expression lying wholly inside
// [begin, end), where end is rewrite.read_end(). The scan reports the
// expressions of a stretch in order; the stretches are scanned from the last
// to the first, so the positions of one stretch are all that is kept.
void RewriteExpressions(const char* data, std::size_t begin, std::size_t end,
                        BackToFrontRewrite& rewrite) {
  constexpr std::size_t m = kGuestPixelPosExpression.size();
  constexpr std::size_t kStretch = StretchExpressions::kSize;
  std::size_t hi = end;
  while (hi - begin >= m) {
    const std::size_t lo = hi - begin > kStretch ? hi - kStretch : begin;
    StretchExpressions found;
    VisitShaderSourceSymbols(std::string_view(data + lo, hi - lo), found);
    for (std::size_t at = 0; found.TakeLast(at);) {
      rewrite.Replace(lo + at, m, kScenePixelPosExpression);
    }
    if (lo == begin) return;
    // An expression that starts in front of lo and ends behind it ends within
    // m - 1 bytes after lo, and in front of every expression replaced above.
    hi = std::min(lo + m - 1, rewrite.read_end());
  }
}

// The transform on a text that has passed the size gate. Returns the refusal
// message, the text then being unspecified, or an empty view when the text
// has been patched.
//
// The rewrite rests on this: neither the helper nor the expression can
// overlap itself or the other, and no replacement contains either, so the
// texts that replacing one occurrence after the other from left to right
// would rewrite are exactly the scanned helper and the occurrences of the
// expression in the unpatched text, in front of the helper and behind it.
// The text grows once, to its final length, and every byte moves once, from
// back to front.
std::string_view PatchText(std::string& text) {
  RemoveCarriageReturns(text);
  const ShaderSourceScan scan = ScanShaderSource(text);
  if (scan.first_guard_symbol != kNotFound) return kShaderAlreadyPatchedMessage;
  if (scan.first_helper == kNotFound || scan.second_helper != kNotFound ||
      scan.marker == kNotFound) {
    return kShaderContractMessage;
  }
  const std::size_t source_size = text.size();
  text.resize(source_size + kPatchedShaderFixedGrowth +
              kPatchedShaderExpressionGrowth * scan.expression_count);
  char* const data = text.data();
  BackToFrontRewrite rewrite(data, source_size, text.size());
  RewriteExpressions(data, scan.first_helper + kAuditedSamplingHelper.size(),
                     source_size, rewrite);
  rewrite.Replace(scan.first_helper, kAuditedSamplingHelper.size(),
                  kSceneSamplingHelper);
  RewriteExpressions(data, 0, scan.first_helper, rewrite);
  rewrite.Finish(kSceneResolutionPreamble);
  return {};
}

}  // namespace

void RemoveCarriageReturns(std::string& text) {
  const std::size_t size = text.size();
  std::size_t read = text.find('\r');
  if (read == kNotFound) return;
  char* const data = text.data();
  std::size_t write = read;
  while (read < size) {
    // Past the carriage return and those in a row with it, without a search.
    do {
      ++read;
    } while (read < size && data[read] == '\r');
    const std::size_t next = text.find('\r', read);
    const std::size_t run = (next == kNotFound ? size : next) - read;
    std::memmove(data + write, data + read, run);
    write += run;
    read += run;
  }
  text.resize(write);
}

bool PatchSceneResolutionShader(std::string_view source_text,
                                std::string& patched_text,
                                std::string& reason) {
  const std::size_t n = source_text.size();
  if (!SourceSizeAccepted(n)) {
    Refuse(patched_text, reason, kShaderSourceSizeMessage);
    return false;
  }
  std::string working;
  working.reserve(std::max(
      PatchedShaderSizeBound(n),
      n + kSceneResolutionPreamble.size() + kSceneSamplingHelper.size()));
  working.assign(source_text);
  // From here on `source_text` is not read again: it may view an out-parameter.
  const std::string_view refusal = PatchText(working);
  if (!refusal.empty()) {
    Refuse(patched_text, reason, refusal);
    return false;
  }
  patched_text = std::move(working);
  reason.clear();
  return true;
}

bool PatchSceneResolutionShaderInPlace(std::string& text, std::string& reason) {
  const std::string_view refusal = SourceSizeAccepted(text.size())
                                       ? PatchText(text)
                                       : kShaderSourceSizeMessage;
  if (!refusal.empty()) {
    Refuse(text, reason, refusal);
    return false;
  }
  reason.clear();
  return true;
}

}  // namespace scene_resolution

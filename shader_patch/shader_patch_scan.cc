// SPDX-License-Identifier: MIT

#include "shader_patch/shader_patch_scan.h"

#include <cstring>
#include <string_view>

#include "shader_patch/scene_resolution_contract.h"

namespace scene_resolution {
namespace {

constexpr std::size_t kNotFound = std::string_view::npos;

// True when kNeedle, with its byte `index` at position `at` of `text`, lies
// wholly inside `text` there. Its two end bytes are compared first, which
// settles most mismatches at once.
template <const std::string_view& kNeedle>
bool OccursAround(std::string_view text, std::size_t at, std::size_t index) {
  if (at < index || text.size() - (at - index) < kNeedle.size()) return false;
  const char* const start = text.data() + (at - index);
  return start[0] == kNeedle.front() &&
         start[kNeedle.size() - 1] == kNeedle.back() &&
         std::memcmp(start, kNeedle.data(), kNeedle.size()) == 0;
}

// Every occurrence of a guard symbol, of the helper or of the expression has
// a byte 'S' at a fixed offset, so visiting every 'S' finds them all; each
// text is anchored on one of its 'S' only, so each occurrence is found once.
// The byte after the anchor tells the texts apart, so most anchors cost one
// comparison.
constexpr std::size_t kBufferNameS = 0;    // "SrSceneResolution"
constexpr std::size_t kSymbolPrefixS = 2;  // "g_SrScene"
constexpr std::size_t kHelperS =
    kAuditedSamplingHelper.find('S');  // "TEX_SCALE"
constexpr std::size_t kExpressionS =
    kGuestPixelPosExpression.find('S');  // "PosScale"
static_assert(kSceneResolutionBufferName[kBufferNameS] == 'S');
static_assert(kSceneSymbolPrefix[kSymbolPrefixS] == 'S');
static_assert(kHelperS != kNotFound);
// The expression holds no other 'S', so a run of copies back to back has its
// anchors exactly one expression apart.
static_assert(kExpressionS != kNotFound &&
              kGuestPixelPosExpression.rfind('S') == kExpressionS);
constexpr char kGuardAfterS = kSceneSymbolPrefix[kSymbolPrefixS + 1];  // 'r'
constexpr char kHelperAfterS = kAuditedSamplingHelper[kHelperS + 1];   // 'C'
constexpr char kExpressionAfterS =
    kGuestPixelPosExpression[kExpressionS + 1];  // 'c'
static_assert(kSceneResolutionBufferName[kBufferNameS + 1] == kGuardAfterS);
static_assert(kGuardAfterS != kHelperAfterS &&
              kGuardAfterS != kExpressionAfterS &&
              kHelperAfterS != kExpressionAfterS);

// The first kEmitterMarker, found by its one 'Z', which is rare in shaders.
std::size_t FindMarker(std::string_view text) {
  constexpr std::size_t kMarkerZ = kEmitterMarker.find('Z');
  static_assert(kMarkerZ != kNotFound && kEmitterMarker.rfind('Z') == kMarkerZ);
  if (text.size() < kEmitterMarker.size()) return kNotFound;
  const char* const data = text.data();
  const std::size_t last = text.size() - kEmitterMarker.size() + kMarkerZ;
  for (std::size_t at = kMarkerZ; at <= last; ++at) {
    const void* hit = std::memchr(data + at, 'Z', last - at + 1);
    if (hit == nullptr) return kNotFound;
    at = static_cast<std::size_t>(static_cast<const char*>(hit) - data);
    if (OccursAround<kEmitterMarker>(text, at, kMarkerZ)) return at - kMarkerZ;
  }
  return kNotFound;
}

// The pass over the bytes 'S'; `visitor` may be null.
ShaderSourceScan ScanSymbols(std::string_view text,
                             ShaderSourceVisitor* visitor) {
  ShaderSourceScan scan;
  const char* const data = text.data();
  // An anchor in the last byte begins none of the texts.
  const std::size_t end = text.empty() ? 0 : text.size() - 1;
  for (std::size_t at = 0; at < end; ++at) {
    const void* hit = std::memchr(data + at, 'S', end - at);
    if (hit == nullptr) break;
    at = static_cast<std::size_t>(static_cast<const char*>(hit) - data);
    const char after = data[at + 1];
    if (after == kGuardAfterS) {
      // The prefix, anchored two bytes in, starts in front of a buffer name
      // anchored here.
      if (OccursAround<kSceneSymbolPrefix>(text, at, kSymbolPrefixS)) {
        if (scan.first_guard_symbol == kNotFound)
          scan.first_guard_symbol = at - kSymbolPrefixS;
        if (visitor != nullptr)
          visitor->GuardSymbol(kSceneSymbolPrefix, at - kSymbolPrefixS);
      }
      if (OccursAround<kSceneResolutionBufferName>(text, at, kBufferNameS)) {
        if (scan.first_guard_symbol == kNotFound)
          scan.first_guard_symbol = at - kBufferNameS;
        if (visitor != nullptr)
          visitor->GuardSymbol(kSceneResolutionBufferName, at - kBufferNameS);
      }
    } else if (after == kExpressionAfterS) {
      // Copies of the expression do not overlap, so each one found is a
      // further one, and a run of them back to back is followed at once.
      if (OccursAround<kGuestPixelPosExpression>(text, at, kExpressionS)) {
        for (;;) {
          ++scan.expression_count;
          if (visitor != nullptr) visitor->Expression(at - kExpressionS);
          if (!OccursAround<kGuestPixelPosExpression>(
                  text, at + kGuestPixelPosExpression.size(), kExpressionS)) {
            break;
          }
          at += kGuestPixelPosExpression.size();
        }
      }
    } else if (after == kHelperAfterS) {
      if (OccursAround<kAuditedSamplingHelper>(text, at, kHelperS)) {
        if (scan.first_helper == kNotFound) {
          scan.first_helper = at - kHelperS;
        } else if (scan.second_helper == kNotFound) {
          scan.second_helper = at - kHelperS;
        }
      }
    }
  }
  return scan;
}

}  // namespace

void ShaderSourceVisitor::GuardSymbol(std::string_view, std::size_t) {}
void ShaderSourceVisitor::Expression(std::size_t) {}

ShaderSourceScan ScanShaderSource(std::string_view text) {
  ShaderSourceScan scan = ScanSymbols(text, nullptr);
  scan.marker = FindMarker(text);
  return scan;
}

ShaderSourceScan ScanShaderSource(std::string_view text,
                                  ShaderSourceVisitor& visitor) {
  ShaderSourceScan scan = ScanSymbols(text, &visitor);
  scan.marker = FindMarker(text);
  return scan;
}

void VisitShaderSourceSymbols(std::string_view text,
                              ShaderSourceVisitor& visitor) {
  ScanSymbols(text, &visitor);
}

}  // namespace scene_resolution

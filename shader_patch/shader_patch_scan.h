// SPDX-License-Identifier: MIT

#ifndef SHADER_PATCH_SHADER_PATCH_SCAN_H_
#define SHADER_PATCH_SHADER_PATCH_SCAN_H_

// The scan on which the shader patch transform decides and rewrites: where the
// contract texts stand in a source whose carriage returns have been removed.
// Every search is a plain, case-sensitive, byte-exact substring search that
// takes no notice of comments, identifiers or lines, so a guard symbol inside
// a longer identifier or a comment counts. Positions are byte offsets into the
// scanned text. Give it the text as the transform sees it, without carriage
// returns; the scan itself treats every byte alike.

#include <cstddef>
#include <string_view>

namespace scene_resolution {

// What ScanShaderSource() found. Positions are npos where the text is absent.
struct ShaderSourceScan {
  static constexpr std::size_t npos = std::string_view::npos;

  // Start of the leftmost occurrence of kSceneResolutionBufferName or
  // kSceneSymbolPrefix. Any occurrence makes the transform refuse the text as
  // patched already.
  std::size_t first_guard_symbol = npos;
  // Start of the first kAuditedSamplingHelper, and of the first one starting
  // at or after first_helper + kAuditedSamplingHelper.size(). The helper
  // cannot overlap a copy of itself, so second_helper is its second
  // occurrence; further ones are not reported.
  std::size_t first_helper = npos;
  std::size_t second_helper = npos;
  // Start of the first kEmitterMarker.
  std::size_t marker = npos;
  // Occurrences of kGuestPixelPosExpression: exactly those that the rewrite
  // replaces, since the expression overlaps neither a copy of itself nor the
  // helper, and no replacement text contains it.
  std::size_t expression_count = 0;
};

// Receives, from ScanShaderSource(), every occurrence of a guard symbol and of
// the pixel-position expression, all in one strictly increasing order of
// start position. The default methods do nothing.
class ShaderSourceVisitor {
 public:
  // `symbol` equals kSceneResolutionBufferName or kSceneSymbolPrefix (their
  // lengths differ) and starts at `position`. Overlapping occurrences of the
  // two ("g_SrSceneResolution") are each reported.
  virtual void GuardSymbol(std::string_view symbol, std::size_t position);
  // A kGuestPixelPosExpression starting at `position`.
  virtual void Expression(std::size_t position);

 protected:
  ~ShaderSourceVisitor() = default;
};

// ScanShaderSource()
//
// Scans all of `text` and reports what it found; with a visitor, also reports
// each occurrence to it as the scan reaches it. Linear in text.size().
// Allocates nothing and keeps no state.
ShaderSourceScan ScanShaderSource(std::string_view text);
ShaderSourceScan ScanShaderSource(std::string_view text,
                                  ShaderSourceVisitor& visitor);

// VisitShaderSourceSymbols()
//
// Reports to `visitor` exactly what ScanShaderSource() would, without looking
// for the marker. For a caller that scans parts of a text whose marker is
// settled.
void VisitShaderSourceSymbols(std::string_view text,
                              ShaderSourceVisitor& visitor);

}  // namespace scene_resolution

#endif  // SHADER_PATCH_SHADER_PATCH_SCAN_H_

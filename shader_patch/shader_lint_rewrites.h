// SPDX-License-Identifier: MIT

#ifndef SHADER_PATCH_SHADER_LINT_REWRITES_H_
#define SHADER_PATCH_SHADER_LINT_REWRITES_H_

// The lint's warnings about what the patch does to a source it takes that
// the author probably did not mean: how it reads bytes (a byte-order mark, a
// lone carriage return), what its blind searches match or miss (the marker
// in a comment, an expression inside an identifier, a product written
// otherwise), and the accessor that it appends. `text` is the source without
// carriage returns, as the patch sees it; `source` the file as given.

#include <string_view>

#include "shader_patch/shader_lint_collector.h"
#include "shader_patch/shader_lint_refusals.h"

namespace scene_resolution::lint {

// A UTF-8 or UTF-16 byte-order mark at the start of `source`.
void CheckByteOrderMark(std::string_view source, LintCollector& collector);

// The marker found, but every time behind a "//" on its line.
void CheckMarkerInComments(std::string_view text, const PatchFindings& found,
                           LintCollector& collector);

// Each rewritten expression that continues into an identifier or begins
// inside one.
void CheckRewrittenExpressions(std::string_view text,
                               const PatchFindings& found,
                               LintCollector& collector);

// Each product of the pixel position and the guest pixel scale that the
// rewrite leaves alone, and why it does not match. The emitter's declaration
// of the scale is no product and is not reported.
void CheckOtherPixelPosForms(std::string_view text, const PatchFindings& found,
                             LintCollector& collector);

// No kAccessorRuntimeName in the source, and each definition of the
// accessor's function.
void CheckSpecConstants(std::string_view text, LintCollector& collector);

// Every carriage return of `source` not followed by a line feed. When a "//"
// comment stands in front of it on its line, or the removal makes one of a
// '/' on either side, and more than white space follows it on its line, a
// note says that this text joins the comment.
void CheckLoneCarriageReturns(std::string_view source,
                              LintCollector& collector);

}  // namespace scene_resolution::lint

#endif  // SHADER_PATCH_SHADER_LINT_REWRITES_H_

// SPDX-License-Identifier: MIT

#include "shader_patch/shader_lint.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "shader_patch/shader_lint_build_findings.h"
#include "shader_patch/shader_lint_contract_names.h"
#include "shader_patch/shader_lint_refusals.h"
#include "shader_patch/shader_lint_rewrites.h"
#include "shader_patch/shader_patch_transform.h"

namespace scene_resolution {
namespace {

// The source without its carriage returns, as the patch sees it; a view of
// `source` itself when it has none.
std::string_view Normalise(std::string_view source, std::string& storage) {
  if (source.find('\r') == lint::kNotFound) return source;
  // The returned view points into `storage`, so the caller keeps that string alive and unchanged
  // while it uses the view.
  storage.assign(source);
  RemoveCarriageReturns(storage);
  return storage;
}

}  // namespace

// Works on two forms of the file. `text`, without carriage returns, is what the patch sees, and
// InText() marks an offset as one into it; `source` goes to the checks that need the original
// bytes and to Finish(), as positions are told in the file as given. Each path ends in one
// Finish(), which consumes the collector.
StructuredShaderLint DiagnoseShaderSource(
    std::string_view path, std::string_view source,
    std::optional<std::uint64_t> file_size, const ShaderLintOptions& options) {
  LintCollector collector(options.switches);
  // The caller reads at most one byte above the limit, and that extra byte is what tells an
  // oversized file from one exactly at the limit.
  if (source.empty() || source.size() > kMaxShaderSourceBytes) {
    lint::CheckSize(source, file_size, collector);
    return std::move(collector).Finish(path, source.substr(0, 0));
  }
  std::string storage;
  const std::string_view text = Normalise(source, storage);
  // Scanned once; the checks below share the result.
  const lint::PatchFindings found = lint::ScanForPatch(text);
  // Everything else about a patched file follows from its being patched.
  if (const std::size_t preamble = lint::PatchedPreambleAt(text, found);
      preamble != lint::kNotFound) {
    collector.Report<LintId::kAlreadyPatched>(InText(preamble));
    return std::move(collector).Finish(path, source);
  }
  lint::CheckByteOrderMark(source, collector);
  lint::CheckGuardSymbols(found, collector);
  lint::CheckContract(text, found, collector);
  lint::CheckMarkerInComments(text, found, collector);
  lint::CheckRewrittenExpressions(text, found, collector);
  lint::CheckOtherPixelPosForms(text, found, collector);
  lint::CheckSpecConstants(text, collector);
  lint::CheckPatchedBufferBindings(text, collector);
  lint::CheckQuotedIncludes(text, path, options.copied_headers, collector);
  // With no helper found, the offset is kNotFound and this check returns at once.
  lint::CheckTextureKeyword(text, found.scan.first_helper, collector);
  lint::CheckAccessorJoin(text, collector);
  // Takes `source`, because `text` has no carriage returns left to find.
  lint::CheckLoneCarriageReturns(source, collector);
  return std::move(collector).Finish(path, source);
}

RenderedShaderLint LintShaderSource(std::string_view path,
                                    std::string_view source,
                                    std::optional<std::uint64_t> file_size,
                                    const ShaderLintOptions& options) {
  const StructuredShaderLint result =
      DiagnoseShaderSource(path, source, file_size, options);
  RenderedShaderLint report;
  report.diagnostics = RenderLintDiagnostics(result.diagnostics);
  // The counts are copied, not taken from the rendered lines: repeated findings are shown only up
  // to a cap, while the counts include those beyond it.
  report.errors = result.errors;
  report.warnings = result.warnings;
  report.failing = result.failing;
  return report;
}

}  // namespace scene_resolution

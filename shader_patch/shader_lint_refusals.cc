// SPDX-License-Identifier: MIT

#include "shader_patch/shader_lint_refusals.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shader_patch/scene_resolution_contract.h"
#include "shader_patch/shader_lint_contract_names.h"
#include "shader_patch/shader_lint_text_scan.h"
#include "shader_patch/shader_patch_scan.h"
#include "shader_patch/shader_patch_transform.h"

namespace scene_resolution::lint {
namespace {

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

}  // namespace

PatchFindings ScanForPatch(std::string_view text) {
  PatchFindings found;
  PatchFindingsVisitor visitor(found);
  found.scan = ScanShaderSource(text, visitor);
  return found;
}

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

}  // namespace scene_resolution::lint

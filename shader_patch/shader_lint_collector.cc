// SPDX-License-Identifier: MIT

#include "shader_patch/shader_lint_collector.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shader_patch/shader_lint_diagnostics.h"

namespace scene_resolution {
namespace {

// Decides for each reported finding whether it is kept, merely counted or ignored, and turns the
// kept ones into a located and ordered result. Admit() makes the decision and opens a group for a
// finding; Keep() then fills the last group, so the two must run as a pair. Whether a note
// attached to a finding is kept hangs on dropping_, which remembers the fate of that finding.
// Finish() adds the kNotShown notes first, since their places need mapping too, then maps the
// places into the file, sorts the groups and finally computes lines and columns.
constexpr std::size_t kNotFound = std::string_view::npos;
// The tables below are filled by row of kLintRules and read with a LintId cast to an index, so the
// ids must have the values of their rows.
constexpr std::size_t kRules = std::size(kLintRules);

// For each rule, the row that stands for its repeat group: the first row
// with the same noun. Groups are counted there, and their kNotShown notes
// follow the order of those rows.
struct GroupSlots {
  std::size_t of[kRules] = {};
};
// If rows 2, 5 and 7 share a noun, all three get slot 2; a row with a noun of its own gets its own
// index. Rows without a noun share a slot as well, which is why Admit() tests for an empty
// repeat_group before it counts there.
constexpr GroupSlots MakeGroupSlots() {
  GroupSlots slots;
  for (std::size_t row = 0; row < kRules; ++row) {
    slots.of[row] = row;
    for (std::size_t first = 0; first < row; ++first) {
      if (kLintRules[first].repeat_group == kLintRules[row].repeat_group) {
        slots.of[row] = first;
        break;
      }
    }
  }
  return slots;
}
constexpr GroupSlots kGroupSlots = MakeGroupSlots();

// For each rule, whether it is a note that belongs to the finding before it.
struct AttachedNotes {
  bool of[kRules] = {};
};
constexpr AttachedNotes MakeAttachedNotes() {
  AttachedNotes notes;
  for (std::size_t row = 0; row < kRules; ++row) {
    notes.of[row] = kLintRules[row].severity == LintSeverity::kNote &&
                    kLintRules[row].repeat_group.empty();
  }
  return notes;
}
constexpr AttachedNotes kAttachedNotes = MakeAttachedNotes();

}  // namespace

// The result points into `text` or into `storage`, so both must outlive it. A text of 160 bytes
// comes back whole; one of 161 bytes becomes 163, its first 160 and the dots.
std::string_view LintExcerpt(std::string_view text, std::string& storage) {
  if (text.size() <= kMaxLintExcerptBytes) return text;
  storage.assign(text.substr(0, kMaxLintExcerptBytes));
  storage += "...";
  return storage;
}

bool LintCollector::Admit(LintId id, LintPlace at) {
  const LintRule& rule = LintRuleFor(id);
  // The switch of an error is not consulted, so an error can be neither turned off nor counted in
  // failing_.
  const LintRuleSwitch state = rule.severity == LintSeverity::kError
                                   ? LintRuleSwitch::kOn
                                   : switches_->For(id);
  // An attached note joins the last group and opens none, hence the test for empty groups_ in
  // front of Keep()'s back(). Being switched off itself, it leaves dropping_ alone, so a further
  // note of the same finding can still be kept.
  if (kAttachedNotes.of[static_cast<std::size_t>(id)]) {
    if (dropping_ || groups_.empty() || state == LintRuleSwitch::kOff)
      return false;
    if (state == LintRuleSwitch::kFails) ++failing_;
    return true;
  }
  if (state == LintRuleSwitch::kOff) {
    dropping_ = true;
    return false;
  }
  // Counted before the cap is tested, so that the totals include findings that are not shown.
  if (rule.severity == LintSeverity::kError) ++errors_;
  if (rule.severity == LintSeverity::kWarning) ++warnings_;
  if (state == LintRuleSwitch::kFails) ++failing_;
  dropping_ = false;
  if (!rule.repeat_group.empty()) {
    const std::size_t slot = kGroupSlots.of[static_cast<std::size_t>(id)];
    if (shown_[slot] == kMaxRepeatedFindings) {
      Unshown& unshown = unshown_[slot];
      // The place of the first finding dropped is where the kNotShown note will stand.
      if (unshown.count++ == 0) unshown.first = at;
      dropping_ = true;
      return false;
    }
    ++shown_[slot];
  }
  groups_.emplace_back();
  return true;
}

// For a rule without a repeat group the shown_ count stays 0, as Admit() raises it for grouped
// rules alone; the switch then decides.
bool LintCollector::KeepsNoMore(LintId id) const {
  return switches_->For(id) == LintRuleSwitch::kOff ||
         shown_[kGroupSlots.of[static_cast<std::size_t>(id)]] ==
             kMaxRepeatedFindings;
}

void LintCollector::CountUnkept(LintId id, LintPlace first, std::size_t count) {
  if (count == 0) return;
  // Set even for a rule switched off, as Admit() does, so that attached notes reported next are
  // dropped too. A count of zero has returned before this, leaving the state as no report at all
  // would.
  dropping_ = true;
  const LintRuleSwitch state = switches_->For(id);
  if (state == LintRuleSwitch::kOff) return;
  const LintSeverity severity = LintRuleFor(id).severity;
  if (severity == LintSeverity::kWarning) warnings_ += count;
  if (state == LintRuleSwitch::kFails) failing_ += count;
  Unshown& unshown = unshown_[kGroupSlots.of[static_cast<std::size_t>(id)]];
  // An earlier drop keeps its place: 2 unshown from offset 40 and then 5 more from 90 make 7 from
  // 40.
  if (unshown.count == 0) unshown.first = first;
  unshown.count += count;
}

// The arguments are copied into strings because the views may point at temporaries that a callable
// returned and that end with the Report() call.
void LintCollector::Keep(LintId id, LintPlace at,
                         std::initializer_list<std::string_view> args) {
  groups_.back().push_back(
      {id, at, std::vector<std::string>(args.begin(), args.end())});
}

void LintCollector::AddNotShownNotes() {
  for (std::size_t slot = 0; slot < kRules; ++slot) {
    const Unshown& unshown = unshown_[slot];
    if (unshown.count == 0 ||
        switches_->For(LintId::kNotShown) == LintRuleSwitch::kOff) {
      continue;
    }
    // Appended behind the reported groups, so the stable sort in Finish() leaves it after those at
    // the same offset.
    groups_.push_back({{LintId::kNotShown,
                        unshown.first,
                        {std::to_string(unshown.count),
                         std::string(kLintRules[slot].repeat_group)}}});
  }
}

void LintCollector::MapIntoFile(std::string_view source) {
  // An offset q of the text without carriage returns lies at q + c in the
  // file, c being the number of carriage returns whose position in that
  // text (their offset minus the carriage returns in front) is at most q.
  // Offsets are mapped in increasing order with one forward pass.
  std::vector<Entry*> mapped;
  for (std::vector<Entry>& group : groups_) {
    for (Entry& entry : group) {
      if (entry.at.without_carriage_returns) mapped.push_back(&entry);
    }
  }
  std::stable_sort(mapped.begin(), mapped.end(),
                   [](const Entry* a, const Entry* b) {
                     return a->at.offset < b->at.offset;
                   });
  std::size_t returns = 0;
  std::size_t next = source.find('\r');
  for (Entry* entry : mapped) {
    // For "a\r\nb\r\nc", the c has offset 4 without carriage returns. The returns at 1 and 4 have
    // positions 1 and 3 in that text, both at most 4, so c maps to 6.
    while (next != kNotFound && next - returns <= entry->at.offset) {
      ++returns;
      next = source.find('\r', next + 1);
    }
    entry->at = InFile(entry->at.offset + returns);
  }
}

namespace {

// Sets the line and column of every diagnostic from its offset in `source`,
// in one forward pass over it.
void LocateLinesAndColumns(std::vector<LintDiagnostic>& diagnostics,
                           std::string_view source) {
  // Pointers are sorted instead of the diagnostics, whose printing order must survive.
  std::vector<SourceLocation*> locations;
  locations.reserve(diagnostics.size());
  for (LintDiagnostic& diagnostic : diagnostics)
    locations.push_back(&diagnostic.at);
  std::stable_sort(locations.begin(), locations.end(),
                   [](const SourceLocation* a, const SourceLocation* b) {
                     return a->offset < b->offset;
                   });
  std::size_t line = 1;
  std::size_t line_start = 0;
  std::size_t counted = 0;  // the line feeds in front of it are counted
  for (SourceLocation* at : locations) {
    while (counted < at->offset) {
      const void* hit =
          std::memchr(source.data() + counted, '\n', at->offset - counted);
      if (hit == nullptr) {
        counted = at->offset;
        break;
      }
      counted = static_cast<std::size_t>(static_cast<const char*>(hit) -
                                         source.data()) +
                1;
      ++line;
      line_start = counted;
    }
    at->line = line;
    at->column = at->offset - line_start + 1;
  }
}

}  // namespace

StructuredShaderLint LintCollector::Finish(std::string_view path,
                                           std::string_view source) && {
  AddNotShownNotes();
  MapIntoFile(source);
  std::stable_sort(
      groups_.begin(), groups_.end(),
      [](const std::vector<Entry>& a, const std::vector<Entry>& b) {
        return a.front().at.offset < b.front().at.offset;
      });
  StructuredShaderLint result;
  result.errors = errors_;
  result.warnings = warnings_;
  result.failing = failing_;
  for (std::vector<Entry>& group : groups_) {
    for (Entry& entry : group) {
      SourceLocation at;
      // A place past the end is moved to the end, which also keeps the memchr() calls inside
      // `source`.
      at.offset = std::min(entry.at.offset, source.size());
      result.diagnostics.push_back(
          {std::string(path), at, LintRuleFor(entry.id).severity, entry.id,
           std::move(entry.args), &entry != &group.front()});
    }
  }
  LocateLinesAndColumns(result.diagnostics, source);
  return result;
}

}  // namespace scene_resolution

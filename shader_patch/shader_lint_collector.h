// SPDX-License-Identifier: MIT

#ifndef SHADER_PATCH_SHADER_LINT_COLLECTOR_H_
#define SHADER_PATCH_SHADER_LINT_COLLECTOR_H_

// The one way a lint check reports: LintCollector::Report() with a rule of
// kLintRules, a place and the rule's arguments. The collector caps each
// repeat group, locates every diagnostic in the file as given and orders
// them into the structured result.

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "shader_patch/shader_lint_diagnostics.h"
#include "shader_patch/shader_lint_switches.h"

namespace scene_resolution {

// Where a check found something: a byte offset into the file as given, or
// into the text that the patch sees, without carriage returns.
struct LintPlace {
  std::size_t offset = 0;
  bool without_carriage_returns = false;
};
constexpr LintPlace InFile(std::size_t offset) { return {offset, false}; }
constexpr LintPlace InText(std::size_t offset) { return {offset, true}; }

// The lint of one file as data, what LintCollector::Finish() returns: each
// diagnostic with its rule, place and arguments. RenderedShaderLint is the
// same as the lines the program prints.
struct StructuredShaderLint {
  // In the order they print: each error or warning with its notes, and each
  // note of a repeat group alone, the groups ordered by the place of their first diagnostic, the order of
  // reporting breaking ties; a repeat group's kNotShown note behind the
  // diagnostics reported at its place.
  std::vector<LintDiagnostic> diagnostics;
  // Every error and warning reported, shown or not. For a source that
  // DiagnoseShaderSource() diagnosed, `errors` is non-zero exactly when the
  // patcher refuses it.
  std::size_t errors = 0;
  std::size_t warnings = 0;
  // Every warning and note reported, shown or not, whose switch is kFails.
  std::size_t failing = 0;
};

// The source text that an argument may quote: `text`, or its first 160
// bytes followed by "..." when it is longer. Bounds what a finding costs.
std::string_view LintExcerpt(std::string_view text, std::string& storage);
inline constexpr std::size_t kMaxLintExcerptBytes = 160;

class LintCollector {
 public:
  // Reports as `switches` say: a warning or note switched off is neither
  // kept nor counted, and its attached notes go with it; an error is
  // always reported. `switches` outlives the collector.
  explicit LintCollector(const LintSwitches& switches = kAllLintRulesOn)
      : switches_(&switches) {}

  // Report()
  //
  // Reports the diagnostic of rule `kId` at `at`; the build checks that
  // `args` are as many as its form takes. An argument is text, or a
  // callable that returns it. A finding of a repeat group that has been
  // shown kMaxRepeatedFindings times is counted, not kept; a note without a
  // repeat group is kept only with the finding before it. The arguments are
  // copied, and the callables called, only when the diagnostic is kept.
  template <LintId kId, typename... Args>
  void Report(LintPlace at, const Args&... args) {
    static_assert(LintFormArgCount(LintRuleFor(kId).form) ==
                  static_cast<int>(sizeof...(Args)));
    if (Admit(kId, at)) Keep(kId, at, {std::string_view(Evaluate(args))...});
  }

  // KeepsNoMore()
  //
  // Whether Report() of rule `id`, a warning or a note of a repeat group,
  // would keep nothing more: the rule is switched off, or its group has been
  // shown kMaxRepeatedFindings times. A check may then count the rest with
  // CountUnkept() instead of reporting each one.
  bool KeepsNoMore(LintId id) const;

  // CountUnkept()
  //
  // The same as `count` calls of Report() of rule `id`, the first at
  // `first`, where KeepsNoMore(id).
  void CountUnkept(LintId id, LintPlace first, std::size_t count);

  // Finish()
  //
  // The result for the file `path` whose bytes as given are `source`: every
  // place mapped into `source` and located there, a kNotShown note added
  // for each repeat group with findings not kept. Linear in source.size(),
  // plus sorting the diagnostics.
  StructuredShaderLint Finish(std::string_view path,
                              std::string_view source) &&;

 private:
  struct Entry {
    LintId id;
    LintPlace at;
    std::vector<std::string> args;
  };
  struct Unshown {
    std::size_t count = 0;
    LintPlace first;
  };
  static constexpr std::size_t kRules = std::size(kLintRules);

  template <typename Arg>
  static decltype(auto) Evaluate(const Arg& arg) {
    if constexpr (std::is_invocable_v<const Arg&>) {
      return arg();
    } else {
      return (arg);
    }
  }
  // Counts a finding; tells whether it is kept.
  bool Admit(LintId id, LintPlace at);
  void Keep(LintId id, LintPlace at, std::initializer_list<std::string_view>);
  // The stages of Finish(): a kNotShown note per repeat group that dropped
  // findings, then every place taken from the text without carriage returns
  // to `source`.
  void AddNotShownNotes();
  void MapIntoFile(std::string_view source);

  const LintSwitches* switches_;
  std::vector<std::vector<Entry>> groups_;  // a finding, then its notes
  std::size_t shown_[kRules] = {};  // by the first row of a repeat group
  Unshown unshown_[kRules] = {};
  bool dropping_ = false;  // the last finding was not kept
  std::size_t errors_ = 0;
  std::size_t warnings_ = 0;
  std::size_t failing_ = 0;
};

}  // namespace scene_resolution

#endif  // SHADER_PATCH_SHADER_LINT_COLLECTOR_H_

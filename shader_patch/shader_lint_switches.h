// SPDX-License-Identifier: MIT

#ifndef SHADER_PATCH_SHADER_LINT_SWITCHES_H_
#define SHADER_PATCH_SHADER_LINT_SWITCHES_H_

// Per-rule switches of scene_shader_lint: -WNAME, -Wno-NAME and
// -Werror=NAME, NAME being a rule's name in kLintRules. An error is a
// refusal of the patcher and stays on whatever the switches say.

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "shader_patch/shader_lint_diagnostics.h"

namespace scene_resolution {

enum class LintRuleSwitch : std::uint8_t {
  kOn,     // shown and counted: the default of every rule
  kOff,    // a warning or note neither shown nor counted
  kFails,  // on, and a warning or note that fails the run
};

// One switch per row of kLintRules, in its order.
struct LintSwitches {
  LintRuleSwitch of[std::size(kLintRules)] = {};

  constexpr LintRuleSwitch For(LintId id) const {
    return of[static_cast<std::size_t>(id)];
  }
};

inline constexpr LintSwitches kAllLintRulesOn{};

// LintRuleNamed()
//
// The rule whose name is `name`, byte for byte, or nullptr.
const LintRule* LintRuleNamed(std::string_view name);

// ClosestLintRuleName()
//
// The rule name with the fewest single-byte insertions, deletions and
// substitutions from `name` (Levenshtein distance), the first in table
// order among equals. Never empty.
std::string_view ClosestLintRuleName(std::string_view name);

// ApplyLintSwitchOption()
//
// Applies `option`, which begins with "-W", to `switches`:
//   -WNAME        NAME on (and no longer failing the run);
//   -Wno-NAME     NAME off;
//   -Werror=NAME  NAME on, failing the run.
// Each sets NAME's switch whatever earlier options set it to, so the last
// option for a name wins. "-Wno-X" where X is no rule's name but "no-X" is
// reads as -W of "no-X". -WNAME and -Werror=NAME of an error change
// nothing: it is always on and always fails. Returns false, with `error`
// saying why, for -Wno- of an error, a name that no rule has (giving the
// closest one), a missing name, or "-Werror" without "=NAME"; `switches` is
// then unchanged.
bool ApplyLintSwitchOption(std::string_view option, LintSwitches& switches,
                           std::string& error);

}  // namespace scene_resolution

#endif  // SHADER_PATCH_SHADER_LINT_SWITCHES_H_

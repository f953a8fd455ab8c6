// SPDX-License-Identifier: MIT

#include "shader_patch/shader_lint_switches.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "shader_patch/shader_lint_diagnostics.h"

namespace scene_resolution {
namespace {

// Turns one command-line option into a change of one rule's switch, or into a message saying why
// not. The prefix decides the new state, the rest is looked up in the rule table, and a name not
// found is answered with the nearest by edit distance. The switch is written last, so a refusal
// leaves the switches alone.
constexpr std::string_view kSwitchPrefix = "-W";
constexpr std::string_view kOffPrefix = "no-";
constexpr std::string_view kFailsPrefix = "error=";

// Keeps one row of the distance table: after round i, row[j] is the distance from a's first i
// bytes to b's first j. "ab" to "b" gives 1.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      // Saved before it is overwritten, as the next column needs it as its diagonal.
      const std::size_t above = row[j];
      row[j] = std::min({above + 1, row[j - 1] + 1,
                         diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

std::string Quoted(std::string_view text) {
  std::string quoted = "'";
  quoted += text;
  quoted += '\'';
  return quoted;
}

}  // namespace

const LintRule* LintRuleNamed(std::string_view name) {
  for (const LintRule& rule : kLintRules) {
    if (rule.name == name) return &rule;
  }
  return nullptr;
}

std::string_view ClosestLintRuleName(std::string_view name) {
  std::string_view closest = kLintRules[0].name;
  std::size_t best = EditDistance(name, closest);
  for (const LintRule& rule : kLintRules) {
    const std::size_t distance = EditDistance(name, rule.name);
    // Strictly less, so the earlier row wins a tie.
    if (distance < best) {
      best = distance;
      closest = rule.name;
    }
  }
  return closest;
}

bool ApplyLintSwitchOption(std::string_view option, LintSwitches& switches,
                           std::string& error) {
  std::string_view name = option.substr(kSwitchPrefix.size());
  if (name == kFailsPrefix.substr(0, kFailsPrefix.size() - 1)) {
    error = std::string(option) +
            " needs =NAME; --warnings-as-errors makes every warning fail "
            "the run";
    return false;
  }
  LintRuleSwitch to = LintRuleSwitch::kOn;
  // "no-" is kept as part of the name only if the whole is a rule and the rest is not. When
  // neither is, it is removed, so the message names the part behind it.
  if (name.substr(0, kFailsPrefix.size()) == kFailsPrefix) {
    name.remove_prefix(kFailsPrefix.size());
    to = LintRuleSwitch::kFails;
  } else if (name.substr(0, kOffPrefix.size()) == kOffPrefix &&
             (LintRuleNamed(name.substr(kOffPrefix.size())) != nullptr ||
              LintRuleNamed(name) == nullptr)) {
    name.remove_prefix(kOffPrefix.size());
    to = LintRuleSwitch::kOff;
  }
  if (name.empty()) {
    error = std::string(option) + " needs a rule's NAME";
    return false;
  }
  const LintRule* rule = LintRuleNamed(name);
  if (rule == nullptr) {
    error = "unknown rule " + Quoted(name) + " in " + std::string(option) +
            "; the closest known name is " + Quoted(ClosestLintRuleName(name));
    return false;
  }
  // Accepted without storing anything: the switch keeps its value.
  if (rule->severity == LintSeverity::kError) {
    if (to != LintRuleSwitch::kOff) return true;
    error = std::string(option) + ": " + Quoted(name) +
            " is an error, a refusal of the patcher, which cannot be "
            "turned off";
    return false;
  }
  switches.of[static_cast<std::size_t>(rule->id)] = to;
  return true;
}

}  // namespace scene_resolution

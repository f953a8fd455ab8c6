#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times scene_shader_patch on one small shader, the bundled
# examples/sample_shader.hlsl, against dd copying the same file, side by side
# in one hyperfine run. On an input this small a run is almost all process
# start-up, which is what a build of thousands of shaders pays per shader.
#
# Goal: each patcher at most 0.8 times dd.
#
# Usage: bench/patcher_startup.sh [PATCHER...]
#   PATCHER defaults to build/bench/shader_patch/scene_shader_patch, as built
#   by `cmake --workflow --preset bench` or `cmake --build --preset bench`.
#   Several patchers (a dynamically and a statically linked one, say) are
#   timed in the same run, each under its path.
# Environment: RUNS (1000).
set -euo pipefail
cd "$(dirname "$0")/.."

patchers=("$@")
[[ ${#patchers[@]} -gt 0 ]] || patchers=(build/bench/shader_patch/scene_shader_patch)
for patcher in "${patchers[@]}"; do
  [[ -x "$patcher" ]] || { echo "no patcher at $patcher; build the bench preset first" >&2; exit 1; }
done
command -v hyperfine >/dev/null || { echo "hyperfine is not installed" >&2; exit 1; }

input=examples/sample_shader.hlsl
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "input: $input, $(wc -c < "$input") bytes"

# dd as bench/patcher_vs_dd.sh runs it.
commands=(-n dd "dd if=$input of=$work/dd.out bs=8M")
for ((i = 0; i < ${#patchers[@]}; ++i)); do
  "${patchers[i]}" "$input" "$work/patched_$i.hlsl" \
    || { echo "${patchers[i]} failed on $input" >&2; exit 1; }
  commands+=(-n "${patchers[i]}" "${patchers[i]} $input $work/patched_$i.hlsl")
done

hyperfine -N --warmup 50 --runs "${RUNS:-1000}" --export-csv "$work/times.csv" "${commands[@]}"

# hyperfine's CSV: command,mean,stddev,median,...
awk -F, 'NR == 2 { dd_mean = $2; dd_median = $4 }
  NR > 2 { printf "%s / dd: %.2f mean, %.2f median (goal: at most 0.8)\n", $1, $2 / dd_mean, $4 / dd_median }' \
  "$work/times.csv"

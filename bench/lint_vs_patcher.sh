#!/usr/bin/env bash
# Times scene_shader_lint against scene_shader_patch, whole processes side by
# side in one hyperfine run per input, on 4 MiB sources that are the lint's
# worst cases: a clean head (the lint's clean fixture) followed by nothing
# but pixel-position expressions back to back, by guard symbols, or by lone
# carriage returns.
#
# Goal: the lint within 10x of the patcher on each input (both are linear).
#
# Usage: bench/lint_vs_patcher.sh [BUILD_DIR]
#   BUILD_DIR defaults to build/bench, as built by `cmake --build --preset bench`.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/bench}
lint=$build/shader_patch/scene_shader_lint
patcher=$build/shader_patch/scene_shader_patch
for program in "$lint" "$patcher"; do
  [[ -x "$program" ]] || { echo "no program at $program; build the bench preset first" >&2; exit 1; }
done
command -v hyperfine >/dev/null || { echo "hyperfine is not installed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
head=tests/shader_lint/fixtures/clean.hlsl
limit=4194304
fill=$(( limit - $(wc -c < "$head") ))

# make_input <name> <unit>: the head, then <unit> repeated up to 4 MiB
# (`yes` ends on the closed pipe).
make_input() {
  { cat "$head"; yes "$2" | tr -d '\n' | head -c "$fill" || true; } > "$work/$1.hlsl"
}
make_input expressions 'iPos.xy * g_PixelPosScale'
make_input guard_symbols 'g_SrScene'
make_input lone_carriage_returns $'\r'

for input in expressions guard_symbols lone_carriage_returns; do
  file=$work/$input.hlsl
  echo "== $input: $(wc -c < "$file") bytes"
  hyperfine -N -i --warmup 5 --runs 50 --export-csv "$work/$input.csv" \
    -n scene_shader_lint "$lint $file" \
    -n scene_shader_patch "$patcher $file $work/patched.hlsl"
  awk -F, 'NR > 1 { mean[$1] = $2 }
    END { printf "scene_shader_lint / scene_shader_patch: %.2f (goal: at most 10)\n",
          mean["scene_shader_lint"] / mean["scene_shader_patch"] }' "$work/$input.csv"
done

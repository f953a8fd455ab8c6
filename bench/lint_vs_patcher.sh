#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times scene_shader_lint against scene_shader_patch, whole processes side by
# side in one hyperfine run per input, on sources of 0.5, 1, 2 and 4 MiB that
# are the lint's worst cases: a head, then one unit repeated up to the size.
# The head is the lint's clean fixture, followed by pixel-position
# expressions back to back, guard symbols, lone carriage returns, or the
# accessor's name with a '(' that nothing closes, or resources on the
# patched buffer's binding; or the marker line alone, followed by the
# helper's name with a '(' that nothing closes, or by definitions of the
# helper's name on one line.
#
# Goals: the lint within 5x of the patcher on each input, and its time at
# most 2.5x per doubling of the size (both are linear).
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
clean=tests/shader_lint/fixtures/clean.hlsl
printf '#define ZEMRA_RECOMP\n' > "$work/marker.hlsl"
marker=$work/marker.hlsl

# make_input <file> <size> <head> <unit>: <head>, then <unit> repeated up to
# <size> bytes (`yes` ends on the closed pipe).
make_input() {
  local fill=$(( $2 - $(wc -c < "$3") ))
  { cat "$3"; yes "$4" | tr -d '\n' | head -c "$fill" || true; } > "$1"
}

inputs=(
  "expressions|$clean|iPos.xy * g_PixelPosScale"
  "guard_symbols|$clean|g_SrScene"
  "lone_carriage_returns|$clean|"$'\r'
  "unclosed_accessor_calls|$clean|g_SpecConstants("
  "patched_bindings|$clean|register(t6, space4)"
  "unclosed_helper_calls|$marker|getGuestTexture2DDimensions("
  "helper_definitions_on_one_line|$marker|getGuestTexture2DDimensions(){} "
)
for row in "${inputs[@]}"; do
  IFS='|' read -r input head unit <<< "$row"
  previous=""
  for kib in 512 1024 2048 4096; do
    file=$work/$input.$kib.hlsl
    make_input "$file" $(( kib * 1024 )) "$head" "$unit"
    printf "== %s, %s bytes: " "$input" "$(wc -c < "$file")"
    hyperfine -N -i --warmup 3 --runs 30 --export-csv "$work/$input.csv" \
      -n scene_shader_lint "$lint $file" \
      -n scene_shader_patch "$patcher $file $work/patched.hlsl" >/dev/null 2>&1
    awk -F, -v previous="$previous" -v keep="$work/previous" 'NR > 1 { mean[$1] = $2 }
      END {
        printf "scene_shader_lint %.1f ms, scene_shader_patch %.1f ms: %.2f (goal: at most 5)",
          mean["scene_shader_lint"] * 1000, mean["scene_shader_patch"] * 1000,
          mean["scene_shader_lint"] / mean["scene_shader_patch"]
        if (previous != "")
          printf "; %.2f of the half size (goal: at most 2.5)", mean["scene_shader_lint"] / previous
        printf "\n"
        print mean["scene_shader_lint"] > keep
      }' "$work/$input.csv"
    previous=$(cat "$work/previous")
  done
done
rm -f "$work"/*.hlsl

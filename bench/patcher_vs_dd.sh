#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times scene_shader_patch against dd copying the same file, side by side in
# one hyperfine run, on a typical 4 MiB shader (the bundled sample's entry
# point repeated under new names after its one helper and marker), on two
# file systems: a disk one (a directory in build/ of this checkout, or
# DISK_DIR) and tmpfs (/dev/shm, or TMPFS_DIR); each run writes over the
# output of the run before, as a rebuild does. `dd conv=notrunc`, which
# writes over its output in place as the patcher does, is timed beside them.
# Then the peak memory of both with /usr/bin/time -v.
#
# Goals: the patcher at most 1.5x `dd bs=8M` on each file system; its peak
# resident memory below 3x the input plus 2 MiB.
#
# Usage: bench/patcher_vs_dd.sh [PATCHER]
#   PATCHER defaults to build/bench/shader_patch/scene_shader_patch, as built by
#   `cmake --workflow --preset bench` or `cmake --build --preset bench`.
#   CPU (unset: not pinned) pins every command to that core with taskset.
set -euo pipefail
cd "$(dirname "$0")/.."

patcher=${1:-build/bench/shader_patch/scene_shader_patch}
[[ -x "$patcher" ]] || { echo "no patcher at $patcher; build the bench preset first" >&2; exit 1; }
for tool in hyperfine /usr/bin/time awk df; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 1; }
done

mkdir -p build
work=$(mktemp -d "${DISK_DIR:-$PWD/build}/patcher_vs_dd.XXXXXX")
shm=$(mktemp -d "${TMPFS_DIR:-/dev/shm}/patcher_vs_dd.XXXXXX")
trap 'rm -rf "$work" "$shm"' EXIT
pin=()
[[ -n "${CPU:-}" ]] && pin=(taskset -c "$CPU")
input=$work/typical.hlsl
limit=4194304

# Head: everything before the entry point, the helper and marker among it.
# Then copies of the entry point, each renamed, while they fit under 4 MiB.
awk -v limit="$limit" '
  /^float4 main\(/ { in_body = 1 }
  { if (in_body) body = body $0 "\n"; else head = head $0 "\n" }
  END {
    printf "%s", head
    size = length(head)
    for (i = 0; size + length(body) <= limit; ++i) {
      copy = body
      sub(/float4 main\(/, "float4 shade_" i "(", copy)
      printf "%s", copy
      size += length(copy)
    }
  }' examples/sample_shader.hlsl > "$input"
bytes=$(wc -c < "$input")
echo "input: $bytes bytes, $(grep -c 'iPos.xy \* g_PixelPosScale' "$input") lines with the pixel-position expression"

for dir in "$work" "$shm"; do
  cp "$input" "$dir/in.hlsl"
  echo "$(df --output=fstype "$dir" | tail -1) ($dir):"
  hyperfine -N --warmup 10 --runs 200 --style basic \
    --export-csv "$dir/times.csv" \
    -n dd "${pin[*]} dd if=$dir/in.hlsl of=$dir/dd.out bs=8M" \
    -n "dd conv=notrunc" "${pin[*]} dd if=$dir/in.hlsl of=$dir/notrunc.out bs=8M conv=notrunc" \
    -n scene_shader_patch "${pin[*]} $patcher $dir/in.hlsl $dir/patched.hlsl" |
    grep -E '^(Benchmark|  Time)'
  awk -F, 'NR > 1 { mean[$1] = $2; median[$1] = $4 }
    END { printf "scene_shader_patch / dd: %.2f by the means, %.2f by the medians (goal: at most 1.5)\n",
            mean["scene_shader_patch"] / mean["dd"], median["scene_shader_patch"] / median["dd"] }' \
    "$dir/times.csv"
done

peak_kib() { /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 }'; }
dd_peak=$(peak_kib dd if="$input" of="$work/dd.out" bs=8M)
patcher_peak=$(peak_kib "$patcher" "$input" "$work/patched.hlsl")
goal=$(( (3 * bytes + 2 * 1048576) / 1024 ))
echo "peak resident memory: dd ${dd_peak} KiB, scene_shader_patch ${patcher_peak} KiB (goal: below ${goal} KiB)"

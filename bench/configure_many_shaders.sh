#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Configure-time benchmark of scene_resolution_patch_shaders(): a project
# that hands N shaders to the function in one call is configured (cmake -G
# Ninja, configure and generate, from an empty build directory) against the
# same project written as a plain CMake loop that adds one custom command per
# shader with the same outputs, in the same run; then 100 calls of 160
# shaders against 100 such loops. Prints the smaller of RUNS wall times per
# case, the ratio to the loop, and the growth from 4,000 to 16,000 shaders
# against the loop's own growth. Then the cost of one edited shader: a built
# tree at 16,000 shaders in one call, and at 100 calls of 160, one shader
# touched, the rebuild timed (the call's lint step and the one patch step).
#
# Goals: at 16,000 shaders in one call and at 100 calls of 160, at most 1.5
# times the loop; growth from 4,000 to 16,000 at most 1.5 times the loop's.
#
#   bench/configure_many_shaders.sh [PATCHER]
#
# PATCHER defaults to build/bench/shader_patch/scene_shader_patch; the lint is
# the scene_shader_lint beside it. Environment:
#   COUNTS     shader counts of the one-call case (4000 16000 64000)
#   RUNS       configure runs per case, the smallest is kept (2)
#   JOBS       build jobs for the edited-shader case (4)
#   BASELINE   another copy of cmake/SceneResolutionPatchShaders.cmake (an
#              older one, say) timed beside the function, at counts up to
#              BASELINE_MAX (16000) and at 100 calls of 160
#   PROFILE    a directory: the function's project is configured once more
#              per case with CMake's --profiling-output written there
#              (google-trace, untimed), and the script prints the five
#              commands or functions with the most time of their own
#   WORK       the work directory (a fresh one under TMPDIR)
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
patcher=${1:-$repo/build/bench/shader_patch/scene_shader_patch}
counts=${COUNTS:-4000 16000 64000}
runs=${RUNS:-2}
jobs=${JOBS:-4}
baseline=${BASELINE:-}
baseline_max=${BASELINE_MAX:-16000}
profile=${PROFILE:-}
module=$repo/cmake/SceneResolutionPatchShaders.cmake

patcher=$(realpath "$patcher")
[[ -x "$patcher" ]] || { echo "no patcher at $patcher; build the bench preset first" >&2; exit 1; }
[[ -x "$(dirname "$patcher")/scene_shader_lint" ]] ||
  { echo "no scene_shader_lint beside $patcher" >&2; exit 1; }
[[ -z "$baseline" || -f "$baseline" ]] || { echo "no file $baseline" >&2; exit 1; }
[[ -n "$baseline" ]] && baseline=$(realpath "$baseline")
for tool in cmake ninja python3; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 1; }
done
if [[ -n "$profile" ]]; then
  mkdir -p "$profile"
  profile=$(realpath "$profile")
fi

work=${WORK:-$(mktemp -d)}
mkdir -p "$work"
work=$(realpath "$work")
[[ -n "${WORK:-}" ]] || trap 'rm -rf "$work"' EXIT

# The shaders: the bundled sample under new names, 1,000 to a directory,
# written by the shell's own printf (no process per file).
max_count=16000
for count in $counts; do ((count > max_count)) && max_count=$count; done
text=$(<"$repo/examples/sample_shader.hlsl")
echo "writing $max_count shaders"
for ((i = 0; i < max_count; ++i)); do
  ((i % 1000 == 0)) && mkdir -p "$work/src/shaders/d$((i / 1000))"
  printf '%s\n' "$text" > "$work/src/shaders/d$((i / 1000))/s$i.hlsl"
done

# write_project <dir> <count> <calls> <kind>: kind is function, baseline or
# loop; <count> shaders split evenly over <calls> calls (or loops), each with
# a target of its own.
write_project() {
  local dir=$1 count=$2 calls=$3 kind=$4
  local per=$((count / calls)) call i
  mkdir -p "$dir"
  rm -f "$dir/shaders"
  ln -s "$work/src/shaders" "$dir/shaders"
  {
    echo 'cmake_minimum_required(VERSION 3.25)'
    echo 'project(ConfigureManyShaders LANGUAGES NONE)'
    case $kind in
      function) echo "include(\"$module\")" ;;
      baseline) echo "include(\"$baseline\")" ;;
      loop) echo "set(patcher \"$patcher\")" ;;
    esac
    for ((call = 0; call < calls; ++call)); do
      echo "set(shaders"
      for ((i = call * per; i < (call + 1) * per; ++i)); do
        echo "  shaders/d$((i / 1000))/s$i.hlsl"
      done
      echo ")"
      if [[ $kind == loop ]]; then
        cat <<EOF
set(outputs "")
foreach(shader IN LISTS shaders)
  set(output "\${CMAKE_CURRENT_BINARY_DIR}/scene_shaders/set_$call/\${shader}")
  add_custom_command(OUTPUT "\${output}"
    COMMAND "\${patcher}" "\${CMAKE_CURRENT_SOURCE_DIR}/\${shader}" "\${output}"
    DEPENDS "\${CMAKE_CURRENT_SOURCE_DIR}/\${shader}"
    COMMENT "Patching shader \${shader} for scene resolution"
    VERBATIM)
  list(APPEND outputs "\${output}")
endforeach()
add_custom_target(set_$call ALL DEPENDS \${outputs})
EOF
      else
        echo "scene_resolution_patch_shaders(TARGET set_$call SHADERS \${shaders})"
      fi
    done
  } > "$dir/CMakeLists.txt"
}

# configure <dir> [option...]: configures <dir> from an empty build directory.
configure() {
  local dir=$1
  shift
  rm -rf "$dir/build"
  cmake -S "$dir" -B "$dir/build" -G Ninja "-DSCENE_RESOLUTION_SHADER_PATCH_EXECUTABLE=$patcher" \
    "$@" >"$dir/configure.log" 2>&1 || { cat "$dir/configure.log" >&2; exit 1; }
}

# configure_seconds <dir>: the smallest wall time of $runs configure runs.
configure_seconds() {
  local dir=$1 best="" run start end seconds
  for ((run = 0; run < runs; ++run)); do
    start=$(date +%s%N)
    configure "$dir"
    end=$(date +%s%N)
    seconds=$(awk -v ns=$((end - start)) 'BEGIN { printf "%.2f", ns / 1e9 }')
    if [[ -z "$best" ]] || awk -v a="$seconds" -v b="$best" 'BEGIN { exit !(a < b) }'; then
      best=$seconds
    fi
  done
  echo "$best"
}

# The commands and functions with the most time under them, own time only.
summarize_profile() {
  python3 - "$1" <<'EOF'
import json, sys
events = json.load(open(sys.argv[1]))
own, stack = {}, []
for e in events:
    if e.get("ph") == "B":
        stack.append([e["name"], e["ts"], 0])
    elif e.get("ph") == "E" and stack:
        name, start, inner = stack.pop()
        took = e["ts"] - start
        own[name] = own.get(name, 0) + took - inner
        if stack:
            stack[-1][2] += took
total = sum(own.values())
for name, us in sorted(own.items(), key=lambda kv: -kv[1])[:5]:
    print(f"    {name}: {us / 1e6:.2f} s ({100 * us / total:.0f} % of {total / 1e6:.2f} s)")
EOF
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

declare -A seconds
cases=()
for count in $counts; do cases+=("$count 1"); done
cases+=("16000 100")
printf '%-18s %10s %10s %10s %8s %8s\n' case function baseline loop ratio baseline
for item in "${cases[@]}"; do
  read -r count calls <<<"$item"
  label="$count in one call"
  ((calls > 1)) && label="$calls calls of $((count / calls))"
  kinds=(function loop)
  [[ -n "$baseline" ]] && ((count <= baseline_max)) && kinds+=(baseline)
  for kind in "${kinds[@]}"; do
    write_project "$work/$kind-$count-$calls" "$count" "$calls" "$kind"
  done
  # Alternated, so that a noisy moment weighs on all alike.
  for kind in "${kinds[@]}"; do
    seconds[$kind-$count-$calls]=$(configure_seconds "$work/$kind-$count-$calls")
  done
  f=${seconds[function-$count-$calls]}
  l=${seconds[loop-$count-$calls]}
  b=${seconds[baseline-$count-$calls]:-}
  br=-
  [[ -n $b ]] && br=$(ratio "$b" "$l") && b=${b}s
  printf '%-18s %10s %10s %10s %8s %8s\n' "$label" "${f}s" "${b:--}" "${l}s" "$(ratio "$f" "$l")" "$br"
  if [[ -n "$profile" ]]; then
    # A run of its own: the profiler slows every command down.
    json=$profile/function-$count-$calls.json
    configure "$work/function-$count-$calls" --profiling-format=google-trace "--profiling-output=$json"
    summarize_profile "$json"
  fi
done
if [[ -n "${seconds[function-4000-1]:-}" && -n "${seconds[function-16000-1]:-}" ]]; then
  fg=$(ratio "${seconds[function-16000-1]}" "${seconds[function-4000-1]}")
  lg=$(ratio "${seconds[loop-16000-1]}" "${seconds[loop-4000-1]}")
  echo "growth from 4,000 to 16,000: function $fg, loop $lg, function / loop $(ratio "$fg" "$lg") (goal: at most 1.5)"
fi

# One edited shader in a built tree: the smallest of $runs rebuilds after a
# touch.
edit_seconds() {
  local dir=$1 shader=$2 best="" run start end s
  for ((run = 0; run < runs; ++run)); do
    touch "$work/src/$shader"
    start=$(date +%s%N)
    ninja -C "$dir/build" -j "$jobs" >"$dir/edit.log" 2>&1 || { cat "$dir/edit.log" >&2; exit 1; }
    end=$(date +%s%N)
    s=$(awk -v ns=$((end - start)) 'BEGIN { printf "%.3f", ns / 1e9 }')
    if [[ -z "$best" ]] || awk -v a="$s" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$s; fi
  done
  echo "$best"
}
for item in "16000 1" "16000 100"; do
  read -r count calls <<<"$item"
  label="$count in one call"
  ((calls > 1)) && label="$calls calls of $((count / calls))"
  for kind in function loop; do
    dir=$work/$kind-$count-$calls
    [[ -f "$dir/CMakeLists.txt" ]] || write_project "$dir" "$count" "$calls" "$kind"
    [[ -f "$dir/build/build.ninja" ]] || configure "$dir"
    ninja -C "$dir/build" -j "$jobs" >"$dir/build.log" 2>&1 || { cat "$dir/build.log" >&2; exit 1; }
  done
  f=$(edit_seconds "$work/function-$count-$calls" shaders/d0/s0.hlsl)
  l=$(edit_seconds "$work/loop-$count-$calls" shaders/d0/s0.hlsl)
  steps=$(grep -c '^\[' "$work/function-$count-$calls/edit.log" || true)
  echo "one edited shader, $label: function ${f}s ($steps steps: the call's lint and one patch), loop ${l}s"
done

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the three programs (Release) and runs two of them on the bundled
# sample: patches examples/sample_shader.hlsl and runs the mapping check
# catalogue. Quiet when all goes well; a failed step is named, with the end
# of its output. The build runs CMAKE_BUILD_PARALLEL_LEVEL jobs, else JOBS,
# else one a core.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/steps.sh
parallel_levels

quiet_step "configuring the release preset (cmake --preset release)" cmake --preset release
quiet_step "building the release preset (cmake --build --preset release)" \
  cmake --build --preset release

build=build/release
input=examples/sample_shader.hlsl
output="$build/sample_shader.scene.hlsl"

status=0
"$build/shader_patch/scene_shader_patch" "$input" "$output" || status=$?
if [[ $status -ne 0 ]]; then
  echo
  echo "scene_shader_patch refused $input (exit status $status)" >&2
  exit "$status"
fi
echo "scene_shader_patch: patched $input -> $output ($(wc -c <"$output") bytes)"

echo "scene_mapping_check:"
"$build/mapping_check/scene_mapping_check"

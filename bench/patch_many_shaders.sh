#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Scale benchmark of scene_resolution_patch_shaders(): generates 2,000
# emitter-style shaders, patches them all through the function with
# `ninja -j`, and times that against the same build graph (one custom command
# per shader, same outputs) that only copies them, once with cp and once with
# `cmake -E copy`. Prints the mean and median wall times and their ratios;
# the goal is a patch build at most 0.8 times the copy build.
#
#   bench/patch_many_shaders.sh [work directory]
#
# Environment: SHADER_COUNT (2000), JOBS (nproc), RUNS (10), LINT (ON: the
# function's lint step runs before the patch steps, as it does by default;
# OFF leaves it out). Needs cmake, ninja, a C++ compiler and hyperfine.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-${TMPDIR:-/tmp}/scene_resolution_patch_bench}
count=${SHADER_COUNT:-2000}
jobs=${JOBS:-$(nproc)}
runs=${RUNS:-10}
lint=${LINT:-ON}
[[ $lint == ON || $lint == OFF ]] || { echo "LINT is ON or OFF, not $lint" >&2; exit 2; }

command -v hyperfine >/dev/null || { echo "hyperfine is not installed" >&2; exit 1; }
rm -rf "$work"
mkdir -p "$work"

echo "building and installing a Release patcher"
cmake -S "$repo" -B "$work/tool-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DSCENE_RESOLUTION_BUILD_TESTS=OFF -DSCENE_RESOLUTION_INSTALL=ON >/dev/null
cmake --build "$work/tool-build" >/dev/null
cmake --install "$work/tool-build" --prefix "$work/prefix" >/dev/null

echo "generating $count shaders"
mkdir -p "$work/shaders"
for ((i = 0; i < count; ++i)); do
  {
    printf '#define ZEMRA_RECOMP\n'
    printf '// Pixel shader %04d of a generated pass, as written by the shader emitter.\n\n' "$i"
    printf '#define texture emitterTexture\n'
    printf '#define TEX_SCALE(index) g_TextureScales[(index) & 15u].xy\n\n'
    printf '[[vk::constant_id(0)]] const uint g_SpecConstantsRuntime = 0u;\nuint g_SpecConstants();\n\n'
    printf 'cbuffer EmitterPixelConstants : register(b0, space0)\n{\n'
    printf '    float2 g_PixelPosScale;\n    uint g_SourceDescriptorIndex;\n    float g_Weight;\n'
    printf '    float4 g_TextureScales[16];\n    float4 c[64];\n};\n\n'
    printf 'Texture2D<float4> g_SourceTexture : register(t0, space0);\n'
    printf 'SamplerState g_LinearSampler : register(s0, space0);\n\n'
    printf 'uint2 getTexture2DDimensions(Texture2D<float4> texture)\n{\n'
    printf '    uint width, height;\n    texture.GetDimensions(width, height);\n'
    printf '    return uint2(width, height);\n}\n\n'
    printf 'float2 getGuestTexture2DDimensions(uint resourceDescriptorIndex, Texture2D<float4> texture)\n{\n'
    printf '    return float2(getTexture2DDimensions(texture)) / TEX_SCALE(resourceDescriptorIndex);\n}\n\n'
    printf 'float4 main(float4 iPos : SV_Position) : SV_Target0\n{\n'
    printf '    float2 size = getGuestTexture2DDimensions(g_SourceDescriptorIndex, g_SourceTexture);\n'
    printf '    float4 r0 = float4(0.0, 0.0, 0.0, 0.0);\n'
    for ((j = 0; j < 48; ++j)); do
      printf '    r0 += g_SourceTexture.SampleLevel(g_LinearSampler, (iPos.xy * g_PixelPosScale + c[%d].xy) / size, 0.0) * c[%d].z;\n' \
        $(((i + j) % 64)) $(((i * 7 + j) % 64))
    done
    printf '    return r0 * g_Weight;\n}\n'
  } >"$work/shaders/shader_$(printf '%04d' "$i").hlsl"
done
echo "  $(du -sh "$work/shaders" | cut -f1) in $work/shaders, $(wc -c <"$work/shaders/shader_0000.hlsl") bytes each"

# The graph both projects share: the shader list.
{
  printf 'set(shaders\n'
  for ((i = 0; i < count; ++i)); do printf '  "%s/shaders/shader_%04d.hlsl"\n' "$work" "$i"; done
  printf ')\n'
} >"$work/shaders.cmake"

mkdir -p "$work/patch" "$work/copy_cp" "$work/copy_cmake"
cat >"$work/patch/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.25)
project(PatchManyShaders LANGUAGES NONE)
find_package(SceneResolution CONFIG REQUIRED)
include("$work/shaders.cmake")
scene_resolution_patch_shaders(TARGET patched SHADERS \${shaders} OUTPUT_DIR out)
EOF
for variant in cp cmake; do
  if [[ $variant == cp ]]; then copy='cp'; else copy='"${CMAKE_COMMAND}" -E copy'; fi
  cat >"$work/copy_$variant/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.25)
project(CopyManyShaders LANGUAGES NONE)
include("$work/shaders.cmake")
set(outputs "")
foreach(shader IN LISTS shaders)
  cmake_path(GET shader FILENAME name)
  set(output "\${CMAKE_CURRENT_BINARY_DIR}/out/\${name}")
  add_custom_command(OUTPUT "\${output}"
    COMMAND $copy "\${shader}" "\${output}"
    DEPENDS "\${shader}"
    COMMENT "Copying shader \${name}"
    VERBATIM)
  list(APPEND outputs "\${output}")
endforeach()
file(MAKE_DIRECTORY "\${CMAKE_CURRENT_BINARY_DIR}/out")
add_custom_target(copied ALL DEPENDS \${outputs})
EOF
done

cmake -S "$work/patch" -B "$work/patch/build" -G Ninja \
  "-DCMAKE_PREFIX_PATH=$work/prefix" "-DSCENE_RESOLUTION_LINT_SHADERS=$lint" >/dev/null
for project in copy_cp copy_cmake; do
  cmake -S "$work/$project" -B "$work/$project/build" -G Ninja >/dev/null
done

echo "timing full builds with ninja -j $jobs, $runs runs each"
for project in patch copy_cp copy_cmake; do
  hyperfine --style basic --warmup 1 --runs "$runs" \
    --prepare "ninja -C '$work/$project/build' -t clean" \
    --export-csv "$work/$project.csv" \
    --command-name "$project" \
    "ninja -C '$work/$project/build' -j $jobs" | sed -n '/Time/p'
  ninja -C "$work/$project/build" -j "$jobs" >/dev/null
  noop=$(ninja -C "$work/$project/build" -j "$jobs")
  [[ $noop == *"no work to do"* ]] || { echo "$project: a second build did work: $noop" >&2; exit 1; }
done

# Every patched file is what the patcher writes by hand.
tool="$work/prefix/bin/scene_shader_patch"
for ((i = 0; i < count; i += 97)); do
  name=$(printf 'shader_%04d.hlsl' "$i")
  "$tool" "$work/shaders/$name" "$work/by_hand.hlsl"
  cmp -s "$work/by_hand.hlsl" "$work/patch/build/out/$name" \
    || { echo "patch/build/out/$name differs from the patcher's own output" >&2; exit 1; }
done

# hyperfine's CSV: command,mean,stddev,median,...; the median is the figure
# that survives a busy machine.
stat() { awk -F, -v column="$2" 'NR == 2 { print $column }' "$work/$1.csv"; }
awk -v n="$count" -v j="$jobs" -v lint="$lint" \
    -v p="$(stat patch 2)" -v c="$(stat copy_cp 2)" -v m="$(stat copy_cmake 2)" \
    -v pm="$(stat patch 4)" -v cm="$(stat copy_cp 4)" -v mm="$(stat copy_cmake 4)" 'BEGIN {
  printf "\n%d shaders, ninja -j %d, lint step %s, wall time of a full build (mean / median):\n", n, j, lint
  printf "  patch (scene_resolution_patch_shaders)  %7.1f / %7.1f ms\n", p * 1000, pm * 1000
  printf "  copy with cp                            %7.1f / %7.1f ms   patch / copy = %.2f / %.2f\n", \
    c * 1000, cm * 1000, p / c, pm / cm
  printf "  copy with cmake -E copy                 %7.1f / %7.1f ms   patch / copy = %.2f / %.2f\n", \
    m * 1000, mm * 1000, p / m, pm / mm
}'

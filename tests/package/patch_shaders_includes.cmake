# SPDX-License-Identifier: MIT

# scene_resolution_patch_shaders() with INCLUDES, in a small project that
# compiles its patched shader with glslang from the output tree, as a
# renderer's build does: the shader's quoted includes, one beside it and one
# in a folder below it, resolve to the copied headers; an edited header is
# copied again on the next build; without INCLUDES the compile fails.
#
# Inputs: those of package_test_common.cmake, SOURCE_DIR, TOOL, GLSLANG,
# WORK_DIR.
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/package_test_common.cmake")

file(REMOVE_RECURSE "${WORK_DIR}")
set(module "${SOURCE_DIR}/cmake/SceneResolutionPatchShaders.cmake")
file(READ "${CONSUMER_SOURCE}/shaders/blit.hlsl" blit_text)

# The consumer's blit, with its gamma taken from two included headers.
set(marker "#define ZEMRA_RECOMP\n")
string(REPLACE "${marker}" "${marker}#include \"common.hlsli\"\n#include \"lib/tone.hlsli\"\n"
  shader_text "${blit_text}")
string(REPLACE "color.rgb = pow(color.rgb, g_Gamma);" "color.rgb = ApplyTone(color.rgb, g_Gamma);"
  shader_text "${shader_text}")
if(shader_text STREQUAL blit_text)
  message(FATAL_ERROR "the blit shader no longer has the lines this test rewrites")
endif()
set(common_text "// Shared by the scene passes.\n#define SCENE_TONE_FLOOR 0.0\n")
set(tone_text "float3 ApplyTone(float3 rgb, float gamma)\n{\n    return max(pow(rgb, gamma), SCENE_TONE_FLOOR);\n}\n")

# A second shader, in a folder of its own, includes the header of lib/ by a
# path out of its folder; another call of the same target gives that header
# too, so the two calls share its copy.
string(REPLACE "#include \"common.hlsli\"\n#include \"lib/tone.hlsli\"\n"
  "#define SCENE_TONE_FLOOR 0.0\n#include \"../lib/tone.hlsli\"\n" second_text "${shader_text}")

# write_project(<dir> <includes> <second includes>): the project, its two
# shaders and the headers; the first call passes <includes>, the second
# <second includes>, and a step compiles each patched shader.
function(write_project dir includes second_includes)
  file(WRITE "${dir}/shaders/blit.hlsl" "${shader_text}")
  file(WRITE "${dir}/shaders/second/blit.hlsl" "${second_text}")
  file(WRITE "${dir}/shaders/common.hlsli" "${common_text}")
  file(WRITE "${dir}/shaders/lib/tone.hlsli" "${tone_text}")
  file(WRITE "${dir}/CMakeLists.txt" "
cmake_minimum_required(VERSION 3.25)
project(PatchShadersIncludes LANGUAGES NONE)
include(\"${module}\")
scene_resolution_patch_shaders(TARGET shader_set SHADERS shaders/blit.hlsl
  ${includes}
  OUTPUT_VAR patched)
add_custom_command(OUTPUT blit.spv
  COMMAND \"${GLSLANG}\" -D -V -S frag -e main --quiet -o blit.spv \${patched}
  DEPENDS \${patched}
  COMMENT \"Compiling the patched blit.hlsl\"
  VERBATIM)
add_custom_target(compiled ALL DEPENDS blit.spv)
scene_resolution_patch_shaders(TARGET shader_set SHADERS shaders/second/blit.hlsl
  ${second_includes}
  OUTPUT_VAR second)
add_custom_command(OUTPUT second.spv
  COMMAND \"${GLSLANG}\" -D -V -S frag -e main --quiet -o second.spv \${second}
  DEPENDS \${second}
  COMMENT \"Compiling the patched second/blit.hlsl\"
  VERBATIM)
add_custom_target(compiled_second ALL DEPENDS second.spv)
")
endfunction()

function(configure_project dir)
  set(command "${CMAKE_COMMAND}" -S "${dir}" -B "${dir}/build" -G "${GENERATOR}"
    "-DSCENE_RESOLUTION_SHADER_PATCH_EXECUTABLE=${TOOL}")
  if(MAKE_PROGRAM)
    list(APPEND command "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}")
  endif()
  expect_success("configuring ${dir}" ${command})
endfunction()

# expect_copy(<dir> <header>): the output tree holds <header> byte for byte.
function(expect_copy dir header)
  set(copy "${dir}/build/scene_shaders/shader_set/${header}")
  if(NOT EXISTS "${copy}")
    message(FATAL_ERROR "the build did not copy ${header} to ${copy}")
  endif()
  file(READ "${dir}/${header}" want HEX)
  file(READ "${copy}" got HEX)
  if(NOT got STREQUAL want)
    message(FATAL_ERROR "${copy} is not a copy of ${dir}/${header}")
  endif()
endfunction()

set(dir "${WORK_DIR}/with_includes")
write_project("${dir}"
  "INCLUDES shaders/common.hlsli \"\${CMAKE_CURRENT_SOURCE_DIR}/shaders/lib/tone.hlsli\""
  "INCLUDES shaders/lib/tone.hlsli")
configure_project("${dir}")
expect_build(first "${dir}/build")
if(NOT EXISTS "${dir}/build/blit.spv" OR NOT EXISTS "${dir}/build/second.spv")
  message(FATAL_ERROR "the patched shader was not compiled:\n${first_out}")
endif()
expect_copy("${dir}" shaders/common.hlsli)
expect_copy("${dir}" shaders/lib/tone.hlsli)
if(GENERATOR MATCHES "Ninja")
  expect_no_work("${dir}/build")
endif()

# An edited header is copied again, and the shader that may include it is
# patched and compiled again; a header that no longer compiles fails the
# build, so the compiler reads the new copy.
file(WRITE "${dir}/shaders/lib/tone.hlsli" "${tone_text}// tone curve v2\n")
expect_build(edited "${dir}/build")
expect_copy("${dir}" shaders/lib/tone.hlsli)
if(GENERATOR MATCHES "Ninja")
  expect_steps("${edited_out}" "Copying header shaders/lib/tone.hlsli beside the patched shaders"
    "Patching shader shaders/blit.hlsl for scene resolution" "Compiling the patched blit.hlsl"
    "Patching shader shaders/second/blit.hlsl for scene resolution"
    "Compiling the patched second/blit.hlsl")
  expect_no_work("${dir}/build")
endif()
file(WRITE "${dir}/shaders/common.hlsli" "${common_text}#error the edited header is read\n")
build_consumer(broken "${dir}/build")
if(broken_rc EQUAL 0 OR NOT broken_out MATCHES "the edited header is read")
  message(FATAL_ERROR "a build with a broken header exited with ${broken_rc}:\n${broken_out}")
endif()
expect_copy("${dir}" shaders/common.hlsli)

# The control: without INCLUDES the patched shader's includes find nothing.
set(dir "${WORK_DIR}/without_includes")
write_project("${dir}" "" "")
configure_project("${dir}")
build_consumer(missing "${dir}/build")
if(missing_rc EQUAL 0 OR NOT missing_out MATCHES "common\\.hlsli")
  message(FATAL_ERROR "the patched shader compiled without its headers (${missing_rc}):\n${missing_out}")
endif()

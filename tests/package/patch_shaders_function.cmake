# scene_resolution_patch_shaders() on its own, in small projects that
# include the module directly and name this build's patcher through
# SCENE_RESOLUTION_SHADER_PATCH_EXECUTABLE: where outputs go, what the
# targets build, and what a wrong call is told.
#
# Inputs: those of package_test_common.cmake, SOURCE_DIR, TOOL, WORK_DIR.
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/package_test_common.cmake")

file(REMOVE_RECURSE "${WORK_DIR}")
set(module "${SOURCE_DIR}/cmake/SceneResolutionPatchShaders.cmake")
set(shader_text "")
file(READ "${CONSUMER_SOURCE}/shaders/blit.hlsl" shader_text)

# write_project(<dir> <body>): a project that has the function and the
# shaders shaders/a.hlsl and shaders/deep/b.hlsl.
function(write_project dir body)
  file(WRITE "${dir}/shaders/a.hlsl" "${shader_text}")
  file(WRITE "${dir}/shaders/deep/b.hlsl" "${shader_text}")
  file(WRITE "${dir}/CMakeLists.txt"
    "cmake_minimum_required(VERSION 3.25)\n"
    "project(PatchShadersCase LANGUAGES NONE)\n"
    "include(\"${module}\")\n"
    "${body}")
endfunction()

function(configure_project var dir)
  set(command "${CMAKE_COMMAND}" -S "${dir}" -B "${dir}/build" -G "${GENERATOR}"
    "-DSCENE_RESOLUTION_SHADER_PATCH_EXECUTABLE=${TOOL}" ${ARGN})
  if(MAKE_PROGRAM)
    list(APPEND command "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}")
  endif()
  run(configure ${command})
  set(${var}_rc "${configure_rc}" PARENT_SCOPE)
  set(${var}_out "${configure_out}" PARENT_SCOPE)
endfunction()

# expect_configure_refusal(<what> <result var> <message>): configuring failed
# and said <message>; CMake rewraps messages, so whitespace is not compared.
function(expect_configure_refusal what var message)
  string(REGEX REPLACE "[ \t\n]+" " " said "${${var}_out}")
  string(FIND "${said}" "${message}" at)
  if(${var}_rc EQUAL 0 OR at EQUAL -1)
    message(FATAL_ERROR "${what}: configuring exited with ${${var}_rc}; expected a failure "
      "saying \"${message}\":\n${${var}_out}")
  endif()
endfunction()

function(expect_file_list file want)
  file(READ "${file}" got)
  if(NOT got STREQUAL want)
    message(FATAL_ERROR "${file} holds\n${got}\nexpected\n${want}")
  endif()
endfunction()

# Output paths: below the source directory, below the binary directory for a
# generated shader, by file name for one from elsewhere; a relative
# OUTPUT_DIR is below the binary directory; a shader named twice is patched
# once. Without a target of that name
# the function makes one that the default build builds.
set(dir "${WORK_DIR}/layout")
file(WRITE "${WORK_DIR}/elsewhere/c.hlsl" "${shader_text}")
file(WRITE "${WORK_DIR}/elsewhere/again/c.hlsl" "${shader_text}")
write_project("${dir}" "
add_custom_command(OUTPUT generated/g.hlsl
  COMMAND \"\${CMAKE_COMMAND}\" -E copy \"\${CMAKE_CURRENT_SOURCE_DIR}/shaders/a.hlsl\" generated/g.hlsl
  DEPENDS shaders/a.hlsl VERBATIM)
scene_resolution_patch_shaders(TARGET shader_set
  SHADERS shaders/a.hlsl \"\${CMAKE_CURRENT_SOURCE_DIR}/shaders/deep/b.hlsl\"
    \"\${CMAKE_CURRENT_BINARY_DIR}/generated/g.hlsl\" \"${WORK_DIR}/elsewhere/c.hlsl\"
    shaders/a.hlsl
  OUTPUT_DIR patched
  OUTPUT_VAR outputs)
get_target_property(property shader_set SCENE_RESOLUTION_PATCHED_SHADERS)
string(REPLACE \"\${CMAKE_CURRENT_BINARY_DIR}/\" \"\" outputs \"\${outputs}\")
string(REPLACE \"\${CMAKE_CURRENT_BINARY_DIR}/\" \"\" property \"\${property}\")
file(WRITE \"\${CMAKE_CURRENT_BINARY_DIR}/outputs.txt\" \"\${outputs}\\n\${property}\\n\")
")
configure_project(layout "${dir}")
if(NOT layout_rc EQUAL 0)
  message(FATAL_ERROR "configuring ${dir} failed:\n${layout_out}")
endif()
set(want "patched/shaders/a.hlsl;patched/shaders/deep/b.hlsl;patched/generated/g.hlsl;patched/c.hlsl")
expect_file_list("${dir}/build/outputs.txt" "${want}\n${want}\n")
expect_build(layout "${dir}/build")
foreach(output IN LISTS want)
  file(READ "${dir}/build/${output}" patched_bytes HEX)
  file(READ "${dir}/build/patched/shaders/a.hlsl" first_bytes HEX)
  if(NOT patched_bytes STREQUAL first_bytes OR patched_bytes STREQUAL "")
    message(FATAL_ERROR "${dir}/build/${output} is not the patched shader")
  endif()
endforeach()

# An existing target, in the same directory or another one, patches the
# shaders when it is built, and the default build leaves them alone.
set(dir "${WORK_DIR}/existing_targets")
file(WRITE "${dir}/renderer/CMakeLists.txt"
  "add_custom_target(renderer COMMAND \"\${CMAKE_COMMAND}\" -E true)\n")
write_project("${dir}" "
add_subdirectory(renderer)
add_custom_target(tools COMMAND \"\${CMAKE_COMMAND}\" -E true)
scene_resolution_patch_shaders(TARGET renderer SHADERS shaders/a.hlsl)
scene_resolution_patch_shaders(TARGET renderer SHADERS shaders/deep/b.hlsl OUTPUT_DIR second)
scene_resolution_patch_shaders(TARGET tools SHADERS shaders/a.hlsl OUTPUT_DIR for_tools)
")
configure_project(existing "${dir}")
if(NOT existing_rc EQUAL 0)
  message(FATAL_ERROR "configuring ${dir} failed:\n${existing_out}")
endif()
set(build "${dir}/build")
set(renderer_outputs scene_shaders/renderer/shaders/a.hlsl second/shaders/deep/b.hlsl)
expect_build(default "${build}")
foreach(output IN LISTS renderer_outputs ITEMS for_tools/shaders/a.hlsl)
  if(EXISTS "${build}/${output}")
    message(FATAL_ERROR "the default build patched ${output}, which no default target needs")
  endif()
endforeach()
expect_success("building renderer" "${CMAKE_COMMAND}" --build "${build}" --target renderer)
foreach(output IN LISTS renderer_outputs)
  if(NOT EXISTS "${build}/${output}")
    message(FATAL_ERROR "building renderer did not patch ${output}:\n${step_out}")
  endif()
endforeach()
expect_success("building tools" "${CMAKE_COMMAND}" --build "${build}" --target tools)
if(NOT EXISTS "${build}/for_tools/shaders/a.hlsl")
  message(FATAL_ERROR "building tools did not patch for_tools/shaders/a.hlsl:\n${step_out}")
endif()

# Wrong calls fail at configure time and say what is wrong.
set(refusals
  "missing_target|scene_resolution_patch_shaders(SHADERS shaders/a.hlsl)|TARGET <name> is required"
  "missing_shaders|scene_resolution_patch_shaders(TARGET t)|SHADERS <file>... is required"
  "unknown_argument|scene_resolution_patch_shaders(TARGET t OUTPUT out SHADERS shaders/a.hlsl)|unknown arguments: OUTPUT"
  "same_output|scene_resolution_patch_shaders(TARGET t SHADERS ${WORK_DIR}/elsewhere/c.hlsl ${WORK_DIR}/elsewhere/again/c.hlsl)|would both be patched to"
  "overwrites_shader|scene_resolution_patch_shaders(TARGET t SHADERS shaders/a.hlsl OUTPUT_DIR \${CMAKE_CURRENT_SOURCE_DIR})|would overwrite a shader"
  "alias_target|add_library(real INTERFACE)\nadd_library(Alias::real ALIAS real)\nscene_resolution_patch_shaders(TARGET Alias::real SHADERS shaders/a.hlsl)|is an imported or alias target"
  "relative_patcher|set(SCENE_RESOLUTION_SHADER_PATCH_EXECUTABLE bin/scene_shader_patch)\nscene_resolution_patch_shaders(TARGET t SHADERS shaders/a.hlsl)|must be an absolute path")
foreach(row IN LISTS refusals)
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 name)
  list(GET row 1 body)
  list(GET row 2 message)
  set(dir "${WORK_DIR}/${name}")
  write_project("${dir}" "${body}\n")
  configure_project(refused "${dir}")
  expect_configure_refusal("${name}" refused "${message}")
endforeach()

# Without a patcher at all.
set(dir "${WORK_DIR}/no_patcher")
write_project("${dir}" "scene_resolution_patch_shaders(TARGET t SHADERS shaders/a.hlsl)\n")
configure_project(refused "${dir}" "-DSCENE_RESOLUTION_SHADER_PATCH_EXECUTABLE=")
expect_configure_refusal("no patcher" refused "find_package(SceneResolution CONFIG REQUIRED)")

# SPDX-License-Identifier: MIT

# The consumer with SceneResolution's sources added by add_subdirectory():
# the same target names and function as the package, the patcher built in
# the consumer's tree, and none of SceneResolution's install rules.
#
# Inputs: those of package_test_common.cmake, SOURCE_DIR, TOOL (this
# project's own build of the patcher), WORK_DIR.
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/package_test_common.cmake")

set(source "${WORK_DIR}/src")
set(build "${WORK_DIR}/build")
copy_consumer("${source}")
configure_consumer("${source}" "${build}" "-DSCENE_RESOLUTION_SOURCE_TREE=${SOURCE_DIR}")

expect_build(first "${build}")
expect_patched_by("${source}" "${build}" "${TOOL}" "${WORK_DIR}/by_hand")
expect_renderer_runs("${build}")
expect_no_work("${build}")

# A rebuilt patcher patches every shader again.
set(consumer_tool "scene_resolution/shader_patch/scene_shader_patch${EXE_SUFFIX}")
if(NOT EXISTS "${build}/${consumer_tool}")
  message(FATAL_ERROR "the consumer build has no patcher at ${consumer_tool}")
endif()
file(REMOVE "${build}/${consumer_tool}")
expect_build(retooled "${build}")
set(steps "Linking CXX executable ${consumer_tool}")
foreach(shader IN LISTS consumer_shaders)
  patch_step(step "${shader}")
  list(APPEND steps "${step}")
endforeach()
expect_steps("${retooled_out}" ${steps})
expect_no_work("${build}")

# Installing the consumer installs its own files alone, and its shaders are
# the patched ones.
set(consumer_prefix "${WORK_DIR}/installed")
file(REMOVE_RECURSE "${consumer_prefix}")
expect_success("installing the consumer"
  "${CMAKE_COMMAND}" --install "${build}" --prefix "${consumer_prefix}" --config "${CONFIG}")
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE "${consumer_prefix}" "${consumer_prefix}/*")
list(SORT installed)
set(expected
  "bin/scene_renderer${EXE_SUFFIX}"
  share/scene_renderer/shaders/blit.hlsl
  share/scene_renderer/shaders/bloom.hlsl
  share/scene_renderer/shaders/tonemap.hlsl)
if(NOT installed STREQUAL expected)
  message(FATAL_ERROR "installing the consumer gave [${installed}], expected [${expected}]")
endif()
foreach(shader IN LISTS consumer_shaders)
  get_filename_component(name "${shader}" NAME)
  file(READ "${consumer_prefix}/share/scene_renderer/shaders/${name}" installed_bytes HEX)
  file(READ "${WORK_DIR}/by_hand/${shader}" hand_bytes HEX)
  if(NOT installed_bytes STREQUAL hand_bytes)
    message(FATAL_ERROR "the installed ${name} is not the patched ${shader}")
  endif()
endforeach()

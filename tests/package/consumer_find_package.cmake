# SPDX-License-Identifier: MIT

# The consumer against the installed package, built with Ninja, then rebuilt
# after each kind of change a user makes: nothing, one shader edited, the
# patcher reinstalled, a shader the patcher refuses.
#
# Inputs: those of package_test_common.cmake, PREFIX, TOOL_PATH, WORK_DIR.
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/package_test_common.cmake")

set(source "${WORK_DIR}/src")
set(build "${WORK_DIR}/build")
set(tool "${PREFIX}/${TOOL_PATH}")
copy_consumer("${source}")
configure_consumer("${source}" "${build}" "-DCMAKE_PREFIX_PATH=${PREFIX}")

file(STRINGS "${build}/CMakeCache.txt" package_dir REGEX "^SceneResolution_DIR:")
string(REGEX REPLACE "^[^=]*=" "" package_dir "${package_dir}")
cmake_path(IS_PREFIX PREFIX "${package_dir}" NORMALIZE in_prefix)
if(NOT in_prefix)
  message(FATAL_ERROR "the consumer found SceneResolution in ${package_dir}, not in ${PREFIX}")
endif()

set(all_patch_steps "")
foreach(shader IN LISTS consumer_shaders)
  patch_step(step "${shader}")
  list(APPEND all_patch_steps "${step}")
endforeach()

expect_build(first "${build}")
ninja_steps(first_steps "${first_out}")
foreach(step IN LISTS all_patch_steps)
  list(FIND first_steps "${step}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the first build did not run \"${step}\":\n${first_out}")
  endif()
endforeach()
expect_patched_by("${source}" "${build}" "${tool}" "${WORK_DIR}/by_hand")
expect_renderer_runs("${build}")
expect_no_work("${build}")

# One shader edited: the call's shaders are linted again and that one alone
# is patched again; nothing is relinked.
set(lint_step "Linting 3 scene-resolution shaders of scene_renderer")
file(TOUCH "${source}/shaders/bloom.hlsl")
expect_build(touched "${build}")
patch_step(bloom_step shaders/bloom.hlsl)
expect_steps("${touched_out}" "${lint_step}" "${bloom_step}")
expect_no_work("${build}")

# A reinstalled patcher: every shader is patched again, and nothing else.
file(TOUCH "${tool}")
expect_build(retooled "${build}")
expect_steps("${retooled_out}" ${all_patch_steps})
expect_no_work("${build}")

# A refused shader fails the build in the lint step, with the installed
# lint's diagnostics, before any patch step runs, and fails the next build
# too. With the lint step turned off it fails in its patch step instead,
# with the patcher's reason on a line of its own, and nothing it left behind
# counts as up to date; scene_renderer_lint_shaders then says where and why.
# Put right, it is linted and patched again, alone.
function(expect_refused shader text reason diagnostic)
  file(READ "${source}/${shader}" original)
  file(WRITE "${source}/${shader}" "${text}")
  foreach(attempt IN ITEMS first second)
    build_consumer(refused "${build}")
    string(FIND "${refused_out}" "\n${source}/${shader}:${diagnostic}\n" diagnostic_at)
    if(refused_rc EQUAL 0 OR diagnostic_at EQUAL -1
       OR NOT refused_out MATCHES "FAILED: [^\n]*${lint_stamp}"
       OR refused_out MATCHES "Patching shader")
      message(FATAL_ERROR "the ${attempt} build with a refused ${shader} exited with "
        "${refused_rc}; expected a failure of the lint step, before any patch step, with "
        "the line \"${source}/${shader}:${diagnostic}\":\n${refused_out}")
    endif()
  endforeach()

  expect_success("turning the lint step off"
    "${CMAKE_COMMAND}" -DSCENE_RESOLUTION_LINT_SHADERS=OFF "${build}")
  foreach(attempt IN ITEMS first second)
    build_consumer(refused "${build}")
    string(FIND "${refused_out}" "\n${reason}\n" reason_at)
    if(refused_rc EQUAL 0 OR reason_at EQUAL -1
       OR NOT refused_out MATCHES "FAILED: [^\n]*${patched_dir}/${shader}")
      message(FATAL_ERROR "the ${attempt} build without the lint step with a refused ${shader} "
        "exited with ${refused_rc}; expected a failure naming ${shader} and the line "
        "\"${reason}\":\n${refused_out}")
    endif()
  endforeach()

  run_program(HOST MERGED COMMAND
    "${CMAKE_COMMAND}" --build "${build}" --target scene_renderer_lint_shaders)
  string(FIND "${PROGRAM_OUTPUT}" "\n${source}/${shader}:${diagnostic}\n" diagnostic_at)
  if(PROGRAM_STATUS EQUAL 0 OR diagnostic_at EQUAL -1)
    message(FATAL_ERROR "scene_renderer_lint_shaders with a refused ${shader} exited with "
      "${PROGRAM_STATUS}; expected a failure and the line \"${source}/${shader}:${diagnostic}\":\n"
      "${PROGRAM_OUTPUT}")
  endif()
  expect_success("turning the lint step on"
    "${CMAKE_COMMAND}" -DSCENE_RESOLUTION_LINT_SHADERS=ON "${build}")

  file(WRITE "${source}/${shader}" "${original}")
  expect_build(restored "${build}")
  patch_step(restored_step "${shader}")
  expect_steps("${restored_out}" "${lint_step}" "${restored_step}")
endfunction()

# The stamp of the lint step, as Ninja names it in a failure.
set(lint_stamp "scene_shaders_lint/scene_renderer_lint_shaders_step.stamp")
expect_refused(shaders/bloom.hlsl
  "// Hand-edited: the emitter's helper is gone.\n#define ZEMRA_RECOMP\nfloat4 shaderMain() : SV_Target0 { return 0.0; }\n"
  "Scene-resolution sampling helper is not the audited emitter contract"
  "1:1: error: no sampling helper: the source does not define 'getGuestTexture2DDimensions' as the emitter writes it, and the patcher needs it exactly once")
file(READ "${build}/${patched_dir}/shaders/blit.hlsl" patched_blit)
expect_refused(shaders/blit.hlsl "${patched_blit}"
  "Scene-resolution shader symbols are already defined"
  "1:1: error: the file is patched already: here begins the preamble that scene_shader_patch puts in front of its output, so the patcher refuses the file; patch the emitter-written source instead")
expect_refused(shaders/post/tonemap.hlsl ""
  "Scene-resolution shader source is empty or exceeds 4 MiB"
  "1:1: error: the source is empty; the patcher refuses an empty shader")
expect_patched_by("${source}" "${build}" "${tool}" "${WORK_DIR}/by_hand")
expect_no_work("${build}")

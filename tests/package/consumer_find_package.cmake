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

# One shader edited: that one alone is patched again; nothing is relinked.
file(TOUCH "${source}/shaders/bloom.hlsl")
expect_build(touched "${build}")
patch_step(bloom_step shaders/bloom.hlsl)
expect_steps("${touched_out}" "${bloom_step}")
expect_no_work("${build}")

# A reinstalled patcher: every shader is patched again, and nothing else.
file(TOUCH "${tool}")
expect_build(retooled "${build}")
expect_steps("${retooled_out}" ${all_patch_steps})
expect_no_work("${build}")

# A refused shader fails the build with the patcher's reason on a line of its
# own, and fails the next build too: nothing it left behind counts as up to
# date. The installed lint, run by scene_renderer_lint_shaders, then says
# where and why. Put right, it is patched again, alone.
function(expect_refused shader text reason diagnostic)
  file(READ "${source}/${shader}" original)
  file(WRITE "${source}/${shader}" "${text}")
  foreach(attempt IN ITEMS first second)
    build_consumer(refused "${build}")
    string(FIND "${refused_out}" "\n${reason}\n" reason_at)
    if(refused_rc EQUAL 0 OR reason_at EQUAL -1
       OR NOT refused_out MATCHES "FAILED: [^\n]*${patched_dir}/${shader}")
      message(FATAL_ERROR "the ${attempt} build with a refused ${shader} exited with "
        "${refused_rc}; expected a failure naming ${shader} and the line \"${reason}\":\n"
        "${refused_out}")
    endif()
  endforeach()

  run(lint "${CMAKE_COMMAND}" --build "${build}" --target scene_renderer_lint_shaders)
  string(FIND "${lint_out}" "\n${source}/${shader}:${diagnostic}\n" diagnostic_at)
  if(lint_rc EQUAL 0 OR diagnostic_at EQUAL -1)
    message(FATAL_ERROR "scene_renderer_lint_shaders with a refused ${shader} exited with "
      "${lint_rc}; expected a failure and the line \"${source}/${shader}:${diagnostic}\":\n"
      "${lint_out}")
  endif()

  file(WRITE "${source}/${shader}" "${original}")
  expect_build(restored "${build}")
  patch_step(restored_step "${shader}")
  expect_steps("${restored_out}" "${restored_step}")
endfunction()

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

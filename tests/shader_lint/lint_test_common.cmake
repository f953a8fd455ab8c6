# SPDX-License-Identifier: MIT

# Shared by the end-to-end tests of scene_shader_lint. Every test is a script
# run as `cmake -D<name>=<value>... -P <script>` with:
#   LINT        path of the scene_shader_lint program
#   PATCHER     path of the scene_shader_patch program
#   EMULATOR, WORK_DIR, SOURCE_DIR as in ../program_test_common.cmake
# The programs run in fixtures/, so the diagnostics name the fixtures by
# their file names alone.
include("${CMAKE_CURRENT_LIST_DIR}/../program_test_common.cmake")
begin_program_test(LINT PATCHER)
set(STDOUT_FILE "${WORK_DIR}/lint.stdout")
set(STDERR_FILE "${WORK_DIR}/lint.stderr")

# run_lint(<argument>...): runs the lint in fixtures/ (or in DIRECTORY when
# set); LINT_STATUS receives its exit status, STDOUT_FILE and STDERR_FILE
# its output byte for byte.
function(run_lint)
  if(NOT DIRECTORY)
    set(DIRECTORY "${FIXTURES}")
  endif()
  execute_process(
    COMMAND ${EMULATOR} "${LINT}" ${ARGN}
    WORKING_DIRECTORY "${DIRECTORY}"
    OUTPUT_FILE "${STDOUT_FILE}"
    ERROR_FILE "${STDERR_FILE}"
    RESULT_VARIABLE status
    TIMEOUT 120)
  set(LINT_STATUS "${status}" PARENT_SCOPE)
endfunction()

function(expect_status want)
  if(NOT "${LINT_STATUS}" STREQUAL "${want}")
    message(SEND_ERROR "${CASE}: exit status [${LINT_STATUS}], want ${want}")
  endif()
endfunction()

# expect_output(<stream file> <expected file>): byte for byte.
function(expect_output actual expected)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${actual}" "${expected}"
    RESULT_VARIABLE different)
  if(different)
    file(READ "${actual}" text)
    file(READ "${expected}" want)
    message(SEND_ERROR "${CASE}: ${actual} holds\n[${text}]\nwant (${expected})\n[${want}]")
  endif()
endfunction()

function(expect_stdout expected)
  expect_output("${STDOUT_FILE}" "${expected}")
endfunction()

function(expect_stdout_text text)
  file(WRITE "${WORK_DIR}/want.stdout" "${text}")
  expect_output("${STDOUT_FILE}" "${WORK_DIR}/want.stdout")
endfunction()

function(expect_stderr_text text)
  file(WRITE "${WORK_DIR}/want.stderr" "${text}")
  expect_output("${STDERR_FILE}" "${WORK_DIR}/want.stderr")
endfunction()

# expect_patcher_status(<fixture> <status>): scene_shader_patch refuses the
# fixture (1) or patches it (0), as the lint says.
function(expect_patcher_status fixture want)
  execute_process(
    COMMAND ${EMULATOR} "${PATCHER}" "${fixture}" "${WORK_DIR}/patched.hlsl"
    WORKING_DIRECTORY "${FIXTURES}"
    OUTPUT_QUIET ERROR_QUIET
    RESULT_VARIABLE status
    TIMEOUT 120)
  if(NOT "${status}" STREQUAL "${want}")
    message(SEND_ERROR "${CASE}: scene_shader_patch exits with [${status}] on ${fixture}, "
      "the lint's status is ${want}")
  endif()
endfunction()

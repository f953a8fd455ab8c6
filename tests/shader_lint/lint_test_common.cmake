# Shared by the end-to-end tests of scene_shader_lint. Every test is a script
# run as `cmake -D<name>=<value>... -P <script>` with:
#   LINT        path of the scene_shader_lint program
#   PATCHER     path of the scene_shader_patch program
#   EMULATOR    the cross-compiling emulator to start them with (may be empty)
#   WORK_DIR    a directory of the test's own; emptied before the test
#   SOURCE_DIR  this directory in the source tree (fixtures/ and expected/)
# The programs run in fixtures/, so the diagnostics name the fixtures by
# their file names alone. A failed expectation is reported with
# message(SEND_ERROR), so one run shows every failed expectation.
cmake_minimum_required(VERSION 3.25)

foreach(required LINT PATCHER WORK_DIR SOURCE_DIR)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "${required} is not set")
  endif()
endforeach()
set(FIXTURES "${SOURCE_DIR}/fixtures")
set(EXPECTED "${SOURCE_DIR}/expected")
if(EMULATOR)
  set(ENV{WINEDEBUG} "-all")
endif()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(STDOUT_FILE "${WORK_DIR}/lint.stdout")
set(STDERR_FILE "${WORK_DIR}/lint.stderr")

macro(begin_case name)
  set(CASE "${name}")
endmacro()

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

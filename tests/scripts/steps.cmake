# SPDX-License-Identifier: MIT

# scripts/steps.sh, sourced by bash as the scripts source it and called by
# a script named test-all.sh: quiet_step prints nothing for a step that
# succeeds; a step that fails ends the script with the step's status and
# reports it on standard error, with the end of its output; neither leaves
# its log behind.
#   BASH     the shell
#   SCRIPTS  the project's scripts/
include("${CMAKE_CURRENT_LIST_DIR}/../program_test_common.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/../missing_tool.cmake")
begin_program_test(BASH SCRIPTS)
if(NOT BASH)
  scene_resolution_skip_or_fail("bash not found: the scripts cannot be tested")
endif()
set(temporary "${WORK_DIR}/tmp")
file(MAKE_DIRECTORY "${temporary}")

# in_script(<lines> [<variable>=<value>...]): runs <lines> of bash after
# sourcing steps.sh, as a script named test-all.sh, with TMPDIR in WORK_DIR
# and the given environment.
function(in_script lines)
  run_program(HOST COMMAND "${CMAKE_COMMAND}" -E env "TMPDIR=${temporary}" ${ARGN}
    "${BASH}" -c "set -euo pipefail; source \"$1\"; ${lines}" test-all.sh "${SCRIPTS}/steps.sh")
  set(PROGRAM_STATUS "${PROGRAM_STATUS}" PARENT_SCOPE)
endfunction()

# expect_no_logs(): no step's log is left in TMPDIR.
function(expect_no_logs)
  file(GLOB left "${temporary}/*")
  if(left)
    message(SEND_ERROR "${CASE}: left behind: ${left}")
  endif()
endfunction()

begin_case("a step that succeeds")
in_script("quiet_step 'building it' sh -c 'echo noise; echo more noise >&2'; echo after")
expect_status(0)
expect_same_bytes("${STDOUT_FILE}" TEXT "after\n")
expect_same_bytes("${STDERR_FILE}" TEXT "")
expect_no_logs()

begin_case("a step that fails")
in_script("quiet_step 'building it' sh -c 'echo compiler says no; echo on two streams >&2; exit 3'; echo not reached")
expect_status(3)
expect_same_bytes("${STDOUT_FILE}" TEXT "")
expect_same_bytes("${STDERR_FILE}" TEXT "
test-all.sh: building it failed (exit status 3); the end of its output:
compiler says no
on two streams
test-all.sh: building it failed (exit status 3)
")
expect_no_logs()

# The end of a long output: its last 60 lines, or STEP_TAIL_LINES.
set(long_step "quiet_step 'testing it' sh -c 'seq 1 100; exit 1'")
foreach(row IN ITEMS "60;41" "3;98")
  list(GET row 0 lines)
  list(GET row 1 first_shown)
  begin_case("a failed step with 100 lines of output, ${lines} shown")
  if(lines EQUAL 60)
    in_script("${long_step}")
  else()
    in_script("${long_step}" "STEP_TAIL_LINES=${lines}")
  endif()
  set(tail "")
  foreach(line RANGE ${first_shown} 100)
    string(APPEND tail "${line}\n")
  endforeach()
  expect_status(1)
  expect_same_bytes("${STDERR_FILE}" TEXT "
test-all.sh: testing it failed (exit status 1); the end of its output:
${tail}test-all.sh: testing it failed (exit status 1)
")
  expect_no_logs()
endforeach()

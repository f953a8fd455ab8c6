# SPDX-License-Identifier: MIT

# scripts/steps.sh, sourced by bash as the scripts source it and called by
# a script named test-all.sh: quiet_step prints nothing for a step that
# succeeds; a step that fails ends the script with the step's status and
# reports it on standard error, with the end of its output; neither leaves
# its log behind. step_failed, given CTest's JUnit report of a test step,
# shows the failed tests' names and output first. parallel_levels sets the
# build's and the tests' numbers of jobs.
#   BASH                     the shell
#   GENERATOR, MAKE_PROGRAM  the generator of this build and its tool
#   SCRIPTS                  the project's scripts/
include("${CMAKE_CURRENT_LIST_DIR}/../program_test_common.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/../missing_tool.cmake")
begin_program_test(BASH GENERATOR MAKE_PROGRAM SCRIPTS)
if(NOT BASH)
  scene_resolution_skip_or_fail("bash not found: the scripts cannot be tested")
endif()
set(temporary "${WORK_DIR}/tmp")
file(MAKE_DIRECTORY "${temporary}")

# in_script(<lines> [<variable>=<value>...]): runs <lines> of bash after
# sourcing steps.sh, as a script named test-all.sh, with TMPDIR in WORK_DIR,
# no JOBS or parallel levels of the test's own run, and the given
# environment.
function(in_script lines)
  run_program(HOST COMMAND "${CMAKE_COMMAND}" -E env "TMPDIR=${temporary}"
    --unset=JOBS --unset=CMAKE_BUILD_PARALLEL_LEVEL --unset=CTEST_PARALLEL_LEVEL ${ARGN}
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

# The failed tests of a test step, read from CTest's JUnit report of a real
# run: one that fails with output that XML must escape, one that fails
# silently, one CTest cannot start and one whose fixture failed, each named
# with its output; the tests that pass, skip themselves (by output, by exit
# code) or are disabled are not shown. Then the end of the step's log.
set(project "${WORK_DIR}/junit")
set(missing_program "${WORK_DIR}/no-such-program")
file(MAKE_DIRECTORY "${project}")
file(WRITE "${project}/CMakeLists.txt" "cmake_minimum_required(VERSION 3.25)
project(junit NONE)
enable_testing()
add_test(NAME passes COMMAND sh -c \"echo passing output\")
add_test(NAME breaks COMMAND sh -c \"echo '<it> & \\\"it\\\" break'; echo on standard error >&2; exit 1\")
add_test(NAME silent COMMAND sh -c \"exit 2\")
add_test(NAME skips COMMAND sh -c \"echo no tool here\")
set_tests_properties(skips PROPERTIES SKIP_REGULAR_EXPRESSION \"no tool here\")
add_test(NAME skips_by_status COMMAND sh -c \"exit 77\")
set_tests_properties(skips_by_status PROPERTIES SKIP_RETURN_CODE 77)
add_test(NAME missing COMMAND \"${missing_program}\")
add_test(NAME disabled COMMAND sh -c \"exit 1\")
set_tests_properties(disabled PROPERTIES DISABLED TRUE)
add_test(NAME sets_up COMMAND sh -c \"echo setting up fails; exit 1\")
set_tests_properties(sets_up PROPERTIES FIXTURES_SETUP fixture)
add_test(NAME needs_setup COMMAND sh -c \"exit 0\")
set_tests_properties(needs_setup PROPERTIES FIXTURES_REQUIRED fixture)
")
set(configure "${CMAKE_COMMAND}" -S "${project}" -B "${project}/build" -G "${GENERATOR}")
if(MAKE_PROGRAM)
  list(APPEND configure "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}")
endif()
expect_success("configuring the project of the JUnit report" ${configure})
execute_process(COMMAND "${CMAKE_CTEST_COMMAND}" --output-junit report.xml
  WORKING_DIRECTORY "${project}/build" OUTPUT_QUIET ERROR_QUIET)
set(report "${project}/build/report.xml")
set(log "${WORK_DIR}/test.log")
file(WRITE "${log}" "The following tests FAILED:\n(CTest's summary)\n")

begin_case("a test step whose failed tests are in CTest's JUnit report")
in_script("step_failed 'testing it' 8 '${log}' '${report}'")
expect_status(0)
expect_same_bytes("${STDOUT_FILE}" TEXT "")
expect_same_bytes("${STDERR_FILE}" TEXT "
test-all.sh: testing it failed (exit status 8); the tests that failed:
--- breaks
<it> & \"it\" break
on standard error
--- silent
--- missing (not run: Unable to find executable)
Unable to find executable: ${missing_program}
--- sets_up
setting up fails
--- needs_setup (not run: Fixture dependency failed)
Failed test dependencies: sets_up
test-all.sh: the end of its output:
The following tests FAILED:
(CTest's summary)
test-all.sh: testing it failed (exit status 8)
")

# Without a report that can be read, the end of the log is all there is.
foreach(row IN ITEMS "no report;${WORK_DIR}/none.xml" "a report that is no XML;${log}")
  list(GET row 0 what)
  list(GET row 1 path)
  begin_case("a test step with ${what}")
  in_script("step_failed 'testing it' 8 '${log}' '${path}'")
  expect_status(0)
  expect_same_bytes("${STDERR_FILE}" TEXT "
test-all.sh: testing it failed (exit status 8); the end of its output:
The following tests FAILED:
(CTest's summary)
test-all.sh: testing it failed (exit status 8)
")
endforeach()

# The numbers of jobs: each variable as set, else JOBS, else one a core;
# anything but a whole number above 0 is refused, naming where it came from.
execute_process(COMMAND nproc OUTPUT_VARIABLE cores OUTPUT_STRIP_TRAILING_WHITESPACE)
set(show_levels "parallel_levels; echo \"build $CMAKE_BUILD_PARALLEL_LEVEL, tests $CTEST_PARALLEL_LEVEL\"")
foreach(row IN ITEMS
    "nothing set|${cores}|${cores}|"
    "JOBS|3|3|JOBS=3"
    "both levels|2|5|CMAKE_BUILD_PARALLEL_LEVEL=2;CTEST_PARALLEL_LEVEL=5"
    "JOBS and the test level|3|5|JOBS=3;CTEST_PARALLEL_LEVEL=5"
    "JOBS and the build level|7|3|JOBS=3;CMAKE_BUILD_PARALLEL_LEVEL=7")
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 what)
  list(GET row 1 build)
  list(GET row 2 tests)
  list(SUBLIST row 3 -1 environment)
  begin_case("parallel levels: ${what}")
  in_script("${show_levels}" ${environment})
  expect_status(0)
  expect_same_bytes("${STDOUT_FILE}" TEXT "build ${build}, tests ${tests}\n")
  expect_same_bytes("${STDERR_FILE}" TEXT "")
endforeach()
foreach(row IN ITEMS "JOBS|0|JOBS=0" "JOBS|many|JOBS=many" "CTEST_PARALLEL_LEVEL|-1|CTEST_PARALLEL_LEVEL=-1"
    "CMAKE_BUILD_PARALLEL_LEVEL|2 |CMAKE_BUILD_PARALLEL_LEVEL=2 ;JOBS=4")
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 from)
  list(GET row 1 value)
  list(SUBLIST row 2 -1 environment)
  begin_case("parallel levels: ${from}=${value} refused")
  in_script("${show_levels}" ${environment})
  expect_status(2)
  expect_same_bytes("${STDOUT_FILE}" TEXT "")
  expect_same_bytes("${STDERR_FILE}" TEXT
    "test-all.sh: ${from} must be a whole number above 0, not '${value}'\n")
endforeach()

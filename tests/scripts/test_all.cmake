# SPDX-License-Identifier: MIT

# scripts/test-all.sh on a throwaway tree of its own: copies of test-all.sh
# and steps.sh beside stand-ins for install-test-deps.sh and check-format.sh
# (which exit with DEPS_STATUS and FORMAT_STATUS, 0 by default), and a
# project of no language whose workflow presets fail at a chosen step. The
# whole test command runs a few presets of it in seconds. It must name the
# step at which each failed preset failed, show the failed tests, run every
# preset whatever failed before, and fail when anything failed.
#   BASH                     the shell
#   GENERATOR, MAKE_PROGRAM  the generator of this build and its tool
#   SCRIPTS                  the project's scripts/
include("${CMAKE_CURRENT_LIST_DIR}/../program_test_common.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/../missing_tool.cmake")
begin_program_test(BASH GENERATOR MAKE_PROGRAM SCRIPTS)
if(NOT BASH)
  scene_resolution_skip_or_fail("bash not found: the scripts cannot be tested")
endif()

set(tree "${WORK_DIR}/tree")
set(temporary "${WORK_DIR}/tmp")
file(MAKE_DIRECTORY "${tree}/scripts" "${temporary}")
foreach(script IN ITEMS test-all.sh steps.sh)
  file(COPY_FILE "${SCRIPTS}/${script}" "${tree}/scripts/${script}")
endforeach()
file(WRITE "${tree}/scripts/install-test-deps.sh"
  "#!/bin/sh\necho all test packages are there\nexit \${DEPS_STATUS:-0}\n")
file(WRITE "${tree}/scripts/check-format.sh"
  "#!/bin/sh\necho 'a.cc:1:1: error: code should be clang-formatted' >&2\nexit \${FORMAT_STATUS:-0}\n")
file(CHMOD "${tree}/scripts/install-test-deps.sh" "${tree}/scripts/check-format.sh"
  PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

# BREAK names the step that fails: configure, build or test.
file(WRITE "${tree}/CMakeLists.txt" [=[
cmake_minimum_required(VERSION 3.25)
project(throwaway NONE)
if(BREAK STREQUAL "configure")
  message(FATAL_ERROR "the configuration breaks here")
endif()
if(BREAK STREQUAL "build")
  add_custom_target(breaks ALL COMMAND sh -c "echo the build breaks here; exit 7" VERBATIM)
endif()
# Each build and each test run write down the number of jobs they were given.
add_custom_target(build_jobs ALL COMMAND sh -c "echo $CMAKE_BUILD_PARALLEL_LEVEL >build-jobs" VERBATIM)
enable_testing()
add_test(NAME passes COMMAND sh -c "echo $CTEST_PARALLEL_LEVEL >test-jobs")
if(BREAK STREQUAL "test")
  add_test(NAME breaks COMMAND sh -c "echo the test breaks here; exit 1")
  add_test(NAME passes_too COMMAND sh -c "exit 0")
  add_test(NAME breaks_last COMMAND sh -c "echo the last test breaks here; exit 1")
endif()
]=])
set(configure_presets "")
set(build_presets "")
set(test_presets "")
set(workflow_presets "")
foreach(preset IN ITEMS passes configure-fails build-fails test-fails)
  string(REGEX REPLACE "-fails$" "" break "${preset}")
  list(APPEND configure_presets "{\"name\": \"${preset}\", \"generator\": \"${GENERATOR}\",
      \"binaryDir\": \"\${sourceDir}/build/${preset}\",
      \"cacheVariables\": {\"BREAK\": \"${break}\", \"CMAKE_MAKE_PROGRAM\": \"${MAKE_PROGRAM}\"}}")
  list(APPEND build_presets "{\"name\": \"${preset}\", \"configurePreset\": \"${preset}\"}")
  list(APPEND test_presets "{\"name\": \"${preset}\", \"configurePreset\": \"${preset}\",
      \"output\": {\"outputOnFailure\": true, \"outputJUnitFile\": \"ctest-junit.xml\"},
      \"execution\": {\"jobs\": 1}}")
  list(APPEND workflow_presets "{\"name\": \"${preset}\", \"steps\": [
      {\"type\": \"configure\", \"name\": \"${preset}\"}, {\"type\": \"build\", \"name\": \"${preset}\"},
      {\"type\": \"test\", \"name\": \"${preset}\"}]}")
endforeach()
foreach(kind IN ITEMS configure build test workflow)
  list(JOIN ${kind}_presets ",\n    " ${kind}_presets)
endforeach()
file(WRITE "${tree}/CMakePresets.json" "{
  \"version\": 6,
  \"configurePresets\": [\n    ${configure_presets}],
  \"buildPresets\": [\n    ${build_presets}],
  \"testPresets\": [\n    ${test_presets}],
  \"workflowPresets\": [\n    ${workflow_presets}]
}
")

# test_all(<environment> <preset>...): runs the copy of test-all.sh from
# outside the tree, with TMPDIR in WORK_DIR, no JOBS or parallel levels of
# the test's own run, and <environment> (a list of variable=value, may be
# empty).
function(test_all environment)
  run_program(HOST COMMAND "${CMAKE_COMMAND}" -E env "TMPDIR=${temporary}"
    --unset=JOBS --unset=CMAKE_BUILD_PARALLEL_LEVEL --unset=CTEST_PARALLEL_LEVEL ${environment}
    "${BASH}" "${tree}/scripts/test-all.sh" ${ARGN})
  set(PROGRAM_STATUS "${PROGRAM_STATUS}" PARENT_SCOPE)
endfunction()

# expect_lines(<file> <regex> <want>): the lines of <file> that match
# <regex>, each ending in a line feed and with every run of digits after
# "in " or "after " written N, are exactly <want>.
function(expect_lines file regex want)
  file(STRINGS "${file}" lines REGEX "${regex}")
  set(seen "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "(in|after) [0-9]+ s" "\\1 N s" line "${line}")
    string(APPEND seen "${line}\n")
  endforeach()
  if(NOT seen STREQUAL want)
    message(SEND_ERROR "${CASE}: the lines of ${file} matching ${regex} are\n[${seen}]\nwant\n[${want}]")
  endif()
endfunction()

# expect_in(<file> <text>): <file> holds <text>.
function(expect_in file text)
  file(READ "${file}" said)
  string(FIND "${said}" "${text}" at)
  if(at EQUAL -1)
    message(SEND_ERROR "${CASE}: ${file} does not hold [${text}]:\n${said}")
  endif()
endfunction()

# expect_no_logs(): the script removed its logs.
function(expect_no_logs)
  file(GLOB left "${temporary}/*")
  if(left)
    message(SEND_ERROR "${CASE}: left behind: ${left}")
  endif()
endfunction()

begin_case("every preset passes")
test_all("" passes)
expect_status(0)
expect_lines("${STDOUT_FILE}" "^===" "=== format
=== format: passed
=== passes
=== passes: passed in N s
=== 1 presets in N s
")
expect_same_bytes("${STDERR_FILE}" TEXT "")
expect_no_logs()

# A preset that fails at its second or third step is reported at that step,
# with what the step printed; the presets after it still run.
begin_case("presets failing at each step")
test_all("" configure-fails build-fails test-fails passes)
expect_status(1)
expect_lines("${STDOUT_FILE}" "^===" "=== format
=== format: passed
=== configure-fails
=== configure-fails: FAILED after N s
=== build-fails
=== build-fails: FAILED after N s
=== test-fails
=== test-fails: FAILED after N s
=== passes
=== passes: passed in N s
=== 4 presets in N s
=== failed: configure-fails build-fails test-fails
")
expect_lines("${STDERR_FILE}" "^test-all.sh:" "\
test-all.sh: preset configure-fails, step configure preset \"configure-fails\" failed (exit status 1); the end of its output:
test-all.sh: preset configure-fails, step configure preset \"configure-fails\" failed (exit status 1)
test-all.sh: preset build-fails, step build preset \"build-fails\" failed (exit status 1); the end of its output:
test-all.sh: preset build-fails, step build preset \"build-fails\" failed (exit status 1)
test-all.sh: preset test-fails, step test preset \"test-fails\" failed (exit status 8); the tests that failed:
test-all.sh: the end of its output:
test-all.sh: preset test-fails, step test preset \"test-fails\" failed (exit status 8)
")
expect_in("${STDERR_FILE}" "the configuration breaks here")
expect_in("${STDERR_FILE}" "the build breaks here")
# Under the heading, each failed test's name and its output, from CTest's
# JUnit report, and nothing else: neither the tests that passed nor CTest's
# summary after the last one, which ran last.
expect_in("${STDERR_FILE}" "the tests that failed:
--- breaks
the test breaks here
--- breaks_last
the last test breaks here
test-all.sh: the end of its output:
")
expect_no_logs()

# A JUnit report left by an earlier run is not this run's: a preset that now
# fails before its tests shows the end of its output, not those tests.
begin_case("a report of an earlier run")
file(MAKE_DIRECTORY "${tree}/build/configure-fails")
file(COPY_FILE "${tree}/build/test-fails/ctest-junit.xml"
  "${tree}/build/configure-fails/ctest-junit.xml")
test_all("" configure-fails)
expect_status(1)
expect_lines("${STDERR_FILE}" "^test-all.sh:|^---" "\
test-all.sh: preset configure-fails, step configure preset \"configure-fails\" failed (exit status 1); the end of its output:
test-all.sh: preset configure-fails, step configure preset \"configure-fails\" failed (exit status 1)
")
expect_no_logs()

begin_case("a preset that does not exist")
test_all("" no-such-preset)
expect_status(1)
expect_lines("${STDERR_FILE}" "^test-all.sh:" "\
test-all.sh: preset no-such-preset, step before the first step failed (exit status 1); the end of its output:
test-all.sh: preset no-such-preset, step before the first step failed (exit status 1)
")

# A layout difference fails the run, but the presets still run.
begin_case("the layout check fails")
test_all("FORMAT_STATUS=1" passes)
expect_status(1)
expect_lines("${STDOUT_FILE}" "^===" "=== format
=== format: FAILED
=== passes
=== passes: passed in N s
=== 1 presets in N s
=== failed: format
")
expect_lines("${STDERR_FILE}" "^test-all.sh:" "\
test-all.sh: checking the layout of the C++ sources (scripts/check-format.sh) failed (exit status 1); the end of its output:
test-all.sh: checking the layout of the C++ sources (scripts/check-format.sh) failed (exit status 1)
")
expect_in("${STDERR_FILE}" "a.cc:1:1: error: code should be clang-formatted")
expect_no_logs()

# Without the test packages nothing else runs.
begin_case("installing the test packages fails")
test_all("DEPS_STATUS=5" passes)
expect_status(5)
expect_lines("${STDOUT_FILE}" "^===" "")
expect_same_bytes("${STDERR_FILE}" TEXT "
test-all.sh: installing the test packages (scripts/install-test-deps.sh) failed (exit status 5); the end of its output:
all test packages are there
test-all.sh: installing the test packages (scripts/install-test-deps.sh) failed (exit status 5)
")
expect_no_logs()

# The workflow's build and tests run the numbers of jobs the environment
# gives: JOBS for both, a level of its own where one is set, one a core where
# nothing is.
execute_process(COMMAND nproc OUTPUT_VARIABLE cores OUTPUT_STRIP_TRAILING_WHITESPACE)
foreach(row IN ITEMS "nothing set|${cores}|${cores}|" "JOBS|3|3|JOBS=3"
    "JOBS and the test level|3|2|JOBS=3;CTEST_PARALLEL_LEVEL=2")
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 what)
  list(GET row 1 build)
  list(GET row 2 tests)
  list(SUBLIST row 3 -1 environment)
  begin_case("jobs: ${what}")
  file(REMOVE "${tree}/build/passes/build-jobs" "${tree}/build/passes/test-jobs")
  test_all("${environment}" passes)
  expect_status(0)
  expect_same_bytes("${tree}/build/passes/build-jobs" TEXT "${build}\n")
  expect_same_bytes("${tree}/build/passes/test-jobs" TEXT "${tests}\n")
  expect_no_logs()
endforeach()

# A number of jobs that is none stops the command before anything runs.
begin_case("jobs: JOBS=0")
test_all("JOBS=0" passes)
expect_status(2)
expect_same_bytes("${STDOUT_FILE}" TEXT "")
expect_same_bytes("${STDERR_FILE}" TEXT "test-all.sh: JOBS must be a whole number above 0, not '0'\n")
expect_no_logs()

# SPDX-License-Identifier: MIT

# Runs one program as a process and checks it the way a user sees it: its
# exit status, its standard output byte for byte against an expected file,
# and an empty standard error.
#
#   cmake -DPROGRAM=<exe> [-DEMULATOR=<runner;args>] -DWORK_DIR=<dir>
#         -DSOURCE_DIR=<this directory> -DEXPECTED_STDOUT=<file in expected/>
#         -DEXPECTED_STATUS=<n> -P run_and_compare.cmake
#
# With -DOUTPUT_TO=<path> instead of EXPECTED_STDOUT the output goes to that
# path (for example /dev/full), and only the exit status and standard error
# are checked.
include("${CMAKE_CURRENT_LIST_DIR}/../program_test_common.cmake")
begin_program_test(PROGRAM EXPECTED_STATUS)
if(DEFINED OUTPUT_TO)
  if(NOT EXISTS "${OUTPUT_TO}")
    message(FATAL_ERROR "${OUTPUT_TO} does not exist on this machine")
  endif()
  set(STDOUT_FILE "${OUTPUT_TO}")
elseif(NOT DEFINED EXPECTED_STDOUT)
  message(FATAL_ERROR "run_and_compare.cmake needs -DEXPECTED_STDOUT=... or -DOUTPUT_TO=...")
endif()
# The time a whole catalogue may take is CTest's to judge.
unset(PROGRAM_TIMEOUT)

begin_case("${PROGRAM}")
run_program(COMMAND "${PROGRAM}")
expect_status("${EXPECTED_STATUS}")
expect_same_bytes("${STDERR_FILE}" TEXT "")
if(NOT DEFINED OUTPUT_TO)
  expect_same_bytes("${STDOUT_FILE}" "${EXPECTED}/${EXPECTED_STDOUT}")
endif()

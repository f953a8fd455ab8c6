# SPDX-License-Identifier: MIT

# An example program of the docs, run as a process: it exits with 0, writes
# nothing to standard error, and writes to standard output exactly the bytes
# of EXPECTED_STDOUT, with CR LF line ends for a Windows program (one run
# under EMULATOR), which writes its standard output in text mode.
#
# Inputs: PROGRAM, EXPECTED_STDOUT, WORK_DIR, SOURCE_DIR (this directory), EMULATOR
# (may be empty).
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/../program_test_common.cmake")
begin_program_test(PROGRAM EXPECTED_STDOUT)
get_filename_component(example "${PROGRAM}" NAME_WE)
begin_case("${example}")
run_program(COMMAND "${PROGRAM}")
expect_status(0)
expect_same_bytes("${STDERR_FILE}" TEXT "")
set(want "${EXPECTED_STDOUT}")
if(EMULATOR)
  file(READ "${EXPECTED_STDOUT}" text)
  string(REPLACE "\n" "\r\n" text "${text}")
  set(want "${WORK_DIR}/expected_crlf.stdout")
  file(WRITE "${want}" "${text}")
endif()
expect_same_bytes("${STDOUT_FILE}" "${want}")

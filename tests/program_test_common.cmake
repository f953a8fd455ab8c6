# SPDX-License-Identifier: MIT

# The one way the end-to-end test scripts (cmake -P) run a program and judge
# what it did. Every script includes this file, directly or through its
# suite's common file, and uses:
#
#   run_program(COMMAND "${PATCHER}" in.hlsl out.hlsl)
#   expect_status(1)
#   expect_same_bytes("${STDERR_FILE}" "${EXPECTED}/contract.stderr")
#   expect_same_bytes("${STDOUT_FILE}" TEXT "")
#
# and, for a tool of the build machine that must succeed (a compiler, CMake
# itself), expect_success("compiling it" "${GLSLANG}" ...).
#
# A failed expectation is reported with message(SEND_ERROR), naming CASE
# (see begin_case()), so one run shows every failed expectation and still
# ends with a non-zero status; expect_success() ends the script at once.
#
# A script of a program test calls begin_program_test() (through its suite's
# common file) with the variables its tests need besides these:
#   EMULATOR    the cross-compiling emulator to start programs with (a list,
#               may be empty)
#   WORK_DIR    a directory of the test's own; emptied before the test
#   SOURCE_DIR  the test's directory in the source tree (fixtures/, expected/)
cmake_minimum_required(VERSION 3.25)

# begin_program_test(<required variable>...): fails when any of them, WORK_DIR
# or SOURCE_DIR is unset; sets FIXTURES and EXPECTED, the defaults of
# run_program() (STDOUT_FILE and STDERR_FILE in WORK_DIR, PROGRAM_DIRECTORY
# WORK_DIR, PROGRAM_TIMEOUT 120 s); empties WORK_DIR.
macro(begin_program_test)
  foreach(required ${ARGN} WORK_DIR SOURCE_DIR)
    if(NOT DEFINED ${required})
      message(FATAL_ERROR "${required} is not set")
    endif()
  endforeach()
  set(FIXTURES "${SOURCE_DIR}/fixtures")
  set(EXPECTED "${SOURCE_DIR}/expected")
  set(STDOUT_FILE "${WORK_DIR}/program.stdout")
  set(STDERR_FILE "${WORK_DIR}/program.stderr")
  set(PROGRAM_DIRECTORY "${WORK_DIR}")
  set(PROGRAM_TIMEOUT 120)
  if(EMULATOR)
    set(ENV{WINEDEBUG} "-all")
  endif()
  file(REMOVE_RECURSE "${WORK_DIR}")
  file(MAKE_DIRECTORY "${WORK_DIR}")
endmacro()

# begin_case(<name>): names the case in failure messages.
macro(begin_case name)
  set(CASE "${name}")
endmacro()

# run_program([HOST] [IN <directory>] [STDOUT <path>] [STDERR <path>] [MERGED]
#             COMMAND <program> <argument>...)
# Runs <program> as a process, under EMULATOR (a program of this build; HOST:
# a tool of the build machine, run directly), in <directory> (default
# PROGRAM_DIRECTORY when set, else the current directory), ended after
# PROGRAM_TIMEOUT seconds when that is set. PROGRAM_STATUS receives its exit
# status (a number, or the text saying how it died).
# Its standard output goes byte for byte to STDOUT <path> (default
# STDOUT_FILE; /dev/full works), its standard error to STDERR <path> (default
# STDERR_FILE). With MERGED both go, interleaved as written, to the variable
# PROGRAM_OUTPUT instead: for a failure message, or for searching.
function(run_program)
  cmake_parse_arguments(PARSE_ARGV 0 run "HOST;MERGED" "IN;STDOUT;STDERR" "COMMAND")
  if(NOT run_COMMAND OR run_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "run_program([HOST] [IN <directory>] [STDOUT <path>] [STDERR <path>] "
      "[MERGED] COMMAND <program> <argument>...), not run_program(${ARGV})")
  endif()
  # Quoted, so that an argument holding a semicolon stays one argument.
  set(command "${run_COMMAND}")
  if(NOT run_HOST AND EMULATOR)
    list(PREPEND command ${EMULATOR})
  endif()
  set(options "")
  if(DEFINED run_IN)
    list(APPEND options WORKING_DIRECTORY "${run_IN}")
  elseif(DEFINED PROGRAM_DIRECTORY)
    list(APPEND options WORKING_DIRECTORY "${PROGRAM_DIRECTORY}")
  endif()
  if(PROGRAM_TIMEOUT)
    list(APPEND options TIMEOUT "${PROGRAM_TIMEOUT}")
  endif()
  if(run_MERGED)
    execute_process(COMMAND ${command} ${options}
      OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status)
    set(PROGRAM_OUTPUT "${output}" PARENT_SCOPE)
  else()
    set(stdout "${STDOUT_FILE}")
    if(DEFINED run_STDOUT)
      set(stdout "${run_STDOUT}")
    endif()
    set(stderr "${STDERR_FILE}")
    if(DEFINED run_STDERR)
      set(stderr "${run_STDERR}")
    endif()
    if(stdout STREQUAL "" OR stderr STREQUAL "")
      message(FATAL_ERROR "run_program: set STDOUT_FILE and STDERR_FILE, or give STDOUT and STDERR")
    endif()
    execute_process(COMMAND ${command} ${options}
      OUTPUT_FILE "${stdout}" ERROR_FILE "${stderr}" RESULT_VARIABLE status)
  endif()
  set(PROGRAM_STATUS "${status}" PARENT_SCOPE)
endfunction()

# expect_status(<status>): the last run_program() exited with <status>.
function(expect_status want)
  if(NOT "${PROGRAM_STATUS}" STREQUAL "${want}")
    message(SEND_ERROR "${CASE}: exit status [${PROGRAM_STATUS}], want ${want}")
  endif()
endfunction()

# expect_same_bytes(<file> <expected file>)
# expect_same_bytes(<file> TEXT <text>)
# <file> exists and holds exactly the bytes of <expected file>, or of <text>
# (which cannot hold a NUL byte). A difference is shown with both sizes, and
# with both contents when they are short.
function(expect_same_bytes actual)
  if(ARGC EQUAL 3 AND ARGV1 STREQUAL "TEXT")
    set(want_text "${ARGV2}")
    set(want_name "the text")
    string(LENGTH "${want_text}" want_size)
  elseif(ARGC EQUAL 2)
    set(want_name "${ARGV1}")
    if(NOT EXISTS "${want_name}")
      message(FATAL_ERROR "${CASE}: the expected file ${want_name} does not exist")
    endif()
    file(SIZE "${want_name}" want_size)
  else()
    message(FATAL_ERROR "expect_same_bytes(<file> <expected file>|TEXT <text>), "
      "not expect_same_bytes(${ARGV})")
  endif()
  if(NOT EXISTS "${actual}")
    message(SEND_ERROR "${CASE}: ${actual} was not written")
    return()
  endif()
  file(SIZE "${actual}" actual_size)
  if(DEFINED want_text)
    set(same FALSE)
    if(actual_size EQUAL want_size)
      file(READ "${actual}" actual_hex HEX)
      string(HEX "${want_text}" want_hex)
      if(actual_hex STREQUAL want_hex)
        set(same TRUE)
      endif()
    endif()
  else()
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${actual}" "${want_name}"
      RESULT_VARIABLE different)
    if(different)
      set(same FALSE)
    else()
      set(same TRUE)
    endif()
  endif()
  if(same)
    return()
  endif()
  set(shown "")
  if(actual_size LESS_EQUAL 4096 AND want_size LESS_EQUAL 4096)
    file(READ "${actual}" actual_text)
    if(NOT DEFINED want_text)
      file(READ "${want_name}" want_text)
    endif()
    set(shown ":\n[${actual_text}]\nwant\n[${want_text}]")
  endif()
  message(SEND_ERROR "${CASE}: ${actual} (${actual_size} bytes) differs from ${want_name} "
    "(${want_size} bytes)${shown}")
endfunction()

# expect_success(<what> <command>...): runs a tool of the build machine with
# run_program(HOST MERGED); ends the script with FATAL_ERROR, <what>, the
# command and its output unless it exits with 0. PROGRAM_OUTPUT receives its
# output.
function(expect_success what)
  run_program(HOST MERGED COMMAND ${ARGN})
  if(NOT PROGRAM_STATUS EQUAL 0)
    list(JOIN ARGN " " command)
    if(DEFINED CASE)
      set(what "${CASE}: ${what}")
    endif()
    message(FATAL_ERROR "${what} failed (${PROGRAM_STATUS}): ${command}\n${PROGRAM_OUTPUT}")
  endif()
  set(PROGRAM_STATUS "${PROGRAM_STATUS}" PARENT_SCOPE)
  set(PROGRAM_OUTPUT "${PROGRAM_OUTPUT}" PARENT_SCOPE)
endfunction()

# SPDX-License-Identifier: MIT

# The set-up shared by the end-to-end test scripts of both shader programs.
# A script includes its program's own common file, which calls
# begin_program_test() with the variables its tests need besides WORK_DIR and
# SOURCE_DIR:
#   EMULATOR    the cross-compiling emulator to start programs with (a list,
#               may be empty)
#   WORK_DIR    a directory of the test's own; emptied before the test
#   SOURCE_DIR  the test's directory in the source tree (fixtures/, expected/)
# A failed expectation is reported with message(SEND_ERROR), so one run shows
# every failed expectation and still ends with a non-zero status.
cmake_minimum_required(VERSION 3.25)

# begin_program_test(<required variable>...): fails when any of them, WORK_DIR
# or SOURCE_DIR is unset; sets FIXTURES and EXPECTED; empties WORK_DIR.
macro(begin_program_test)
  foreach(required ${ARGN} WORK_DIR SOURCE_DIR)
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
endmacro()

# begin_case(<name>): names the case in failure messages.
macro(begin_case name)
  set(CASE "${name}")
endmacro()

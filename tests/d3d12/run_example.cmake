# SPDX-License-Identifier: MIT

# Runs PROGRAM (through EMULATOR, a list, when it is set) and expects exit
# status 0, nothing on standard error, and standard output byte for byte
# EXPECTED.
cmake_minimum_required(VERSION 3.25)
foreach(required PROGRAM EXPECTED)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "${required} is not set")
  endif()
endforeach()
if(EMULATOR)
  set(ENV{WINEDEBUG} "-all")
endif()
execute_process(COMMAND ${EMULATOR} "${PROGRAM}"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(READ "${EXPECTED}" want)
if(NOT status EQUAL 0 OR NOT err STREQUAL "" OR NOT out STREQUAL want)
  message(FATAL_ERROR "${PROGRAM} exited with ${status}, standard error \"${err}\" and "
    "standard output:\n${out}\nexpected status 0, nothing on standard error and:\n${want}")
endif()

# SPDX-License-Identifier: MIT

# Runs PROGRAM (through EMULATOR when given) and fails unless it exits with
# 0, writes nothing to standard error and exactly the bytes of EXPECTED to
# standard output.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${EMULATOR} "${PROGRAM}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(READ "${EXPECTED}" want)
if(NOT rc EQUAL 0 OR NOT err STREQUAL "" OR NOT out STREQUAL want)
  message(FATAL_ERROR "${PROGRAM} exited with ${rc}, standard error \"${err}\" and "
    "standard output:\n${out}\nexpected status 0, nothing on standard error and:\n${want}")
endif()

# SPDX-License-Identifier: MIT

# scene-resolution.pc as a Meson project uses it: meson_consumer/ set up
# with dependency('scene-resolution') against the installed prefix, built
# with Ninja and run; pkg-config sees this prefix alone.
#
# Inputs: MESON, NINJA, PREFIX, PC_DIR (relative to the prefix), CXX_COMPILER,
# CXX_FLAGS, CONSUMER_SOURCE, EXE_SUFFIX, WORK_DIR.
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/package_test_common.cmake")

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(source "${WORK_DIR}/src")
set(build "${WORK_DIR}/build")
fresh_copy("${CONSUMER_SOURCE}" "${source}")

set(ENV{PKG_CONFIG_LIBDIR} "${PREFIX}/${PC_DIR}")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{CXX} "${CXX_COMPILER}")
set(ENV{CXXFLAGS} "${CXX_FLAGS}")
set(ENV{NINJA} "${NINJA}")
expect_success("meson setup against ${PREFIX}" "${MESON}" setup "${build}" "${source}")
expect_success("meson compile" "${MESON}" compile -C "${build}")

set(program "${build}/frame${EXE_SUFFIX}")
execute_process(COMMAND "${program}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(expected_output "depth 853x491, rows 467 to 491\n")
if(NOT rc EQUAL 0 OR NOT out STREQUAL expected_output OR NOT err STREQUAL "")
  message(FATAL_ERROR "the Meson consumer exited with ${rc}, standard error \"${err}\" and "
    "standard output \"${out}\"; expected status 0, nothing on standard error and "
    "\"${expected_output}\"")
endif()

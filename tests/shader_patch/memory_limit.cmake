# SPDX-License-Identifier: MIT

# Running out of memory (Linux): under an address-space limit that leaves a
# small run all it needs but no room for the buffer of a 4 MB source, the
# program exits 1 with nothing on standard error (no abort, no message) and
# the output is not created.
#   PRLIMIT  the prlimit program (util-linux)
#
# The limit is found, not guessed: the smallest address space, to 64 KiB,
# in which the minimal fixture is patched, plus 1 MiB. That holds whatever
# the program's own size and its libraries take, and stays well below the
# more than 4 MB that the large source's buffer needs.
include("${CMAKE_CURRENT_LIST_DIR}/patcher_test_common.cmake")

file(COPY_FILE "${FIXTURES}/minimal.hlsl" "${WORK_DIR}/small.hlsl")
set(large_bytes 4000000)
pad_minimal_fixture(${large_bytes} "// filler line\n" source patched)
file(WRITE "${WORK_DIR}/large.hlsl" "${source}")
file(WRITE "${WORK_DIR}/large.expected" "${patched}")

# run_limited(<bytes> <argument>...): runs the patcher with its address space
# limited to <bytes>.
function(run_limited bytes)
  set(EMULATOR "${PRLIMIT}" "--as=${bytes}")
  run_program(COMMAND "${PATCHER}" ${ARGN})
  expect_same_bytes("${STDOUT_FILE}" TEXT "")
  set(PROGRAM_STATUS "${PROGRAM_STATUS}" PARENT_SCOPE)
endfunction()

set(step 65536)
set(fits 1073741824)
set(too_small 0)
begin_case("the minimal fixture under a limit of ${fits} bytes")
run_limited(${fits} small.hlsl small.out)
expect_status(0)
if(NOT PROGRAM_STATUS STREQUAL "0")
  message(FATAL_ERROR "the program does not run even under ${fits} bytes of address space")
endif()
math(EXPR gap "${fits} - ${too_small}")
while(gap GREATER step)
  math(EXPR middle "(${fits} + ${too_small}) / 2 / ${step} * ${step}")
  run_limited(${middle} small.hlsl small.out)
  if(PROGRAM_STATUS STREQUAL "0")
    set(fits ${middle})
  else()
    set(too_small ${middle})
  endif()
  math(EXPR gap "${fits} - ${too_small}")
endwhile()
math(EXPR limit "${fits} + 1048576")

begin_case("the minimal fixture under ${limit} bytes")
run_limited(${limit} small.hlsl small.out)
expect_status(0)
expect_same_bytes("${STDERR_FILE}" TEXT "")
expect_same_bytes("${WORK_DIR}/small.out" "${EXPECTED}/minimal.hlsl")

begin_case("the ${large_bytes}-byte source without a limit")
run_program(COMMAND "${PATCHER}" large.hlsl unlimited.out)
expect_same_bytes("${STDOUT_FILE}" TEXT "")
expect_status(0)
expect_same_bytes("${STDERR_FILE}" TEXT "")
expect_same_bytes("${WORK_DIR}/unlimited.out" "${WORK_DIR}/large.expected")

begin_case("the ${large_bytes}-byte source under ${limit} bytes")
run_limited(${limit} large.hlsl limited.out)
expect_status(1)
expect_same_bytes("${STDERR_FILE}" TEXT "")
expect_absent("${WORK_DIR}/limited.out")

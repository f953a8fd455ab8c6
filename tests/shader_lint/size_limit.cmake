# SPDX-License-Identifier: MIT

# The patcher's 4 MiB limit, in raw bytes: a clean source of exactly
# 4,194,304 bytes gives no diagnostics; one byte more is an error that gives
# the size, whatever its carriage returns.
include("${CMAKE_CURRENT_LIST_DIR}/lint_test_common.cmake")

file(READ "${FIXTURES}/clean.hlsl" head)
string(LENGTH "${head}" head_length)
set(line "// filler line\r\n")
string(LENGTH "${line}" line_length)
foreach(size IN ITEMS 4194304 4194305)
  math(EXPR filler_length "${size} - ${head_length}")
  math(EXPR lines "${filler_length} / ${line_length} + 1")
  string(REPEAT "${line}" ${lines} filler)
  string(SUBSTRING "${filler}" 0 ${filler_length} filler)
  file(WRITE "${WORK_DIR}/${size}.hlsl" "${head}${filler}")
  file(SIZE "${WORK_DIR}/${size}.hlsl" written)
  if(NOT written EQUAL size)
    message(FATAL_ERROR "generated ${written} bytes, not ${size}")
  endif()
endforeach()

begin_case("exactly 4 MiB")
run_program(COMMAND "${LINT}" 4194304.hlsl)
expect_status(0)
expect_same_bytes("${STDOUT_FILE}" TEXT "")
begin_case("one byte over 4 MiB")
run_program(COMMAND "${LINT}" 4194305.hlsl)
expect_status(1)
expect_same_bytes("${STDOUT_FILE}" TEXT "4194305.hlsl:1:1: error: the source is 4194305 bytes, above the patcher's limit of 4194304 bytes (4 MiB)\n")

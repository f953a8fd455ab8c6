# SPDX-License-Identifier: MIT

# The file list's limit: an @LIST of exactly 64 MiB is read and its FILEs
# linted; one byte more is refused, as "LIST:1:1: error: the file list is
# larger than 64 MiB" with LIST the list's path as given, status 1, and none
# of its FILEs linted. The lists are a FILE with a warning, then line feeds.
include("${CMAKE_CURRENT_LIST_DIR}/lint_test_common.cmake")

set(head "byte_order_mark.hlsl\n")
string(LENGTH "${head}" head_length)
string(REPEAT "\n" 1048576 mebibyte)
math(EXPR last_length "1048576 - ${head_length}")
string(SUBSTRING "${mebibyte}" 0 ${last_length} last)
set(list "${WORK_DIR}/exactly.txt")
file(WRITE "${list}" "${head}${last}")
foreach(i RANGE 1 63)
  file(APPEND "${list}" "${mebibyte}")
endforeach()
file(SIZE "${list}" size)
if(NOT size EQUAL 67108864)
  message(FATAL_ERROR "generated ${size} bytes, not 64 MiB")
endif()

begin_case("a list of exactly 64 MiB")
run_program(IN "${FIXTURES}" COMMAND "${LINT}" "@${list}")
expect_status(0)
expect_same_bytes("${STDOUT_FILE}" "${EXPECTED}/byte_order_mark.out")
expect_same_bytes("${STDERR_FILE}" TEXT "")

file(APPEND "${list}" "\n")
file(RENAME "${list}" "${WORK_DIR}/over.txt")
begin_case("a list of 64 MiB and one byte")
run_program(IN "${FIXTURES}" COMMAND "${LINT}" "@${WORK_DIR}/over.txt")
expect_status(1)
expect_same_bytes("${STDOUT_FILE}" TEXT "${WORK_DIR}/over.txt:1:1: error: the file list is larger than 64 MiB\n")
expect_same_bytes("${STDERR_FILE}" TEXT "")

file(REMOVE "${WORK_DIR}/over.txt")

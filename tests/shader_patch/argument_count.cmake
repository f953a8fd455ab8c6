# SPDX-License-Identifier: MIT

# Not exactly two arguments: exit status 2, nothing printed, no file opened.
include("${CMAKE_CURRENT_LIST_DIR}/patcher_test_common.cmake")
file(COPY_FILE "${FIXTURES}/minimal.hlsl" "${WORK_DIR}/in.hlsl")

begin_case("no arguments")
run_program(COMMAND "${PATCHER}")
expect_same_bytes("${STDOUT_FILE}" TEXT "")
expect_status(2)
expect_same_bytes("${STDERR_FILE}" TEXT "")

begin_case("one argument, naming a file that does not exist")
run_program(COMMAND "${PATCHER}" out.hlsl)
expect_same_bytes("${STDOUT_FILE}" TEXT "")
expect_status(2)
expect_same_bytes("${STDERR_FILE}" TEXT "")
expect_absent("${WORK_DIR}/out.hlsl")

begin_case("three arguments")
run_program(COMMAND "${PATCHER}" in.hlsl out.hlsl extra.hlsl)
expect_same_bytes("${STDOUT_FILE}" TEXT "")
expect_status(2)
expect_same_bytes("${STDERR_FILE}" TEXT "")
expect_absent("${WORK_DIR}/out.hlsl")
expect_absent("${WORK_DIR}/extra.hlsl")

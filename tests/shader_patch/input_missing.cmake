# SPDX-License-Identifier: MIT

# An input that cannot be opened: exit status 1, nothing printed, the output
# path not touched.
include("${CMAKE_CURRENT_LIST_DIR}/patcher_test_common.cmake")

begin_case("missing input, no output file")
run_program(COMMAND "${PATCHER}" no_such_input.hlsl out.hlsl)
expect_same_bytes("${STDOUT_FILE}" TEXT "")
expect_status(1)
expect_same_bytes("${STDERR_FILE}" TEXT "")
expect_absent("${WORK_DIR}/out.hlsl")

begin_case("missing input, existing output file")
write_existing_output("${WORK_DIR}/existing.hlsl")
run_program(COMMAND "${PATCHER}" no_such_input.hlsl existing.hlsl)
expect_same_bytes("${STDOUT_FILE}" TEXT "")
expect_status(1)
expect_same_bytes("${STDERR_FILE}" TEXT "")
expect_unchanged("${WORK_DIR}/existing.hlsl")

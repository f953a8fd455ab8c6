# SPDX-License-Identifier: MIT

# Inputs and outputs that are not regular files (Linux): a directory cannot
# be read, an endless pipe is read only up to one byte past the limit, and
# diagnostics that cannot be written to a full device make the status 1.
include("${CMAKE_CURRENT_LIST_DIR}/lint_test_common.cmake")

file(MAKE_DIRECTORY "${WORK_DIR}/shaders")
begin_case("a directory")
run_program(COMMAND "${LINT}" shaders clean_copy.hlsl)
expect_status(1)
expect_same_bytes("${STDOUT_FILE}" TEXT "shaders:1:1: error: cannot read the file: Is a directory\nclean_copy.hlsl:1:1: error: cannot open the file: No such file or directory\n")
expect_same_bytes("${STDERR_FILE}" TEXT "")

begin_case("an endless pipe")
run_program(HOST COMMAND sh -c "yes 'an endless source' 2>/dev/null | \"$0\" /dev/stdin" "${LINT}")
expect_status(1)
expect_same_bytes("${STDOUT_FILE}" TEXT "/dev/stdin:1:1: error: the source is more than 4194304 bytes, above the patcher's limit of 4194304 bytes (4 MiB)\n")
expect_same_bytes("${STDERR_FILE}" TEXT "")

# The lint's standard output on a full device.
begin_case("warnings written to a full device")
run_program(IN "${FIXTURES}" STDOUT /dev/full COMMAND "${LINT}" byte_order_mark.hlsl)
expect_status(1)
expect_same_bytes("${STDERR_FILE}" TEXT "")

begin_case("the usage written to a full device")
run_program(IN "${FIXTURES}" STDOUT /dev/full COMMAND "${LINT}" --help)
expect_status(1)
expect_same_bytes("${STDERR_FILE}" TEXT "")

begin_case("the version written to a full device")
run_program(IN "${FIXTURES}" STDOUT /dev/full COMMAND "${LINT}" --version)
expect_status(1)
expect_same_bytes("${STDERR_FILE}" TEXT "")

begin_case("nothing to write to a full device")
run_program(IN "${FIXTURES}" STDOUT /dev/full COMMAND "${LINT}" clean.hlsl)
expect_status(0)
expect_same_bytes("${STDERR_FILE}" TEXT "")

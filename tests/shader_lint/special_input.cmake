# SPDX-License-Identifier: MIT

# Inputs and outputs that are not regular files (Linux): a directory cannot
# be read, an endless pipe is read only up to one byte past the limit, and
# diagnostics that cannot be written to a full device make the status 1.
include("${CMAKE_CURRENT_LIST_DIR}/lint_test_common.cmake")

file(MAKE_DIRECTORY "${WORK_DIR}/shaders")
set(DIRECTORY "${WORK_DIR}")
begin_case("a directory")
run_lint(shaders clean_copy.hlsl)
expect_status(1)
expect_stdout_text("shaders:1:1: error: cannot read the file: Is a directory\nclean_copy.hlsl:1:1: error: cannot open the file: No such file or directory\n")
expect_stderr_text("")

begin_case("an endless pipe")
execute_process(
  COMMAND sh -c "yes 'an endless source' 2>/dev/null | \"$0\" /dev/stdin" "${LINT}"
  WORKING_DIRECTORY "${WORK_DIR}"
  OUTPUT_FILE "${STDOUT_FILE}"
  ERROR_FILE "${STDERR_FILE}"
  RESULT_VARIABLE LINT_STATUS
  TIMEOUT 120)
expect_status(1)
expect_stdout_text("/dev/stdin:1:1: error: the source is more than 4194304 bytes, above the patcher's limit of 4194304 bytes (4 MiB)\n")
expect_stderr_text("")

# lint_to_full_device(<argument>...): runs the lint in fixtures/ with its
# standard output on /dev/full.
function(lint_to_full_device)
  execute_process(
    COMMAND sh -c "\"$0\" \"$@\" >/dev/full" "${LINT}" ${ARGN}
    WORKING_DIRECTORY "${FIXTURES}"
    ERROR_FILE "${STDERR_FILE}"
    RESULT_VARIABLE status
    TIMEOUT 120)
  set(LINT_STATUS "${status}" PARENT_SCOPE)
endfunction()

begin_case("warnings written to a full device")
lint_to_full_device(byte_order_mark.hlsl)
expect_status(1)
expect_stderr_text("")

begin_case("the usage written to a full device")
lint_to_full_device(--help)
expect_status(1)
expect_stderr_text("")

begin_case("nothing to write to a full device")
lint_to_full_device(clean.hlsl)
expect_status(0)
expect_stderr_text("")

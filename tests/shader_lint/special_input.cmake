# Inputs that are not regular files (Linux): a directory cannot be read, and
# an endless pipe is read only up to one byte past the limit.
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

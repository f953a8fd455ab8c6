# SPDX-License-Identifier: MIT

# Inputs that are not regular files (Linux): exit status 1 and the output path
# not touched.
#   INPUT    the input path, or PIPE for an endless pipe on standard input
#   MESSAGE  file in expected/ that standard error must equal; empty for none
include("${CMAKE_CURRENT_LIST_DIR}/patcher_test_common.cmake")

begin_case("input ${INPUT}")
if(INPUT STREQUAL "PIPE")
  # The patcher stops one byte past the limit; `yes` then ends on the broken
  # pipe, its complaint (if any) kept off the patcher's standard error. The
  # time-out turns a patcher that reads on into a failure.
  execute_process(
    COMMAND sh -c "yes 'an endless source' 2>/dev/null | \"$0\" /dev/stdin out.hlsl" "${PATCHER}"
    WORKING_DIRECTORY "${WORK_DIR}"
    OUTPUT_FILE "${STDOUT_FILE}"
    ERROR_FILE "${STDERR_FILE}"
    RESULT_VARIABLE PATCHER_STATUS
    TIMEOUT 120)
else()
  if(INPUT STREQUAL "DIRECTORY")
    file(MAKE_DIRECTORY "${WORK_DIR}/shaders")
    set(INPUT shaders)
  endif()
  run_patcher("${INPUT}" out.hlsl)
endif()
expect_status(1)
if(MESSAGE)
  expect_stderr("${MESSAGE}")
else()
  expect_stderr_empty()
endif()
expect_absent("${WORK_DIR}/out.hlsl")

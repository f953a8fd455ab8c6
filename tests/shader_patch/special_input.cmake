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
  run_program(HOST COMMAND
    sh -c "yes 'an endless source' 2>/dev/null | \"$0\" /dev/stdin out.hlsl" "${PATCHER}")
else()
  if(INPUT STREQUAL "DIRECTORY")
    file(MAKE_DIRECTORY "${WORK_DIR}/shaders")
    set(INPUT shaders)
  endif()
  run_program(COMMAND "${PATCHER}" "${INPUT}" out.hlsl)
  expect_same_bytes("${STDOUT_FILE}" TEXT "")
endif()
expect_status(1)
if(MESSAGE)
  expect_same_bytes("${STDERR_FILE}" "${EXPECTED}/${MESSAGE}")
else()
  expect_same_bytes("${STDERR_FILE}" TEXT "")
endif()
expect_absent("${WORK_DIR}/out.hlsl")

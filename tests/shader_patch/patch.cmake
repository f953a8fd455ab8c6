# SPDX-License-Identifier: MIT

# A patched source: exit status 0, nothing printed, the output file holds
# exactly the expected bytes.
#   INPUT            the source
#   EXPECTED_OUTPUT  the file the output must equal
#   IN_PLACE         ON to name the input file as the output too
include("${CMAKE_CURRENT_LIST_DIR}/patcher_test_common.cmake")

file(COPY_FILE "${INPUT}" "${WORK_DIR}/in.hlsl")
if(IN_PLACE)
  begin_case("${INPUT} rewritten in place")
  run_program(COMMAND "${PATCHER}" in.hlsl in.hlsl)
  expect_same_bytes("${STDOUT_FILE}" TEXT "")
  expect_status(0)
  expect_same_bytes("${STDERR_FILE}" TEXT "")
  expect_same_bytes("${WORK_DIR}/in.hlsl" "${EXPECTED_OUTPUT}")
else()
  # A longer file at the output path is truncated, not overwritten in part.
  string(REPEAT "an older and much longer output\n" 400 older_output)
  file(WRITE "${WORK_DIR}/out.hlsl" "${older_output}")
  begin_case("${INPUT} patched")
  run_program(COMMAND "${PATCHER}" in.hlsl out.hlsl)
  expect_same_bytes("${STDOUT_FILE}" TEXT "")
  expect_status(0)
  expect_same_bytes("${STDERR_FILE}" TEXT "")
  expect_same_bytes("${WORK_DIR}/out.hlsl" "${EXPECTED_OUTPUT}")
  expect_same_bytes("${WORK_DIR}/in.hlsl" "${INPUT}")
endif()

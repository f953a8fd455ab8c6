# SPDX-License-Identifier: MIT

# A refused source: exit status 1, the reason on standard error without a
# line feed, the output path not touched.
#   INPUT            the source; empty for an empty file
#   MESSAGE          file in expected/ holding the reason
#   EXISTING_OUTPUT  ON to put a file at the output path first
include("${CMAKE_CURRENT_LIST_DIR}/patcher_test_common.cmake")

if(INPUT)
  file(COPY_FILE "${INPUT}" "${WORK_DIR}/in.hlsl")
else()
  file(WRITE "${WORK_DIR}/in.hlsl" "")
endif()
if(EXISTING_OUTPUT)
  write_existing_output("${WORK_DIR}/out.hlsl")
endif()

begin_case("refused ${INPUT}")
run_program(COMMAND "${PATCHER}" in.hlsl out.hlsl)
expect_same_bytes("${STDOUT_FILE}" TEXT "")
expect_status(1)
expect_same_bytes("${STDERR_FILE}" "${EXPECTED}/${MESSAGE}")
if(EXISTING_OUTPUT)
  expect_unchanged("${WORK_DIR}/out.hlsl")
else()
  expect_absent("${WORK_DIR}/out.hlsl")
endif()

# SPDX-License-Identifier: MIT

# An output that cannot be opened or written: exit status 1, nothing printed.
#   OUTPUT        the output path: in a missing directory, or a full device
#   SOURCE_BYTES  optional: the source padded with comment lines to this many
#                 bytes, so that the patched text is larger than the output
#                 stream's buffer; its write then fails on a full device
#                 while the close, with nothing left to flush, succeeds
include("${CMAKE_CURRENT_LIST_DIR}/patcher_test_common.cmake")

if(SOURCE_BYTES)
  pad_minimal_fixture(${SOURCE_BYTES} "// filler line\n" source patched)
  file(WRITE "${WORK_DIR}/in.hlsl" "${source}")
  begin_case("a ${SOURCE_BYTES}-byte source to ${OUTPUT}")
else()
  file(COPY_FILE "${FIXTURES}/minimal.hlsl" "${WORK_DIR}/in.hlsl")
  begin_case("output ${OUTPUT}")
endif()
run_program(COMMAND "${PATCHER}" in.hlsl "${OUTPUT}")
expect_same_bytes("${STDOUT_FILE}" TEXT "")
expect_status(1)
expect_same_bytes("${STDERR_FILE}" TEXT "")
if(NOT IS_ABSOLUTE "${OUTPUT}")
  get_filename_component(output_directory "${OUTPUT}" DIRECTORY)
  expect_absent("${WORK_DIR}/${output_directory}")
endif()

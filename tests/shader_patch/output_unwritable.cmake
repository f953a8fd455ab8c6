# An output that cannot be opened or written: exit status 1, nothing printed.
#   OUTPUT  the output path: in a missing directory, or a full device
include("${CMAKE_CURRENT_LIST_DIR}/patcher_test_common.cmake")

file(COPY_FILE "${FIXTURES}/minimal.hlsl" "${WORK_DIR}/in.hlsl")
begin_case("output ${OUTPUT}")
run_patcher(in.hlsl "${OUTPUT}")
expect_status(1)
expect_stderr_empty()
if(NOT IS_ABSOLUTE "${OUTPUT}")
  get_filename_component(output_directory "${OUTPUT}" DIRECTORY)
  expect_absent("${WORK_DIR}/${output_directory}")
endif()

# SPDX-License-Identifier: MIT

# The 4 MiB limit on regular files, counted in raw bytes: a source of exactly
# 4,194,304 bytes is patched; one of 4,194,305 bytes is refused, although
# without its carriage returns it would be well under the limit.
include("${CMAKE_CURRENT_LIST_DIR}/patcher_test_common.cmake")

pad_minimal_fixture(4194304 "// filler line\n" source patched)
file(WRITE "${WORK_DIR}/at_limit.hlsl" "${source}")
file(WRITE "${WORK_DIR}/at_limit.expected" "${patched}")
file(SIZE "${WORK_DIR}/at_limit.hlsl" size)
if(NOT size EQUAL 4194304)
  message(FATAL_ERROR "generated ${size} bytes, not 4194304")
endif()

begin_case("exactly 4 MiB")
run_program(COMMAND "${PATCHER}" at_limit.hlsl at_limit.out)
expect_same_bytes("${STDOUT_FILE}" TEXT "")
expect_status(0)
expect_same_bytes("${STDERR_FILE}" TEXT "")
expect_same_bytes("${WORK_DIR}/at_limit.out" "${WORK_DIR}/at_limit.expected")

pad_minimal_fixture(4194305 "// filler line\r\n" source patched)
file(WRITE "${WORK_DIR}/over_limit.hlsl" "${source}")
file(SIZE "${WORK_DIR}/over_limit.hlsl" size)
if(NOT size EQUAL 4194305)
  message(FATAL_ERROR "generated ${size} bytes, not 4194305")
endif()
write_existing_output("${WORK_DIR}/over_limit.out")

begin_case("one byte over 4 MiB, mostly carriage returns and line feeds")
run_program(COMMAND "${PATCHER}" over_limit.hlsl over_limit.out)
expect_same_bytes("${STDOUT_FILE}" TEXT "")
expect_status(1)
expect_same_bytes("${STDERR_FILE}" "${EXPECTED}/source_size.stderr")
expect_unchanged("${WORK_DIR}/over_limit.out")

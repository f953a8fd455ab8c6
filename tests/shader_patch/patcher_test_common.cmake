# SPDX-License-Identifier: MIT

# Shared by the end-to-end tests of scene_shader_patch. Every test is a script
# run as `cmake -D<name>=<value>... -P <script>` with:
#   PATCHER     path of the scene_shader_patch program
#   EMULATOR, WORK_DIR, SOURCE_DIR as in ../program_test_common.cmake
# The program writes nothing to standard output in any run, and a test runs
# it in WORK_DIR, so relative paths name files there:
#   run_program(COMMAND "${PATCHER}" in.hlsl out.hlsl)
#   expect_status(0)
#   expect_same_bytes("${STDOUT_FILE}" TEXT "")
include("${CMAKE_CURRENT_LIST_DIR}/../program_test_common.cmake")
begin_program_test(PATCHER)

function(expect_absent path)
  if(EXISTS "${path}")
    message(SEND_ERROR "${CASE}: ${path} should not exist")
  endif()
endfunction()

# write_existing_output(<path>): puts a file at <path> whose bytes a test
# later checks with expect_unchanged(<path>).
set(EXISTING_OUTPUT_TEXT "existing output that a refused run must leave alone\r\n")

function(write_existing_output path)
  file(WRITE "${path}" "${EXISTING_OUTPUT_TEXT}")
endfunction()

function(expect_unchanged path)
  expect_same_bytes("${path}" TEXT "${EXISTING_OUTPUT_TEXT}")
endfunction()

# pad_minimal_fixture(<bytes> <line> <source_var> <patched_var>): the minimal
# fixture with copies of <line> put in behind its first line, the marker line,
# the last copy cut so that the source is <bytes> long; and the patched form of
# that source, the expected output of the fixture with the same filler behind
# the same line.
function(pad_minimal_fixture bytes line source_var patched_var)
  file(READ "${FIXTURES}/minimal.hlsl" source)
  file(READ "${EXPECTED}/minimal.hlsl" patched)
  string(FIND "${source}" "\n" first_line_end)
  math(EXPR first_line_end "${first_line_end} + 1")
  string(SUBSTRING "${source}" 0 ${first_line_end} first_line)
  string(SUBSTRING "${source}" ${first_line_end} -1 source_rest)
  string(FIND "${patched}" "${first_line}" patched_first_line)
  if(patched_first_line EQUAL -1)
    message(FATAL_ERROR "the first line of minimal.hlsl is not in its patched form")
  endif()
  math(EXPR patched_first_line_end "${patched_first_line} + ${first_line_end}")
  string(SUBSTRING "${patched}" 0 ${patched_first_line_end} patched_head)
  string(SUBSTRING "${patched}" ${patched_first_line_end} -1 patched_rest)

  string(LENGTH "${source}" source_length)
  string(LENGTH "${line}" line_length)
  math(EXPR filler_length "${bytes} - ${source_length}")
  math(EXPR lines "${filler_length} / ${line_length} + 1")
  string(REPEAT "${line}" ${lines} filler)
  string(SUBSTRING "${filler}" 0 ${filler_length} filler)
  set(${source_var} "${first_line}${filler}${source_rest}" PARENT_SCOPE)
  set(${patched_var} "${patched_head}${filler}${patched_rest}" PARENT_SCOPE)
endfunction()

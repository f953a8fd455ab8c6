# SPDX-License-Identifier: MIT

# Shared by the end-to-end tests of scene_shader_patch. Every test is a script
# run as `cmake -D<name>=<value>... -P <script>` with:
#   PATCHER     path of the scene_shader_patch program
#   EMULATOR, WORK_DIR, SOURCE_DIR as in ../program_test_common.cmake
include("${CMAKE_CURRENT_LIST_DIR}/../program_test_common.cmake")
begin_program_test(PATCHER)
set(STDOUT_FILE "${WORK_DIR}/patcher.stdout")
set(STDERR_FILE "${WORK_DIR}/patcher.stderr")

# run_patcher(<argument>...): runs the program in WORK_DIR, so relative paths
# name files there; PATCHER_STATUS receives its exit status. Its standard
# output and error are kept byte for byte in STDOUT_FILE and STDERR_FILE.
# Standard output must stay empty in every run.
function(run_patcher)
  execute_process(
    COMMAND ${EMULATOR} "${PATCHER}" ${ARGN}
    WORKING_DIRECTORY "${WORK_DIR}"
    OUTPUT_FILE "${STDOUT_FILE}"
    ERROR_FILE "${STDERR_FILE}"
    RESULT_VARIABLE status
    TIMEOUT 120)
  set(PATCHER_STATUS "${status}" PARENT_SCOPE)
  file(SIZE "${STDOUT_FILE}" stdout_size)
  if(NOT stdout_size EQUAL 0)
    file(READ "${STDOUT_FILE}" stdout_text)
    message(SEND_ERROR "${CASE}: ${stdout_size} bytes on standard output: [${stdout_text}]")
  endif()
endfunction()

function(expect_status want)
  if(NOT "${PATCHER_STATUS}" STREQUAL "${want}")
    message(SEND_ERROR "${CASE}: exit status [${PATCHER_STATUS}], want ${want}")
  endif()
endfunction()

function(expect_stderr_empty)
  file(SIZE "${STDERR_FILE}" size)
  if(NOT size EQUAL 0)
    file(READ "${STDERR_FILE}" text)
    message(SEND_ERROR "${CASE}: standard error should be empty, holds [${text}]")
  endif()
endfunction()

# expect_stderr(<file>): standard error holds exactly the bytes of <file> in
# expected/ (a message without a line feed).
function(expect_stderr name)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${STDERR_FILE}" "${EXPECTED}/${name}"
    RESULT_VARIABLE different)
  if(different)
    file(READ "${STDERR_FILE}" text)
    file(READ "${EXPECTED}/${name}" want)
    message(SEND_ERROR "${CASE}: standard error holds [${text}], want [${want}] (${name})")
  endif()
endfunction()

# expect_same_file(<actual> <expected>): the two files hold the same bytes.
function(expect_same_file actual expected)
  if(NOT EXISTS "${actual}")
    message(SEND_ERROR "${CASE}: ${actual} was not written")
    return()
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${actual}" "${expected}"
    RESULT_VARIABLE different)
  if(different)
    file(SIZE "${actual}" actual_size)
    file(SIZE "${expected}" expected_size)
    message(SEND_ERROR "${CASE}: ${actual} (${actual_size} bytes) differs from ${expected} (${expected_size} bytes)")
  endif()
endfunction()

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
  if(NOT EXISTS "${path}")
    message(SEND_ERROR "${CASE}: ${path} was removed")
    return()
  endif()
  file(SHA256 "${path}" actual)
  string(SHA256 want "${EXISTING_OUTPUT_TEXT}")
  if(NOT actual STREQUAL want)
    file(SIZE "${path}" size)
    message(SEND_ERROR "${CASE}: ${path} was changed (now ${size} bytes)")
  endif()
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

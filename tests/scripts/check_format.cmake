# SPDX-License-Identifier: MIT

# scripts/check-format.sh on a throwaway git tree of its own, which holds a
# copy of the script and of .clang-format: it passes a tree laid out as
# .clang-format says, in silence; it fails on a tracked file that is not,
# naming the file and line on standard error, and changes nothing; without
# clang-format it says what to install.
#   BASH, GIT, CLANG_FORMAT  the tools
#   CLANG_FORMAT_STYLE       the project's .clang-format
#   SCRIPTS                  the project's scripts/
include("${CMAKE_CURRENT_LIST_DIR}/../program_test_common.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/../missing_tool.cmake")
begin_program_test(BASH GIT CLANG_FORMAT CLANG_FORMAT_STYLE SCRIPTS)
foreach(tool IN ITEMS BASH GIT CLANG_FORMAT)
  if(NOT ${tool})
    scene_resolution_skip_or_fail("${tool} not found: the layout check cannot be tested")
  endif()
endforeach()

set(tree "${WORK_DIR}/tree")
file(MAKE_DIRECTORY "${tree}/scripts" "${tree}/include/deep")
file(COPY_FILE "${SCRIPTS}/check-format.sh" "${tree}/scripts/check-format.sh")
file(COPY_FILE "${CLANG_FORMAT_STYLE}" "${tree}/.clang-format")
set(laid_out_source "// A source laid out as the style says.\n\nint Answer() { return 42; }\n")
set(laid_out_header "#ifndef ANSWER_H_\n#define ANSWER_H_\n\nint Answer();\n\n#endif  // ANSWER_H_\n")
set(misformatted "int  Answer( ) {return 42;}\n")
file(WRITE "${tree}/answer.cc" "${laid_out_source}")
file(WRITE "${tree}/include/deep/answer.h" "${laid_out_header}")
expect_success("git init" "${GIT}" -C "${tree}" init -q)
expect_success("git add" "${GIT}" -C "${tree}" add -A)

# check_format(): runs the copy of the script from outside the tree, with
# CLANG_FORMAT as its clang-format.
function(check_format)
  run_program(HOST COMMAND "${CMAKE_COMMAND}" -E env "CLANG_FORMAT=${CLANG_FORMAT}"
    "${BASH}" "${tree}/scripts/check-format.sh")
  set(PROGRAM_STATUS "${PROGRAM_STATUS}" PARENT_SCOPE)
endfunction()

begin_case("a tree laid out as .clang-format says")
check_format()
expect_status(0)
expect_same_bytes("${STDOUT_FILE}" TEXT "")
expect_same_bytes("${STDERR_FILE}" TEXT "")

# expect_reported(<file> <seen>): standard error names <file> at its first
# line as a layout difference (<seen> ON) or does not name it (OFF).
function(expect_reported file seen)
  file(READ "${STDERR_FILE}" said)
  string(FIND "${said}" "${file}:1:" at)
  string(FIND "${said}" "[-Wclang-format-violations]" kind)
  if(seen AND (at EQUAL -1 OR kind EQUAL -1))
    message(SEND_ERROR "${CASE}: ${file} is not reported on standard error:\n${said}")
  elseif(NOT seen AND NOT at EQUAL -1)
    message(SEND_ERROR "${CASE}: ${file} is reported on standard error:\n${said}")
  endif()
endfunction()

# A misformatted source and, in a subdirectory, a misformatted header: each
# fails the check alone.
foreach(bad IN ITEMS misformatted.cc include/deep/misformatted.h)
  begin_case("a tracked ${bad} laid out otherwise")
  file(WRITE "${tree}/${bad}" "${misformatted}")
  expect_success("git add" "${GIT}" -C "${tree}" add -A)
  check_format()
  if(NOT PROGRAM_STATUS MATCHES "^[1-9][0-9]*$")
    message(SEND_ERROR "${CASE}: exit status [${PROGRAM_STATUS}], want a failure")
  endif()
  expect_same_bytes("${STDOUT_FILE}" TEXT "")
  expect_reported("${bad}" ON)
  expect_reported("answer.cc" OFF)
  expect_reported("answer.h" OFF)
  expect_same_bytes("${tree}/${bad}" TEXT "${misformatted}")
  expect_same_bytes("${tree}/answer.cc" TEXT "${laid_out_source}")
  expect_success("git rm" "${GIT}" -C "${tree}" rm -q -f "${bad}")
endforeach()

begin_case("no clang-format")
run_program(HOST COMMAND "${CMAKE_COMMAND}" -E env "CLANG_FORMAT=${WORK_DIR}/no-clang-format"
  "${BASH}" "${tree}/scripts/check-format.sh")
expect_status(1)
expect_same_bytes("${STDOUT_FILE}" TEXT "")
expect_same_bytes("${STDERR_FILE}" TEXT
  "check-format.sh: ${WORK_DIR}/no-clang-format is not installed (Debian package clang-format)\n")

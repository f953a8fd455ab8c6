# SPDX-License-Identifier: MIT

# Many files in one run: the output is the diagnostics of each file in the
# order given, exactly as separate runs print them, a file that cannot be
# opened among them; the same through a file list (@LIST, CR LF line ends and
# an empty line in it). One refused file makes the status 1.
#   FILES  fixture file names, in the order to give them
include("${CMAKE_CURRENT_LIST_DIR}/lint_test_common.cmake")

set(arguments "")
set(want "")
foreach(fixture IN LISTS FILES)
  get_filename_component(name "${fixture}" NAME_WE)
  file(READ "${EXPECTED}/${name}.out" diagnostics)
  string(APPEND want "${diagnostics}")
  list(APPEND arguments "${fixture}")
  if(fixture STREQUAL "clean.hlsl")
    # An unreadable file in the middle stops nothing.
    list(APPEND arguments no_such_shader.hlsl)
    string(APPEND want "no_such_shader.hlsl:1:1: error: cannot open the file: No such file or directory\n")
  endif()
endforeach()

begin_case("${arguments}")
run_program(IN "${FIXTURES}" COMMAND "${LINT}" ${arguments})
expect_status(1)
expect_same_bytes("${STDOUT_FILE}" TEXT "${want}")
expect_same_bytes("${STDERR_FILE}" TEXT "")

list(JOIN arguments "\r\n" list_text)
file(WRITE "${WORK_DIR}/shaders.txt" "${list_text}\r\n\r\n")
begin_case("the same through @shaders.txt")
run_program(IN "${FIXTURES}" COMMAND "${LINT}" "@${WORK_DIR}/shaders.txt")
expect_status(1)
expect_same_bytes("${STDOUT_FILE}" TEXT "${want}")
expect_same_bytes("${STDERR_FILE}" TEXT "")

# Only clean files and files with warnings: status 0, and 1 once warnings
# count as errors; the diagnostics stay the same.
set(warned clean.hlsl byte_order_mark.hlsl clean_crlf.hlsl own_constants_accessor.hlsl)
set(want "")
foreach(fixture IN LISTS warned)
  get_filename_component(name "${fixture}" NAME_WE)
  file(READ "${EXPECTED}/${name}.out" diagnostics)
  string(APPEND want "${diagnostics}")
endforeach()
begin_case("warnings only")
run_program(IN "${FIXTURES}" COMMAND "${LINT}" ${warned})
expect_status(0)
expect_same_bytes("${STDOUT_FILE}" TEXT "${want}")
begin_case("warnings only, --warnings-as-errors")
run_program(IN "${FIXTURES}" COMMAND "${LINT}" --warnings-as-errors ${warned})
expect_status(1)
expect_same_bytes("${STDOUT_FILE}" TEXT "${want}")
begin_case("clean files, --warnings-as-errors")
run_program(IN "${FIXTURES}" COMMAND "${LINT}" clean.hlsl --warnings-as-errors clean_crlf.hlsl)
expect_status(0)
expect_same_bytes("${STDOUT_FILE}" TEXT "")
# A note is no warning: it fails nothing.
begin_case("notes only, --warnings-as-errors")
run_program(IN "${FIXTURES}" COMMAND "${LINT}" --warnings-as-errors include_quoted.hlsl)
expect_status(0)
expect_same_bytes("${STDOUT_FILE}" "${EXPECTED}/include_quoted.out")

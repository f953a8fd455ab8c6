# SPDX-License-Identifier: MIT

# Many files in one run: the output is the diagnostics of each file in the
# order given, exactly as separate runs print them, a file that cannot be
# opened among them; the same through a file list (@LIST, CR LF line ends and
# an empty line in it); the same in each format. One refused file makes the
# status 1.
#   FILES            fixture file names, in the order to give them, joined
#                    by commas
#   SARIF_MULTITOOL  path of the Multitool's Sarif.Multitool, or empty
#   VERSION          the project's version
include("${CMAKE_CURRENT_LIST_DIR}/lint_test_common.cmake")

string(REPLACE "," ";" FILES "${FILES}")
list(LENGTH FILES count)
if(count LESS 2)
  message(FATAL_ERROR "FILES names ${count} file: [${FILES}]")
endif()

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

# msvc: each file's lines as its own run prints them. sarif: one log for
# the run, expected/many_files.sarif, in which the file that cannot be
# opened is a result and the run not executionSuccessful; the same through
# the file list.
set(want_msvc "")
foreach(fixture IN LISTS FILES)
  get_filename_component(name "${fixture}" NAME_WE)
  file(READ "${EXPECTED}/${name}.msvc.out" diagnostics)
  string(APPEND want_msvc "${diagnostics}")
  if(fixture STREQUAL "clean.hlsl")
    string(APPEND want_msvc "no_such_shader.hlsl(1,1): error SR0030: cannot open the file: No such file or directory\n")
  endif()
endforeach()
begin_case("--format=msvc ${arguments}")
run_program(IN "${FIXTURES}" COMMAND "${LINT}" --format=msvc ${arguments})
expect_status(1)
expect_same_bytes("${STDOUT_FILE}" TEXT "${want_msvc}")
expect_same_bytes("${STDERR_FILE}" TEXT "")
foreach(source IN ITEMS "" "@${WORK_DIR}/shaders.txt")
  if(source STREQUAL "")
    set(source ${arguments})
  endif()
  begin_case("--format=sarif ${source}")
  run_program(IN "${FIXTURES}" STDOUT "${WORK_DIR}/many_files.sarif"
    COMMAND "${LINT}" ${source} --format=sarif)
  expect_status(1)
  expect_same_log("${WORK_DIR}/many_files.sarif" "${EXPECTED}/many_files.sarif" sarif)
  expect_same_bytes("${STDERR_FILE}" TEXT "")
endforeach()
expect_valid_sarif("${WORK_DIR}/many_files.sarif")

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

# The exit status is the same in every format, whatever decides it. Each
# case: the status, then the options and the files, each list joined by
# commas.
set(status_cases
  "1|--warnings-as-errors|byte_order_mark.hlsl"
  "0||byte_order_mark.hlsl,include_quoted.hlsl"
  "0|--warnings-as-errors|include_quoted.hlsl"
  "1|-Werror=quoted-include|include_quoted.hlsl"
  "0|-Wno-utf8-byte-order-mark,--warnings-as-errors|byte_order_mark.hlsl"
  "1||clean.hlsl,no_such_shader.hlsl")
foreach(status_case IN LISTS status_cases)
  string(REPLACE "|" ";" parts "${status_case}")
  list(GET parts 0 status)
  list(GET parts 1 options)
  list(GET parts 2 files)
  string(REPLACE "," ";" options "${options}")
  string(REPLACE "," ";" files "${files}")
  foreach(format IN LISTS LINT_FORMATS)
    begin_case("${format}: ${options} ${files}")
    run_program(IN "${FIXTURES}" COMMAND "${LINT}" ${LINT_FORMAT_OPTION_${format}} ${options} ${files})
    expect_status(${status})
    expect_same_bytes("${STDERR_FILE}" TEXT "")
  endforeach()
endforeach()

# SPDX-License-Identifier: MIT

# The command line: no file or an unknown option is a usage error (status 2,
# a usage line on standard error, nothing on standard output); --help prints
# the usage and the options on standard output and lints nothing (status 0),
# --version the project's version (VERSION); "--" ends the options, and a
# second "--" is a FILE; an empty file list names no file and is no usage
# error.
include("${CMAKE_CURRENT_LIST_DIR}/lint_test_common.cmake")

set(usage "usage: scene_shader_lint [--warnings-as-errors] [--format=FORMAT] [--] FILE... (@LIST: the FILEs named in LIST, one per line)\n")

begin_case("no arguments")
run_program(IN "${FIXTURES}" COMMAND "${LINT}")
expect_status(2)
expect_same_bytes("${STDOUT_FILE}" TEXT "")
expect_same_bytes("${STDERR_FILE}" TEXT "${usage}")

begin_case("only an option")
run_program(IN "${FIXTURES}" COMMAND "${LINT}" --warnings-as-errors)
expect_status(2)
expect_same_bytes("${STDOUT_FILE}" TEXT "")
expect_same_bytes("${STDERR_FILE}" TEXT "${usage}")

begin_case("an unknown option")
run_program(IN "${FIXTURES}" COMMAND "${LINT}" --werror clean.hlsl)
expect_status(2)
expect_same_bytes("${STDOUT_FILE}" TEXT "")
expect_same_bytes("${STDERR_FILE}" TEXT "scene_shader_lint: unknown option --werror\n${usage}")

# A format is a usage error unless it is one of the three, and no format
# prints anything on a usage error.
foreach(format_case IN ITEMS "--format=json|unknown format json (gnu, msvc or sarif)"
                             "--format=|unknown format  (gnu, msvc or sarif)"
                             "--format=SARIF|unknown format SARIF (gnu, msvc or sarif)"
                             "--format|unknown option --format")
  string(REPLACE "|" ";" format_case "${format_case}")
  list(GET format_case 0 option)
  list(GET format_case 1 error)
  begin_case("${option}")
  run_program(IN "${FIXTURES}" COMMAND "${LINT}" "${option}" clean.hlsl)
  expect_status(2)
  expect_same_bytes("${STDOUT_FILE}" TEXT "")
  expect_same_bytes("${STDERR_FILE}" TEXT "scene_shader_lint: ${error}\n${usage}")
endforeach()
begin_case("--format=sarif and no FILE")
run_program(IN "${FIXTURES}" COMMAND "${LINT}" --format=sarif)
expect_status(2)
expect_same_bytes("${STDOUT_FILE}" TEXT "")
expect_same_bytes("${STDERR_FILE}" TEXT "${usage}")

set(options "  --warnings-as-errors  exit with status 1 when a file has a warning
  --format=FORMAT       gnu (the default): FILE:LINE:COLUMN: SEVERITY: MESSAGE;
                        msvc: FILE(LINE,COLUMN): SEVERITY CODE: MESSAGE;
                        sarif: one SARIF 2.1.0 log for all FILEs
  --                    end of the options: each later argument is a FILE
  --help                print this and exit
  --version             print the version and exit
")

begin_case("--help")
run_program(IN "${FIXTURES}" COMMAND "${LINT}" --help)
expect_status(0)
expect_same_bytes("${STDOUT_FILE}" TEXT "${usage}${options}")
expect_same_bytes("${STDERR_FILE}" TEXT "")

begin_case("--help among files lints none of them")
run_program(IN "${FIXTURES}" COMMAND "${LINT}" empty.hlsl --warnings-as-errors --help helper_tab.hlsl)
expect_status(0)
expect_same_bytes("${STDOUT_FILE}" TEXT "${usage}${options}")
expect_same_bytes("${STDERR_FILE}" TEXT "")

if(NOT DEFINED VERSION)
  message(FATAL_ERROR "VERSION is not set")
endif()
begin_case("--version")
run_program(IN "${FIXTURES}" COMMAND "${LINT}" --version)
expect_status(0)
expect_same_bytes("${STDOUT_FILE}" TEXT "scene_shader_lint ${VERSION}\n")
expect_same_bytes("${STDERR_FILE}" TEXT "")

begin_case("--version among files lints none of them")
run_program(IN "${FIXTURES}" COMMAND "${LINT}" empty.hlsl --version helper_tab.hlsl)
expect_status(0)
expect_same_bytes("${STDOUT_FILE}" TEXT "scene_shader_lint ${VERSION}\n")
expect_same_bytes("${STDERR_FILE}" TEXT "")

begin_case("--version and --help")
run_program(IN "${FIXTURES}" COMMAND "${LINT}" --version --help)
expect_status(0)
expect_same_bytes("${STDOUT_FILE}" TEXT "${usage}${options}")
expect_same_bytes("${STDERR_FILE}" TEXT "")

begin_case("--version after --")
run_program(IN "${FIXTURES}" COMMAND "${LINT}" -- --version)
expect_status(1)
expect_same_bytes("${STDOUT_FILE}" TEXT "--version:1:1: error: cannot open the file: No such file or directory\n")
expect_same_bytes("${STDERR_FILE}" TEXT "")

begin_case("-- after --")
run_program(IN "${FIXTURES}" COMMAND "${LINT}" -- --)
expect_status(1)
expect_same_bytes("${STDOUT_FILE}" TEXT "--:1:1: error: cannot open the file: No such file or directory\n")
expect_same_bytes("${STDERR_FILE}" TEXT "")

begin_case("--help after --")
run_program(IN "${FIXTURES}" COMMAND "${LINT}" -- --help)
expect_status(1)
expect_same_bytes("${STDOUT_FILE}" TEXT "--help:1:1: error: cannot open the file: No such file or directory\n")
expect_same_bytes("${STDERR_FILE}" TEXT "")

file(COPY_FILE "${FIXTURES}/empty.hlsl" "${WORK_DIR}/-w.hlsl")
begin_case("a file named like an option, after --")
run_program(COMMAND "${LINT}" -- -w.hlsl)
expect_status(1)
expect_same_bytes("${STDOUT_FILE}" TEXT "-w.hlsl:1:1: error: the source is empty; the patcher refuses an empty shader\n")
expect_same_bytes("${STDERR_FILE}" TEXT "")

begin_case("an option's name after --")
run_program(COMMAND "${LINT}" -- --warnings-as-errors)
expect_status(1)
expect_same_bytes("${STDOUT_FILE}" TEXT "--warnings-as-errors:1:1: error: cannot open the file: No such file or directory\n")
expect_same_bytes("${STDERR_FILE}" TEXT "")

# A lone "-" and a lone "@" are file names: "-" is no option and not standard
# input, "@" no file list.
file(COPY_FILE "${FIXTURES}/empty.hlsl" "${WORK_DIR}/-")
begin_case("- and @ as files")
run_program(COMMAND "${LINT}" - @)
expect_status(1)
expect_same_bytes("${STDOUT_FILE}" TEXT "-:1:1: error: the source is empty; the patcher refuses an empty shader\n@:1:1: error: cannot open the file: No such file or directory\n")
expect_same_bytes("${STDERR_FILE}" TEXT "")

file(WRITE "${WORK_DIR}/none.txt" "")
begin_case("an empty file list")
run_program(COMMAND "${LINT}" @none.txt)
expect_status(0)
expect_same_bytes("${STDOUT_FILE}" TEXT "")
expect_same_bytes("${STDERR_FILE}" TEXT "")

begin_case("a missing file list")
run_program(COMMAND "${LINT}" @missing.txt)
expect_status(1)
expect_same_bytes("${STDOUT_FILE}" TEXT "missing.txt:1:1: error: cannot open the file: No such file or directory\n")
expect_same_bytes("${STDERR_FILE}" TEXT "")

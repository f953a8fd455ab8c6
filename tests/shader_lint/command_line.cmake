# SPDX-License-Identifier: MIT

# The command line: no file or an unknown option is a usage error (status 2,
# a usage line on standard error, nothing on standard output); --help prints
# the usage and the options on standard output and lints nothing (status 0),
# --version the project's version (VERSION); "--" ends the options, and a
# second "--" is a FILE; an empty file list names no file and is no usage
# error.
include("${CMAKE_CURRENT_LIST_DIR}/lint_test_common.cmake")

set(usage "usage: scene_shader_lint [OPTION]... [--] FILE... (@LIST: the FILEs named in LIST, one per line)\n")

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
                             "--format=|--format= needs a FORMAT (gnu, msvc or sarif)"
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
  -WNAME                report the warning or note NAME (the default)
  -Wno-NAME             do not report the warning or note NAME
  -Werror=NAME          exit with status 1 when a file has NAME
  --copied-header=FILE  the build copies the header FILE beside the patched
                        shaders, keeping its place relative to them: a quoted
                        #include of it gets no note (repeatable)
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

# --copied-header: a quoted include of a header that the build copies gets
# no note, resolved against the including file's directory; one it does not
# copy still gets it.
file(MAKE_DIRECTORY "${WORK_DIR}/shaders")
file(COPY_FILE "${FIXTURES}/include_quoted.hlsl" "${WORK_DIR}/shaders/a.hlsl")
set(tone_note "shaders/a.hlsl:5:3: note: a patched copy resolves this include beside itself: give the header to INCLUDES or an include path to the compiler\n")
begin_case("--copied-header silences its include")
run_program(COMMAND "${LINT}" --copied-header=shaders/common.hlsli shaders/a.hlsl)
expect_status(0)
expect_same_bytes("${STDOUT_FILE}" TEXT "${tone_note}")
expect_same_bytes("${STDERR_FILE}" TEXT "")

begin_case("--copied-header, twice, in other spellings")
run_program(COMMAND "${LINT}" "--copied-header=./shaders//post/tone.hlsli" shaders/a.hlsl
  "--copied-header=${WORK_DIR}/shaders/common.hlsli" --copied-header=shaders/x/../common.hlsli)
expect_status(0)
expect_same_bytes("${STDOUT_FILE}" TEXT "")
expect_same_bytes("${STDERR_FILE}" TEXT "")

begin_case("--copied-header elsewhere")
run_program(COMMAND "${LINT}" --copied-header=common.hlsli --copied-header=shaders/tone.hlsli shaders/a.hlsl)
expect_status(0)
expect_same_bytes("${STDOUT_FILE}" TEXT "shaders/a.hlsl:3:1: note: a patched copy resolves this include beside itself: give the header to INCLUDES or an include path to the compiler\n${tone_note}")
expect_same_bytes("${STDERR_FILE}" TEXT "")

begin_case("--copied-header without a FILE")
run_program(COMMAND "${LINT}" --copied-header= shaders/a.hlsl)
expect_status(2)
expect_same_bytes("${STDOUT_FILE}" TEXT "")
expect_same_bytes("${STDERR_FILE}" TEXT "scene_shader_lint: --copied-header= needs a FILE\n${usage}")

# -W, -Wno- and -Werror=: by rule name, the last one for a name winning,
# applied to every FILE wherever they stand.
file(READ "${EXPECTED}/binding_vulkan.out" vulkan_warnings)
file(READ "${EXPECTED}/include_quoted.out" include_notes)
begin_case("-Wno- of a warning and of a note, for every file")
run_program(IN "${FIXTURES}" COMMAND "${LINT}" binding_vulkan.hlsl -Wno-vulkan-binding include_quoted.hlsl
  -Wno-quoted-include --warnings-as-errors)
expect_status(0)
expect_same_bytes("${STDOUT_FILE}" TEXT "")
expect_same_bytes("${STDERR_FILE}" TEXT "")

begin_case("-Werror= of a warning and of a note")
run_program(IN "${FIXTURES}" COMMAND "${LINT}" -Werror=vulkan-binding binding_vulkan.hlsl)
expect_status(1)
expect_same_bytes("${STDOUT_FILE}" TEXT "${vulkan_warnings}")
run_program(IN "${FIXTURES}" COMMAND "${LINT}" -Werror=quoted-include include_quoted.hlsl)
expect_status(1)
expect_same_bytes("${STDOUT_FILE}" TEXT "${include_notes}")
expect_same_bytes("${STDERR_FILE}" TEXT "")

begin_case("the last option for a name wins")
run_program(IN "${FIXTURES}" COMMAND "${LINT}" -Werror=vulkan-binding -Wvulkan-binding binding_vulkan.hlsl)
expect_status(0)
expect_same_bytes("${STDOUT_FILE}" TEXT "${vulkan_warnings}")
run_program(IN "${FIXTURES}" COMMAND "${LINT}" -Wno-vulkan-binding binding_vulkan.hlsl -Werror=vulkan-binding)
expect_status(1)
expect_same_bytes("${STDOUT_FILE}" TEXT "${vulkan_warnings}")
run_program(IN "${FIXTURES}" COMMAND "${LINT}" -Werror=vulkan-binding binding_vulkan.hlsl -Wno-vulkan-binding)
expect_status(0)
expect_same_bytes("${STDOUT_FILE}" TEXT "")

begin_case("-Wno- of an error")
run_program(IN "${FIXTURES}" COMMAND "${LINT}" -Wno-marker-missing marker_missing.hlsl)
expect_status(2)
expect_same_bytes("${STDOUT_FILE}" TEXT "")
expect_same_bytes("${STDERR_FILE}" TEXT "scene_shader_lint: -Wno-marker-missing: 'marker-missing' is an error, a refusal of the patcher, which cannot be turned off\n${usage}")

begin_case("-Werror= of an error changes nothing")
run_program(IN "${FIXTURES}" COMMAND "${LINT}" -Werror=marker-missing -Wmarker-missing clean.hlsl)
expect_status(0)
expect_same_bytes("${STDOUT_FILE}" TEXT "")
expect_same_bytes("${STDERR_FILE}" TEXT "")

begin_case("an unknown rule name")
run_program(IN "${FIXTURES}" COMMAND "${LINT}" -Wno-vulkan-bindings clean.hlsl)
expect_status(2)
expect_same_bytes("${STDOUT_FILE}" TEXT "")
expect_same_bytes("${STDERR_FILE}" TEXT "scene_shader_lint: unknown rule 'vulkan-bindings' in -Wno-vulkan-bindings; the closest known name is 'vulkan-binding'\n${usage}")

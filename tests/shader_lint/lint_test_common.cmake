# SPDX-License-Identifier: MIT

# Shared by the end-to-end tests of scene_shader_lint. Every test is a script
# run as `cmake -D<name>=<value>... -P <script>` with:
#   LINT        path of the scene_shader_lint program
#   PATCHER     path of the scene_shader_patch program
#   EMULATOR, WORK_DIR, SOURCE_DIR as in ../program_test_common.cmake
# A test runs the lint in fixtures/, so that the diagnostics name the
# fixtures by their file names alone, or in WORK_DIR on files it made:
#   run_program(IN "${FIXTURES}" COMMAND "${LINT}" clean.hlsl)
#   expect_status(0)
#   expect_same_bytes("${STDOUT_FILE}" "${EXPECTED}/clean.out")
#   expect_same_bytes("${STDERR_FILE}" TEXT "")
include("${CMAKE_CURRENT_LIST_DIR}/../program_test_common.cmake")
begin_program_test(LINT PATCHER)

# expect_patcher_status(<fixture> <status>): scene_shader_patch refuses the
# fixture (1) or patches it (0), as the lint says.
function(expect_patcher_status fixture want)
  run_program(IN "${FIXTURES}" STDOUT "${WORK_DIR}/patcher.stdout"
    STDERR "${WORK_DIR}/patcher.stderr" COMMAND "${PATCHER}" "${fixture}" "${WORK_DIR}/patched.hlsl")
  if(NOT "${PROGRAM_STATUS}" STREQUAL "${want}")
    message(SEND_ERROR "${CASE}: scene_shader_patch exits with [${PROGRAM_STATUS}] on ${fixture}, "
      "the lint's status is ${want}")
  endif()
endfunction()

# The output formats of the lint, by the option that selects each and the
# suffix of its expected files: "gnu", the default, <name>.out; msvc
# <name>.msvc.out; sarif <name>.sarif.
set(LINT_FORMATS gnu msvc sarif)
set(LINT_FORMAT_OPTION_gnu "")
set(LINT_FORMAT_OPTION_msvc "--format=msvc")
set(LINT_FORMAT_OPTION_sarif "--format=sarif")
set(LINT_FORMAT_SUFFIX_gnu ".out")
set(LINT_FORMAT_SUFFIX_msvc ".msvc.out")
set(LINT_FORMAT_SUFFIX_sarif ".sarif")

# expected_sarif_log(<expected file> <variable>): the SARIF log that an
# expected .sarif file stands for. It holds "@VERSION@" for the project's
# version (VERSION) and a line "@RULES@" for the rules, which every log
# lists alike: the lines of expected/sarif_rules.txt. So neither a new
# version nor a new rule changes every expected log.
function(expected_sarif_log expected variable)
  if(NOT DEFINED VERSION)
    message(FATAL_ERROR "VERSION is not set")
  endif()
  file(READ "${expected}" text)
  file(READ "${EXPECTED}/sarif_rules.txt" rules)
  string(REPLACE "@VERSION@" "${VERSION}" text "${text}")
  string(REPLACE "@RULES@\n" "${rules}" text "${text}")
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# expect_same_log(<file> <expected file> <format>): expect_same_bytes(), a
# SARIF log against the log that expected_sarif_log() makes of its file.
function(expect_same_log actual expected format)
  if(format STREQUAL "sarif")
    expected_sarif_log("${expected}" text)
    expect_same_bytes("${actual}" TEXT "${text}")
  else()
    expect_same_bytes("${actual}" "${expected}")
  endif()
endfunction()

# sarif_log_problems(<log> <variable>): what the SARIF Multitool
# (SARIF_MULTITOOL) finds wrong with the SARIF log <log>, one line each, or
# nothing. The Multitool's `validate` exits with 0 whatever it finds, so its
# own log is read: every error-level result is a problem, and so is a run
# that was not executionSuccessful. A log it cannot read at all (a value
# outside one of SARIF's enumerations, say) leaves it silent, while on any
# log it reads it notes at least the missing versionControlProvenance; so no
# result at all is a problem too.
function(sarif_log_problems log variable)
  get_filename_component(name "${log}" NAME)
  set(report "${WORK_DIR}/${name}.validation.sarif")
  file(REMOVE "${report}")
  run_program(HOST MERGED COMMAND "${SARIF_MULTITOOL}" validate "${log}"
    --output "${report}" --level "Error;Warning;Note" --threads 2)
  set(problems "")
  if(NOT EXISTS "${report}")
    set(problems "the Multitool wrote no report (status ${PROGRAM_STATUS}):\n${PROGRAM_OUTPUT}")
  else()
    file(READ "${report}" report_text)
    string(JSON success ERROR_VARIABLE json_error
      GET "${report_text}" runs 0 invocations 0 executionSuccessful)
    if(json_error OR NOT success)
      string(APPEND problems "the validation was not executionSuccessful\n")
    endif()
    string(JSON count ERROR_VARIABLE json_error LENGTH "${report_text}" runs 0 results)
    if(json_error OR count EQUAL 0)
      string(APPEND problems "the Multitool reported nothing: it could not read the log\n")
    else()
      math(EXPR last "${count} - 1")
      foreach(index RANGE ${last})
        string(JSON level ERROR_VARIABLE json_error GET "${report_text}" runs 0 results ${index} level)
        if(level STREQUAL "error")
          # The message is the rule's text with these arguments.
          string(JSON rule ERROR_VARIABLE json_error GET "${report_text}" runs 0 results ${index} ruleId)
          string(JSON arguments ERROR_VARIABLE json_error
            GET "${report_text}" runs 0 results ${index} message arguments)
          string(APPEND problems "${rule}: ${arguments}\n")
        endif()
      endforeach()
    endif()
  endif()
  set(${variable} "${problems}" PARENT_SCOPE)
endfunction()

# expect_valid_sarif(<log>): the SARIF Multitool finds nothing wrong with
# <log>; skipped, and under CI=true failed, when SARIF_MULTITOOL is not set.
function(expect_valid_sarif log)
  if(NOT SARIF_MULTITOOL)
    return()
  endif()
  sarif_log_problems("${log}" problems)
  if(problems)
    message(SEND_ERROR "${CASE}: the SARIF Multitool refuses ${log}:\n${problems}")
  endif()
endfunction()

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

# SPDX-License-Identifier: MIT

# One fixture: the diagnostics equal expected/<name>.out byte for byte,
# nothing goes to standard error, the exit status is STATUS (0: the patcher
# takes the file, 1: it refuses it), and scene_shader_patch agrees.
#   FIXTURE  file name in fixtures/
#   STATUS   0 or 1
include("${CMAKE_CURRENT_LIST_DIR}/lint_test_common.cmake")

get_filename_component(name "${FIXTURE}" NAME_WE)
begin_case("${FIXTURE}")
run_program(IN "${FIXTURES}" COMMAND "${LINT}" "${FIXTURE}")
expect_status(${STATUS})
expect_same_bytes("${STDOUT_FILE}" "${EXPECTED}/${name}.out")
expect_same_bytes("${STDERR_FILE}" TEXT "")
expect_patcher_status("${FIXTURE}" ${STATUS})

# SPDX-License-Identifier: MIT

# One fixture in each format: the output equals expected/<name><suffix> byte
# for byte (see LINT_FORMATS), nothing goes to standard error, the exit
# status is STATUS (0: the patcher takes the file, 1: it refuses it) in
# every format, and scene_shader_patch agrees. With SARIF_MULTITOOL, the
# SARIF Multitool validates the SARIF log.
#   FIXTURE          file name in fixtures/
#   STATUS           0 or 1
#   SARIF_MULTITOOL  path of the Multitool's Sarif.Multitool, or empty
#   VERSION          the project's version
include("${CMAKE_CURRENT_LIST_DIR}/lint_test_common.cmake")

get_filename_component(name "${FIXTURE}" NAME_WE)
foreach(format IN LISTS LINT_FORMATS)
  begin_case("${FIXTURE}, ${format}")
  set(output "${WORK_DIR}/${name}${LINT_FORMAT_SUFFIX_${format}}")
  run_program(IN "${FIXTURES}" STDOUT "${output}"
    COMMAND "${LINT}" ${LINT_FORMAT_OPTION_${format}} "${FIXTURE}")
  expect_status(${STATUS})
  expect_same_log("${output}" "${EXPECTED}/${name}${LINT_FORMAT_SUFFIX_${format}}" ${format})
  expect_same_bytes("${STDERR_FILE}" TEXT "")
endforeach()
begin_case("${FIXTURE}, sarif")
expect_valid_sarif("${WORK_DIR}/${name}.sarif")
expect_patcher_status("${FIXTURE}" ${STATUS})

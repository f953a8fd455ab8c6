# SPDX-License-Identifier: MIT

# Paths in the SARIF log: each a valid URI reference, the path as given kept
# beside it. A fixture is linted under a directory and file name with a space
# and a '#', by a relative and by an absolute path: the relative path stays
# relative, percent-encoded, the absolute one becomes a "file:" URI, and the
# property "path" of each location holds the path as given; the msvc line
# gives the path as given. A rule turned off by -Wno- is turned off in the
# log. The Multitool validates every log.
#   SARIF_MULTITOOL  path of the Multitool's Sarif.Multitool, or empty
include("${CMAKE_CURRENT_LIST_DIR}/lint_test_common.cmake")

set(relative "dir with space/a#1.hlsl")
file(MAKE_DIRECTORY "${WORK_DIR}/dir with space")
file(COPY_FILE "${FIXTURES}/helper_twice.hlsl" "${WORK_DIR}/${relative}")

# expect_location(<log> <result> <uri> <path>)
function(expect_location log result uri path)
  file(READ "${log}" text)
  foreach(where IN ITEMS "locations;0" "relatedLocations;0")
    string(JSON location ERROR_VARIABLE error
      GET "${text}" runs 0 results ${result} ${where} physicalLocation artifactLocation)
    if(error)
      message(SEND_ERROR "${CASE}: no ${where} in result ${result}: ${error}")
      continue()
    endif()
    string(JSON got_uri GET "${location}" uri)
    string(JSON got_path GET "${location}" properties path)
    if(NOT got_uri STREQUAL uri OR NOT got_path STREQUAL path)
      message(SEND_ERROR "${CASE}: ${where}: uri [${got_uri}] and path [${got_path}], "
        "want [${uri}] and [${path}]")
    endif()
  endforeach()
endfunction()

begin_case("a relative path")
run_program(STDOUT "${WORK_DIR}/relative.sarif" COMMAND "${LINT}" --format=sarif "${relative}")
expect_status(1)
expect_same_bytes("${STDERR_FILE}" TEXT "")
expect_location("${WORK_DIR}/relative.sarif" 0 "dir%20with%20space/a%231.hlsl" "${relative}")
expect_valid_sarif("${WORK_DIR}/relative.sarif")

begin_case("an absolute path")
set(absolute "${WORK_DIR}/${relative}")
run_program(STDOUT "${WORK_DIR}/absolute.sarif" COMMAND "${LINT}" --format=sarif "${absolute}")
expect_status(1)
file(READ "${WORK_DIR}/absolute.sarif" log)
string(JSON uri GET "${log}" runs 0 results 0 locations 0 physicalLocation artifactLocation uri)
if(NOT uri MATCHES "^file:///" OR NOT uri MATCHES "/dir%20with%20space/a%231.hlsl$"
   OR uri MATCHES " ")
  message(SEND_ERROR "${CASE}: the uri of ${absolute} is [${uri}]")
endif()
expect_location("${WORK_DIR}/absolute.sarif" 0 "${uri}" "${absolute}")
expect_valid_sarif("${WORK_DIR}/absolute.sarif")

# A rule turned off is off in the log too, and the log stays valid.
begin_case("-Wno-quoted-include")
run_program(IN "${FIXTURES}" STDOUT "${WORK_DIR}/switched.sarif"
  COMMAND "${LINT}" --format=sarif -Wno-quoted-include include_quoted.hlsl)
expect_status(0)
file(READ "${WORK_DIR}/switched.sarif" log)
string(JSON results LENGTH "${log}" runs 0 results)
string(JSON override ERROR_VARIABLE error
  GET "${log}" runs 0 invocations 0 ruleConfigurationOverrides 0)
if(NOT results EQUAL 0 OR NOT override MATCHES "\"id\" *: *\"SR0026\"" OR NOT override MATCHES "\"enabled\" *: *false")
  message(SEND_ERROR "${CASE}: ${results} results, the override [${override}]")
endif()
expect_valid_sarif("${WORK_DIR}/switched.sarif")

begin_case("msvc")
run_program(COMMAND "${LINT}" --format=msvc "${relative}")
expect_status(1)
expect_same_bytes("${STDOUT_FILE}" TEXT
  "${relative}(27,1): error SR0014: the audited sampling helper stands here a second time; the patcher needs it exactly once
${relative}(22,1): note SR0015: its first place is here
")

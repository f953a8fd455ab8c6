# SPDX-License-Identifier: MIT

# The SARIF check itself: sarif_log_problems() finds the faults planted in a
# valid log of the lint, each a way the lint's SARIF could go wrong, and
# nothing in the log as the lint writes it.
#   SARIF_MULTITOOL  path of the Multitool's Sarif.Multitool
#   VERSION          the project's version
include("${CMAKE_CURRENT_LIST_DIR}/lint_test_common.cmake")

if(NOT SARIF_MULTITOOL)
  message(FATAL_ERROR "SARIF_MULTITOOL is not set")
endif()
expected_sarif_log("${EXPECTED}/lone_carriage_return.sarif" valid)

# <name>|<text in the valid log>|<its replacement>|<a word of the problem>
set(faults
  "a column of 0|\"startColumn\": 19}|\"startColumn\": 0}|JSON1008"
  "a space in a URI|{\"uri\": \"lone_carriage_return.hlsl\"}|{\"uri\": \"lone carriage return.hlsl\"}|SARIF1002"
  "no message text|{\"text\": \"the text behind it|{\"txt\": \"the text behind it|JSON"
  "a level SARIF does not have|\"level\": \"warning\"|\"level\": \"fatal\"|could not read the log"
  "no rule id|\"ruleId\": \"SR0027\",|\"rule\": {},|SARIF1010"
  "cut short|\n      \"invocations\"|\n|JSON0001")
begin_case("the log as the lint writes it")
file(WRITE "${WORK_DIR}/valid.sarif" "${valid}")
sarif_log_problems("${WORK_DIR}/valid.sarif" problems)
if(problems)
  message(SEND_ERROR "${CASE}: problems found in a valid log:\n${problems}")
endif()
set(index 0)
foreach(fault IN LISTS faults)
  string(REPLACE "|" ";" fault "${fault}")
  list(GET fault 0 name)
  list(GET fault 1 from)
  list(GET fault 2 to)
  list(GET fault 3 word)
  begin_case("${name}")
  string(FIND "${valid}" "${from}" at)
  if(at EQUAL -1)
    message(SEND_ERROR "${CASE}: the valid log holds no [${from}]")
    continue()
  endif()
  if(name STREQUAL "cut short")
    string(SUBSTRING "${valid}" 0 ${at} planted)
  else()
    string(REPLACE "${from}" "${to}" planted "${valid}")
  endif()
  math(EXPR index "${index} + 1")
  file(WRITE "${WORK_DIR}/planted_${index}.sarif" "${planted}")
  sarif_log_problems("${WORK_DIR}/planted_${index}.sarif" problems)
  string(FIND "${problems}" "${word}" found)
  if(found EQUAL -1)
    message(SEND_ERROR "${CASE}: want a problem with [${word}], got [${problems}]")
  endif()
endforeach()

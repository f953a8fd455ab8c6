# SPDX-License-Identifier: MIT

# The one rule for a test whose tool is not installed: under CI=true it
# fails, elsewhere it is skipped, and says so either way.
#
# Test scripts (cmake -P) include this file and call
# scene_resolution_skip_or_fail(<why>). Run as a script itself, with TOOL
# and PURPOSE, it stands in for a test that configuring left out because
# TOOL is missing (scene_resolution_add_missing_tool_test() in
# tests/CMakeLists.txt), and applies the same rule, naming TOOL and PURPOSE,
# what cannot be tested without it.
include_guard(GLOBAL)

# scene_resolution_skip_or_fail(<why>): under CI=true the test fails, saying
# <why>; elsewhere it prints "test skipped: <why>" and ends the calling
# script or function, which a test property SKIP_REGULAR_EXPRESSION
# "test skipped:" reports as skipped. A macro, so that its return() ends the
# caller.
macro(scene_resolution_skip_or_fail why)
  if("$ENV{CI}" STREQUAL "true")
    message(FATAL_ERROR "${why}")
  endif()
  message("test skipped: ${why}")
  return()
endmacro()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  scene_resolution_skip_or_fail("not installed: ${TOOL}; ${PURPOSE}")
endif()

# SPDX-License-Identifier: MIT

# Two builds of the consumer, one after the other, with sources and build
# trees at different paths, patch their shaders to identical bytes: a patched
# file depends on the shader and the patcher alone, as build caches and
# remote execution need.
#
# Inputs: those of package_test_common.cmake, PREFIX, TOOL_PATH, WORK_DIR.
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/package_test_common.cmake")

set(trees
  "${WORK_DIR}/one/src|${WORK_DIR}/one/build"
  "${WORK_DIR}/second/checkout with spaces/src|${WORK_DIR}/elsewhere/b")
foreach(tree IN LISTS trees)
  string(REPLACE "|" ";" tree "${tree}")
  list(GET tree 0 source)
  list(GET tree 1 build)
  copy_consumer("${source}")
  configure_consumer("${source}" "${build}" "-DCMAKE_PREFIX_PATH=${PREFIX}")
  expect_build(built "${build}")
  list(APPEND builds "${build}")
endforeach()

list(GET builds 0 one)
list(GET builds 1 two)
foreach(shader IN LISTS consumer_shaders)
  file(READ "${one}/${patched_dir}/${shader}" one_bytes HEX)
  file(READ "${two}/${patched_dir}/${shader}" two_bytes HEX)
  if(NOT one_bytes STREQUAL two_bytes)
    message(FATAL_ERROR "${shader} was patched to different bytes in ${one} and ${two}")
  endif()
endforeach()
expect_patched_by("${WORK_DIR}/one/src" "${one}" "${PREFIX}/${TOOL_PATH}" "${WORK_DIR}/by_hand")

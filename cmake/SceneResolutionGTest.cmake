# SPDX-License-Identifier: MIT

# GoogleTest for the unit tests: the installed package where there is one,
# else (and for cross builds) Debian's sources in /usr/src/googletest.
if(NOT SCENE_RESOLUTION_GTEST_FROM_SOURCE)
  find_package(GTest CONFIG QUIET)
endif()
if(NOT TARGET GTest::gtest_main)
  set(SCENE_RESOLUTION_GTEST_SOURCE_DIR "/usr/src/googletest" CACHE PATH
    "GoogleTest source tree used when no installed GoogleTest is taken")
  if(NOT EXISTS "${SCENE_RESOLUTION_GTEST_SOURCE_DIR}/CMakeLists.txt")
    message(FATAL_ERROR "No GoogleTest sources in ${SCENE_RESOLUTION_GTEST_SOURCE_DIR} "
      "(Debian package googletest)")
  endif()
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  add_subdirectory("${SCENE_RESOLUTION_GTEST_SOURCE_DIR}"
    "${CMAKE_BINARY_DIR}/_deps/googletest" EXCLUDE_FROM_ALL SYSTEM)
  if(NOT TARGET GTest::gtest_main)
    add_library(GTest::gtest ALIAS gtest)
    add_library(GTest::gtest_main ALIAS gtest_main)
  endif()
endif()
include(GoogleTest)

# scene_resolution_add_unit_test(<name> SOURCES <file>... [LIBRARIES <lib>...])
#
# A GoogleTest binary linked with gtest_main, the warnings and LIBRARIES,
# whose tests CTest discovers when they are about to run. One discovery rule
# for every binary: a cold Wine start can take seconds, far longer than the
# default five that discovery may run.
function(scene_resolution_add_unit_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBRARIES")
  if(arg_UNPARSED_ARGUMENTS OR NOT arg_SOURCES)
    message(FATAL_ERROR "scene_resolution_add_unit_test(${name}): give SOURCES, and LIBRARIES if any")
  endif()
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE
    ${arg_LIBRARIES} GTest::gtest_main $<BUILD_INTERFACE:scene_resolution_warnings>)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120)
endfunction()

# SPDX-License-Identifier: MIT

# scene_resolution_add_library(<name> <source>...)
#
# A static library of this project's build: C++20, the warnings of
# SceneResolutionWarnings.cmake, and its headers included by their path from
# the source root ("platform/file_io.h").
include_guard(GLOBAL)
include("${CMAKE_CURRENT_LIST_DIR}/SceneResolutionWarnings.cmake")

function(scene_resolution_add_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>)
  target_compile_features(${name} PUBLIC cxx_std_20)
  target_link_libraries(${name} PRIVATE $<BUILD_INTERFACE:scene_resolution_warnings>)
endfunction()

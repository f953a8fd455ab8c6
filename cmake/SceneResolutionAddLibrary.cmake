# SPDX-License-Identifier: MIT

# scene_resolution_add_library(<name> [OBJECT | INTERFACE] [<source>...]
#                              [HEADERS <header>...])
#
# A library of this project's build, static unless OBJECT or INTERFACE is
# given: C++20, the warnings of SceneResolutionWarnings.cmake (not for an
# INTERFACE library, which compiles nothing), and its headers included by
# their path from the source root ("platform/file_io.h").
#
# This is the one place the project asks for its C++ standard: a compile
# feature, which every target that links the library inherits, the users of
# the installed package included.
#
# HEADERS are the headers that come with the installed package: the file set
# HEADERS, based at the source root, which install(TARGETS ... FILE_SET
# HEADERS DESTINATION include) installs under the same paths
# (scene_mapping/scene_frame.h becomes include/scene_mapping/scene_frame.h).
# A header the package must carry is one more name in that list, whether
# users are to include it or only the installed headers do; headers that
# stay in the build go among the sources.
include_guard(GLOBAL)
include(GNUInstallDirs)
include("${CMAKE_CURRENT_LIST_DIR}/SceneResolutionWarnings.cmake")

function(scene_resolution_add_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "OBJECT;INTERFACE" "" "HEADERS")
  if(arg_OBJECT AND arg_INTERFACE)
    message(FATAL_ERROR "scene_resolution_add_library(${name}): OBJECT and INTERFACE both given")
  endif()
  if(arg_INTERFACE)
    set(scope INTERFACE)
    add_library(${name} INTERFACE ${arg_UNPARSED_ARGUMENTS})
  else()
    set(scope PUBLIC)
    if(arg_OBJECT)
      add_library(${name} OBJECT ${arg_UNPARSED_ARGUMENTS})
    else()
      add_library(${name} STATIC ${arg_UNPARSED_ARGUMENTS})
    endif()
    target_link_libraries(${name} PRIVATE $<BUILD_INTERFACE:scene_resolution_warnings>)
  endif()
  target_include_directories(${name} ${scope} $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>)
  target_compile_features(${name} ${scope} cxx_std_20)
  if(arg_HEADERS)
    target_sources(${name} ${scope}
      FILE_SET HEADERS BASE_DIRS "${PROJECT_SOURCE_DIR}" FILES ${arg_HEADERS})
    # The exported target names the include directory itself too, and not
    # through the file set alone, which only CMake 3.23 and later read.
    target_include_directories(${name} ${scope} $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  endif()
endfunction()

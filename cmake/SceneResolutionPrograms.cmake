# SPDX-License-Identifier: MIT

# scene_resolution_link_program_statically(<target>)
#
# Links the program <target> fully statically on Linux: the C and C++
# runtimes are part of the file, so a run loads no shared object. A build
# tool that runs once per shader spends most of its time starting up, and
# the dynamic loader's work is most of that start-up. The programs call
# nothing that needs glibc's dynamic loading (no name service, no iconv, no
# dlopen), so a static glibc costs them nothing. A static PIE keeps address
# space layout randomisation where the toolchain supports it.
#
# Left as it is: on other systems (the Windows toolchain links statically
# already), in builds with sanitizers or libFuzzer (their runtimes need the
# dynamic loader), and with SCENE_RESOLUTION_STATIC_PROGRAMS OFF.
include_guard(GLOBAL)
include(CheckLinkerFlag)

option(SCENE_RESOLUTION_STATIC_PROGRAMS
  "Link the programs fully statically on Linux (off: link the runtimes as shared libraries)" ON)

function(scene_resolution_link_program_statically target)
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "EXECUTABLE")
    message(FATAL_ERROR "scene_resolution_link_program_statically(${target}): not a program")
  endif()
  if(NOT SCENE_RESOLUTION_STATIC_PROGRAMS OR NOT CMAKE_SYSTEM_NAME STREQUAL "Linux"
     OR "${CMAKE_CXX_FLAGS} ${CMAKE_EXE_LINKER_FLAGS}" MATCHES "-fsanitize=")
    return()
  endif()
  check_linker_flag(CXX "-static-pie" SCENE_RESOLUTION_HAVE_STATIC_PIE)
  if(SCENE_RESOLUTION_HAVE_STATIC_PIE)
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_link_options(${target} PRIVATE -static-pie)
  else()
    target_link_options(${target} PRIVATE -static)
  endif()
endfunction()

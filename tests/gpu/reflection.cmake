# SPDX-License-Identifier: MIT

# The reflection of a patched, compiled shader agrees with the C++ record:
# SrSceneResolution's block size, member offsets, array size and stride, set
# and binding are what scene_resolution_constants_layout prints; and no two
# resources of one descriptor set share a binding.
#   LAYOUT_PROGRAM   prints "name value" lines
#   REFLECTION       spirv-cross --reflect output
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/../shader_reflection.cmake")
set(CASE "${REFLECTION}")
execute_process(COMMAND "${LAYOUT_PROGRAM}" RESULT_VARIABLE status OUTPUT_VARIABLE layout)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${LAYOUT_PROGRAM} failed: ${status}")
endif()
string(REGEX MATCHALL "[a-z_]+ [0-9]+" pairs "${layout}")
foreach(pair IN LISTS pairs)
  string(REPLACE " " ";" pair "${pair}")
  list(GET pair 0 key)
  list(GET pair 1 value)
  set(want_${key} ${value})
endforeach()
file(READ "${REFLECTION}" reflection)

find_scene_resolution_buffer(buffer "${reflection}")
if(buffer STREQUAL "")
  message(FATAL_ERROR "no SrSceneResolution in ${REFLECTION}")
endif()
expect_reflection(${want_block_size} ubos ${buffer} block_size)
expect_reflection(${want_set} ubos ${buffer} set)
expect_reflection(${want_binding} ubos ${buffer} binding)
string(JSON type GET "${reflection}" ubos ${buffer} type)
expect_reflection(${want_pixel_scale_offset} types ${type} members 0 offset)
expect_reflection(vec2 types ${type} members 0 type)
expect_reflection(${want_reserved_offset} types ${type} members 1 offset)
expect_reflection(uvec2 types ${type} members 1 type)
expect_reflection(${want_grids_offset} types ${type} members 2 offset)
expect_reflection(uvec4 types ${type} members 2 type)
expect_reflection(${want_grids_count} types ${type} members 2 array 0)
expect_reflection(${want_grids_stride} types ${type} members 2 array_stride)

# Every resource's (set, binding) is unique.
set(bindings "")
foreach(kind ubos separate_images separate_samplers textures ssbos images)
  string(JSON count ERROR_VARIABLE error LENGTH "${reflection}" ${kind})
  if(error OR count EQUAL 0)
    continue()
  endif()
  math(EXPR last "${count} - 1")
  foreach(index RANGE ${last})
    string(JSON name GET "${reflection}" ${kind} ${index} name)
    string(JSON set GET "${reflection}" ${kind} ${index} set)
    string(JSON binding GET "${reflection}" ${kind} ${index} binding)
    if("${set}/${binding}" IN_LIST bindings)
      message(SEND_ERROR "${name} shares set ${set}, binding ${binding} with another resource")
    endif()
    list(APPEND bindings "${set}/${binding}")
  endforeach()
endforeach()

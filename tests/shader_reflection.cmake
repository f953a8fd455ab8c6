# SPDX-License-Identifier: MIT

# Reading the spirv-cross --reflect output of a patched, compiled shader,
# shared by the scripts that check it. Failures name CASE.

# find_scene_resolution_buffer(<index var> <reflection>): the index of the
# uniform buffer SrSceneResolution in <reflection>, or "" when it has none.
function(find_scene_resolution_buffer var reflection)
  set(buffer "")
  string(JSON buffer_count ERROR_VARIABLE error LENGTH "${reflection}" ubos)
  if(error)
    set(buffer_count 0)
  endif()
  if(buffer_count GREATER 0)
    math(EXPR last "${buffer_count} - 1")
    foreach(index RANGE ${last})
      string(JSON name GET "${reflection}" ubos ${index} name)
      if(name STREQUAL "SrSceneResolution")
        set(buffer ${index})
      endif()
    endforeach()
  endif()
  set(${var} "${buffer}" PARENT_SCOPE)
endfunction()

# expect_reflection(<want> <member>...): the value at <member>... of the
# caller's `reflection` is <want>.
function(expect_reflection want)
  string(JSON value ERROR_VARIABLE error GET "${reflection}" ${ARGN})
  if(error)
    message(SEND_ERROR "${CASE}: reflection has no ${ARGN}: ${error}")
  elseif(NOT value STREQUAL want)
    message(SEND_ERROR "${CASE}: reflection ${ARGN} is [${value}], want [${want}]")
  endif()
endfunction()

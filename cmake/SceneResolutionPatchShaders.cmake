# scene_resolution_patch_shaders(): patches emitter-written HLSL shaders at
# build time with scene_shader_patch, one build step per shader.
#
#   scene_resolution_patch_shaders(TARGET <target> SHADERS <file>...
#                                  [OUTPUT_DIR <dir>] [OUTPUT_VAR <var>])
#
# Each shader gets one custom command that writes its patched form to
# OUTPUT_DIR (default ${CMAKE_CURRENT_BINARY_DIR}/scene_shaders/<target>),
# under its path relative to the current source directory, or relative to
# the current binary directory for shaders generated there, or under its file
# name alone for shaders elsewhere. A relative OUTPUT_DIR or shader path is
# taken relative to the current binary or source directory respectively.
#
# The step depends on its shader and on the patcher itself, so editing one
# shader re-patches that one alone and a rebuilt or reinstalled patcher
# re-patches all of them; steps are independent of each other and run in
# parallel. A shader the patcher refuses fails the build, with the patcher's
# one-line reason in the build output; it leaves no output behind that a later
# build could take as up to date. A patched file depends on the shader's bytes
# and the patcher alone, never on paths, time or the build machine.
#
# If <target> exists, the patched files become its sources (not compiled), so
# building <target> patches them first; otherwise a custom target <target> is
# created and built by default. The outputs are appended to the target's
# SCENE_RESOLUTION_PATCHED_SHADERS property and, with OUTPUT_VAR, stored in
# <var> in the caller's scope.
#
# The patcher is SCENE_RESOLUTION_SHADER_PATCH_EXECUTABLE when set (a cross
# build names a patcher built for the build machine there), else the target
# SceneResolution::scene_shader_patch from find_package(SceneResolution) or
# add_subdirectory().

include_guard(GLOBAL)

set(SCENE_RESOLUTION_SHADER_PATCH_EXECUTABLE "" CACHE FILEPATH
  "scene_shader_patch that runs on the build machine, for cross builds; empty: SceneResolution::scene_shader_patch")

function(_scene_resolution_shader_patch_tool command_var depends_var)
  set(tool "SceneResolution::scene_shader_patch")
  if(SCENE_RESOLUTION_SHADER_PATCH_EXECUTABLE)
    if(NOT IS_ABSOLUTE "${SCENE_RESOLUTION_SHADER_PATCH_EXECUTABLE}")
      message(FATAL_ERROR "scene_resolution_patch_shaders: SCENE_RESOLUTION_SHADER_PATCH_EXECUTABLE "
        "must be an absolute path, not \"${SCENE_RESOLUTION_SHADER_PATCH_EXECUTABLE}\"")
    endif()
    set(${command_var} "${SCENE_RESOLUTION_SHADER_PATCH_EXECUTABLE}" PARENT_SCOPE)
    set(${depends_var} "${SCENE_RESOLUTION_SHADER_PATCH_EXECUTABLE}" PARENT_SCOPE)
    return()
  endif()
  if(NOT TARGET ${tool})
    message(FATAL_ERROR "scene_resolution_patch_shaders: no target ${tool}; call "
      "find_package(SceneResolution CONFIG REQUIRED) or add_subdirectory() on the SceneResolution "
      "sources first, or set SCENE_RESOLUTION_SHADER_PATCH_EXECUTABLE")
  endif()
  get_target_property(built_here ${tool} ALIASED_TARGET)
  if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
    message(FATAL_ERROR "scene_resolution_patch_shaders: this is a cross build, and ${tool} "
      "is built for the target system; set SCENE_RESOLUTION_SHADER_PATCH_EXECUTABLE to a "
      "scene_shader_patch built for this machine")
  endif()
  if(built_here)
    # The real name, so that the command runs the freshly built file (under
    # the cross-compiling emulator if there is one) and the step depends on it
    # both as a target and as a file.
    set(${command_var} "${built_here}" PARENT_SCOPE)
    set(${depends_var} "${built_here}" PARENT_SCOPE)
  else()
    # CMake puts the emulator in front of built executables only, never of
    # imported ones.
    set(${command_var} ${CMAKE_CROSSCOMPILING_EMULATOR} "$<TARGET_FILE:${tool}>" PARENT_SCOPE)
    set(${depends_var} "$<TARGET_FILE:${tool}>" PARENT_SCOPE)
  endif()
endfunction()

function(scene_resolution_patch_shaders)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "TARGET;OUTPUT_DIR;OUTPUT_VAR" "SHADERS")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "scene_resolution_patch_shaders: unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_TARGET)
    message(FATAL_ERROR "scene_resolution_patch_shaders: TARGET <name> is required")
  endif()
  if(NOT DEFINED arg_SHADERS AND NOT "SHADERS" IN_LIST arg_KEYWORDS_MISSING_VALUES)
    message(FATAL_ERROR "scene_resolution_patch_shaders: SHADERS <file>... is required")
  endif()
  if(NOT arg_OUTPUT_DIR)
    set(arg_OUTPUT_DIR "scene_shaders/${arg_TARGET}")
  endif()
  cmake_path(ABSOLUTE_PATH arg_OUTPUT_DIR BASE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}" NORMALIZE)

  _scene_resolution_shader_patch_tool(tool_command tool_depends)

  set(sources "")
  foreach(shader IN LISTS arg_SHADERS)
    cmake_path(ABSOLUTE_PATH shader BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE
      OUTPUT_VARIABLE source)
    list(APPEND sources "${source}")
  endforeach()
  list(REMOVE_DUPLICATES sources)

  # The deeper of the two directories wins, so that a shader generated in a
  # build tree inside the source tree keeps its path below the build tree.
  set(bases "${CMAKE_CURRENT_SOURCE_DIR}" "${CMAKE_CURRENT_BINARY_DIR}")
  string(LENGTH "${CMAKE_CURRENT_SOURCE_DIR}" source_dir_length)
  string(LENGTH "${CMAKE_CURRENT_BINARY_DIR}" binary_dir_length)
  if(binary_dir_length GREATER source_dir_length)
    list(REVERSE bases)
  endif()

  set(outputs "")
  foreach(source IN LISTS sources)
    cmake_path(GET source FILENAME relative)
    foreach(base IN LISTS bases)
      cmake_path(IS_PREFIX base "${source}" NORMALIZE under_base)
      if(under_base)
        cmake_path(RELATIVE_PATH source BASE_DIRECTORY "${base}" OUTPUT_VARIABLE relative)
        break()
      endif()
    endforeach()
    cmake_path(APPEND arg_OUTPUT_DIR "${relative}" OUTPUT_VARIABLE output)

    if(output IN_LIST outputs)
      message(FATAL_ERROR "scene_resolution_patch_shaders: two shaders of ${arg_TARGET} "
        "would both be patched to ${output}; give them different names or directories")
    endif()
    if(output IN_LIST sources)
      message(FATAL_ERROR "scene_resolution_patch_shaders: the patched form of ${source} "
        "would overwrite a shader; choose another OUTPUT_DIR")
    endif()
    list(APPEND outputs "${output}")

    # The patcher opens its output but never creates directories.
    cmake_path(GET output PARENT_PATH output_dir)
    file(MAKE_DIRECTORY "${output_dir}")

    # The patcher runs directly, with no wrapper: it leaves the output alone
    # when it refuses, and a failed write exits non-zero, so the step stays
    # out of date until the patcher succeeds.
    add_custom_command(
      OUTPUT "${output}"
      COMMAND ${tool_command} "${source}" "${output}"
      DEPENDS "${source}" ${tool_depends}
      COMMENT "Patching shader ${relative} for scene resolution"
      VERBATIM)
  endforeach()

  # HEADER_FILE_ONLY keeps generators that know HLSL from compiling them.
  if(outputs)
    set_source_files_properties(${outputs} PROPERTIES HEADER_FILE_ONLY ON)
  endif()

  if(NOT TARGET ${arg_TARGET})
    add_custom_target(${arg_TARGET} ALL DEPENDS ${outputs})
  else()
    get_target_property(target_dir ${arg_TARGET} SOURCE_DIR)
    get_target_property(imported ${arg_TARGET} IMPORTED)
    get_target_property(aliased ${arg_TARGET} ALIASED_TARGET)
    if(imported OR aliased)
      message(FATAL_ERROR "scene_resolution_patch_shaders: ${arg_TARGET} is an imported or "
        "alias target; name a target built by this project")
    endif()
    if(outputs AND target_dir STREQUAL CMAKE_CURRENT_SOURCE_DIR)
      target_sources(${arg_TARGET} PRIVATE ${outputs})
    elseif(outputs)
      # Custom commands reach only targets of their own directory, so a
      # target from elsewhere waits for a helper target made here.
      set(helper "${arg_TARGET}_scene_shaders")
      set(suffix 1)
      while(TARGET ${helper})
        math(EXPR suffix "${suffix} + 1")
        set(helper "${arg_TARGET}_scene_shaders_${suffix}")
      endwhile()
      add_custom_target(${helper} DEPENDS ${outputs})
      add_dependencies(${arg_TARGET} ${helper})
    endif()
  endif()
  set_property(TARGET ${arg_TARGET} APPEND PROPERTY SCENE_RESOLUTION_PATCHED_SHADERS ${outputs})

  if(arg_OUTPUT_VAR)
    set(${arg_OUTPUT_VAR} "${outputs}" PARENT_SCOPE)
  endif()
endfunction()

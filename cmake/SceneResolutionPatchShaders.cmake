# SPDX-License-Identifier: MIT

# scene_resolution_patch_shaders(): patches emitter-written HLSL shaders at
# build time with scene_shader_patch, one build step per shader, after one
# lint step per call.
#
#   scene_resolution_patch_shaders(TARGET <target> SHADERS [<file>...]
#                                  [OUTPUT_DIR <dir>] [OUTPUT_VAR <var>]
#                                  [LINT_WARNINGS_AS_ERRORS])
#
# Each shader gets one custom command that writes its patched form to
# OUTPUT_DIR (default ${CMAKE_CURRENT_BINARY_DIR}/scene_shaders/<target>),
# under its path relative to the current source directory, or relative to
# the current binary directory for shaders generated there, or under its file
# name alone for shaders elsewhere. A relative OUTPUT_DIR or shader path is
# taken relative to the current binary or source directory respectively.
# SHADERS may be empty (an empty list variable): the call then adds no step,
# and still creates <target> when there is none.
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
#
# Linting: each call lints its shaders with scene_shader_lint as part of the
# build, in one step that runs before the call's patch steps and again only
# when one of its shaders or the lint changes. Its warnings appear in the
# build log each time it runs, and a shader the patcher would refuse fails
# the build there, with the lint's file:line:column: diagnostics, before any
# patch step runs. LINT_WARNINGS_AS_ERRORS, or the option
# SCENE_RESOLUTION_LINT_WARNINGS_AS_ERRORS for every call, makes a warning
# fail the step as well. SCENE_RESOLUTION_LINT_SHADERS=OFF leaves the step
# out. <target>_lint_shaders runs the lint once over every shader given for
# <target>, whatever SCENE_RESOLUTION_LINT_SHADERS (its warnings fail it
# under SCENE_RESOLUTION_LINT_WARNINGS_AS_ERRORS alone); it is built only
# when asked for (`cmake --build <build> --target <target>_lint_shaders`).
# The lint is SCENE_RESOLUTION_SHADER_LINT_EXECUTABLE when set, else the
# scene_shader_lint beside SCENE_RESOLUTION_SHADER_PATCH_EXECUTABLE when that
# is set and has one, else SceneResolution::scene_shader_lint. With the lint
# step on and no lint to be found, configuring fails.
#
# Mistakes in the call are configure-time errors: a keyword without a value
# (SHADERS excepted), an imported or alias target as TARGET, a directory in
# SHADERS, a bare word in SHADERS that looks like a misspelt keyword
# (OUTPUTVAR, output_dir, DEPENDS) and names no file.

include_guard(GLOBAL)

set(SCENE_RESOLUTION_SHADER_PATCH_EXECUTABLE "" CACHE FILEPATH
  "scene_shader_patch that runs on the build machine, for cross builds; empty: SceneResolution::scene_shader_patch")
set(SCENE_RESOLUTION_SHADER_LINT_EXECUTABLE "" CACHE FILEPATH
  "scene_shader_lint that runs on the build machine, for cross builds; empty: beside the patcher, or SceneResolution::scene_shader_lint")
option(SCENE_RESOLUTION_LINT_SHADERS
  "Lint the shaders of scene_resolution_patch_shaders() as part of the build" ON)
option(SCENE_RESOLUTION_LINT_WARNINGS_AS_ERRORS
  "Fail the build on a warning of the shader lint, in every scene_resolution_patch_shaders() call" OFF)

# _scene_resolution_tool(<program> <variable> <command var> <depends var>
#                        <refusal var>)
# How to run <program> (scene_shader_patch or scene_shader_lint): the path in
# <variable> when set, else SceneResolution::<program>. When neither can run
# here, <refusal var> says why.
function(_scene_resolution_tool program variable command_var depends_var refusal_var)
  set(tool "SceneResolution::${program}")
  set(${refusal_var} "" PARENT_SCOPE)
  if(${variable})
    if(NOT IS_ABSOLUTE "${${variable}}")
      message(FATAL_ERROR "scene_resolution_patch_shaders: ${variable} "
        "must be an absolute path, not \"${${variable}}\"")
    endif()
    set(${command_var} "${${variable}}" PARENT_SCOPE)
    set(${depends_var} "${${variable}}" PARENT_SCOPE)
    return()
  endif()
  if(NOT TARGET ${tool})
    set(${refusal_var} "no target ${tool}; call find_package(SceneResolution CONFIG REQUIRED) or "
      "add_subdirectory() on the SceneResolution sources first, or set ${variable}" PARENT_SCOPE)
    return()
  endif()
  get_target_property(built_here ${tool} ALIASED_TARGET)
  if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
    set(${refusal_var} "this is a cross build, and ${tool} is built for the target system; set "
      "${variable} to a ${program} built for this machine" PARENT_SCOPE)
    return()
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

function(_scene_resolution_shader_patch_tool command_var depends_var)
  _scene_resolution_tool(scene_shader_patch SCENE_RESOLUTION_SHADER_PATCH_EXECUTABLE
    command depends refusal)
  if(refusal)
    message(FATAL_ERROR "scene_resolution_patch_shaders: ${refusal}")
  endif()
  set(${command_var} ${command} PARENT_SCOPE)
  set(${depends_var} ${depends} PARENT_SCOPE)
endfunction()

# The lint, found as the module's header says; <refusal var> says why there
# is none.
function(_scene_resolution_shader_lint_tool command_var depends_var refusal_var)
  set(lint "${SCENE_RESOLUTION_SHADER_LINT_EXECUTABLE}")
  if(NOT lint AND SCENE_RESOLUTION_SHADER_PATCH_EXECUTABLE)
    cmake_path(GET SCENE_RESOLUTION_SHADER_PATCH_EXECUTABLE PARENT_PATH tool_dir)
    cmake_path(GET SCENE_RESOLUTION_SHADER_PATCH_EXECUTABLE EXTENSION LAST_ONLY suffix)
    if(EXISTS "${tool_dir}/scene_shader_lint${suffix}")
      set(lint "${tool_dir}/scene_shader_lint${suffix}")
    endif()
  endif()
  set(SCENE_RESOLUTION_SHADER_LINT_EXECUTABLE "${lint}")
  _scene_resolution_tool(scene_shader_lint SCENE_RESOLUTION_SHADER_LINT_EXECUTABLE
    command depends refusal)
  set(${command_var} ${command} PARENT_SCOPE)
  set(${depends_var} ${depends} PARENT_SCOPE)
  set(${refusal_var} "${refusal}" PARENT_SCOPE)
endfunction()

# _scene_resolution_check_shader_argument(<argument> <absolute path>): a
# directory, or a bare word that looks like a misspelt keyword and names no
# file, is a mistake in the call.
function(_scene_resolution_check_shader_argument argument source)
  if(IS_DIRECTORY "${source}")
    message(FATAL_ERROR "scene_resolution_patch_shaders: SHADERS names the directory "
      "${argument}; name the shader files in it instead")
  endif()
  get_source_file_property(generated "${source}" GENERATED)
  if(EXISTS "${source}" OR generated)
    return()
  endif()
  # Upper case alone, like the keywords, or a keyword in another case or
  # with its underscores left out.
  set(keywords TARGET SHADERS OUTPUT_DIR OUTPUT_VAR LINT_WARNINGS_AS_ERRORS)
  string(TOUPPER "${argument}" squeezed)
  string(REPLACE "_" "" squeezed "${squeezed}")
  set(squeezed_keywords ${keywords})
  list(TRANSFORM squeezed_keywords REPLACE "_" "")
  if(argument MATCHES "^[A-Z][A-Z0-9_]*$" OR squeezed IN_LIST squeezed_keywords)
    list(JOIN keywords ", " keyword_list)
    message(FATAL_ERROR "scene_resolution_patch_shaders: \"${argument}\" in SHADERS looks like "
      "a misspelt keyword (the keywords are ${keyword_list}) and names no file")
  endif()
endfunction()

# _scene_resolution_unique_target(<var> <name>): <name>, or <name>_<n> for
# the smallest n from 2 on that names no target yet.
function(_scene_resolution_unique_target var name)
  set(unique "${name}")
  set(suffix 1)
  while(TARGET ${unique})
    math(EXPR suffix "${suffix} + 1")
    set(unique "${name}_${suffix}")
  endwhile()
  set(${var} "${unique}" PARENT_SCOPE)
endfunction()

# _scene_resolution_lint_shaders(<target> <owner> <sources> <fatal warnings>):
# the lint of one call's shaders. <target>_lint_shaders, made on the first
# call for <target>, lints every shader given for it in one process; each
# call adds its shaders, and a target that brings them up to date first,
# since some may be generated. With SCENE_RESOLUTION_LINT_SHADERS, a step
# over this call's shaders also runs before the patch steps of <owner>, and
# fails on a warning too when <fatal warnings> is true.
function(_scene_resolution_lint_shaders target owner sources fatal_warnings)
  _scene_resolution_shader_lint_tool(lint_command lint_depends lint_refusal)
  set(lint_dir "${CMAKE_CURRENT_BINARY_DIR}/scene_shaders_lint")
  string(MAKE_C_IDENTIFIER "${target}" list_name)
  set_property(TARGET ${target} APPEND PROPERTY SCENE_RESOLUTION_LINTED_SHADERS ${sources})

  get_property(lint_target TARGET ${target} PROPERTY SCENE_RESOLUTION_LINT_TARGET)
  if(NOT lint_target)
    set(lint_target "${target}_lint_shaders")
    if(TARGET ${lint_target})
      message(FATAL_ERROR "scene_resolution_patch_shaders: a target ${lint_target} exists "
        "already; the function defines it to lint the shaders of ${target}")
    endif()
    set(list_file "${lint_dir}/${list_name}.txt")
    file(GENERATE OUTPUT "${list_file}" CONTENT
      "$<JOIN:$<TARGET_PROPERTY:${target},SCENE_RESOLUTION_LINTED_SHADERS>,\n>\n")
    set(on_demand_options "")
    if(SCENE_RESOLUTION_LINT_WARNINGS_AS_ERRORS)
      set(on_demand_options --warnings-as-errors)
    endif()
    if(lint_refusal)
      add_custom_target(${lint_target}
        COMMAND "${CMAKE_COMMAND}" -E echo "scene_resolution_patch_shaders: ${lint_refusal}"
        COMMAND "${CMAKE_COMMAND}" -E false
        VERBATIM)
    else()
      add_custom_target(${lint_target}
        COMMAND ${lint_command} ${on_demand_options} "@${list_file}"
        COMMENT "Linting the scene-resolution shaders of ${target}"
        VERBATIM)
    endif()
    set_property(TARGET ${target} PROPERTY SCENE_RESOLUTION_LINT_TARGET "${lint_target}")
  endif()
  if(sources)
    _scene_resolution_unique_target(inputs "${lint_target}_inputs")
    add_custom_target(${inputs} DEPENDS ${sources})
    add_dependencies(${lint_target} ${inputs})
  endif()

  if(NOT SCENE_RESOLUTION_LINT_SHADERS OR NOT sources)
    return()
  endif()
  if(lint_refusal)
    message(FATAL_ERROR "scene_resolution_patch_shaders: SCENE_RESOLUTION_LINT_SHADERS is on, "
      "but there is no lint to run: ${lint_refusal}; or configure with "
      "-DSCENE_RESOLUTION_LINT_SHADERS=OFF to patch without linting")
  endif()
  set(options "")
  if(fatal_warnings)
    set(options --warnings-as-errors)
  endif()
  # One step per call: its list and stamp are numbered by the call. The lint
  # runs directly, so its diagnostics reach the build log as it prints them,
  # and a failed lint leaves the stamp out of date.
  _scene_resolution_unique_target(step_target "${target}_lint_shaders_step")
  string(MAKE_C_IDENTIFIER "${step_target}" step_name)
  list(JOIN sources "\n" listed)
  set(step_list "${lint_dir}/${step_name}.txt")
  set(stamp "${lint_dir}/${step_name}.stamp")
  file(GENERATE OUTPUT "${step_list}" CONTENT "${listed}\n")
  list(LENGTH sources count)
  add_custom_command(
    OUTPUT "${stamp}"
    COMMAND ${lint_command} ${options} "@${step_list}"
    COMMAND "${CMAKE_COMMAND}" -E touch "${stamp}"
    DEPENDS ${sources} "${step_list}" ${lint_depends}
    COMMENT "Linting ${count} scene-resolution shaders of ${target}"
    VERBATIM)
  # A dependency between targets orders the steps without making the patch
  # steps out of date whenever the lint runs again.
  add_custom_target(${step_target} DEPENDS "${stamp}")
  add_dependencies(${owner} ${step_target})
endfunction()

function(scene_resolution_patch_shaders)
  cmake_parse_arguments(PARSE_ARGV 0 arg "LINT_WARNINGS_AS_ERRORS" "TARGET;OUTPUT_DIR;OUTPUT_VAR"
    "SHADERS")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "scene_resolution_patch_shaders: unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  foreach(keyword IN ITEMS TARGET OUTPUT_DIR OUTPUT_VAR)
    if(keyword IN_LIST arg_KEYWORDS_MISSING_VALUES)
      message(FATAL_ERROR "scene_resolution_patch_shaders: ${keyword} is given without a value")
    endif()
  endforeach()
  if(NOT arg_TARGET)
    message(FATAL_ERROR "scene_resolution_patch_shaders: TARGET <name> is required")
  endif()
  # SHADERS with nothing after it is a list variable that is empty here.
  if(NOT DEFINED arg_SHADERS AND NOT "SHADERS" IN_LIST arg_KEYWORDS_MISSING_VALUES)
    message(FATAL_ERROR "scene_resolution_patch_shaders: SHADERS <file>... is required")
  endif()
  # Checked before anything is added to the target, so that the call's own
  # message comes first and alone.
  if(TARGET ${arg_TARGET})
    get_target_property(imported ${arg_TARGET} IMPORTED)
    get_target_property(aliased ${arg_TARGET} ALIASED_TARGET)
    if(imported OR aliased)
      message(FATAL_ERROR "scene_resolution_patch_shaders: ${arg_TARGET} is an imported or "
        "alias target; name a target built by this project")
    endif()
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
    _scene_resolution_check_shader_argument("${shader}" "${source}")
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

  # The target that holds the patch steps.
  set(owner "${arg_TARGET}")
  if(NOT TARGET ${arg_TARGET})
    add_custom_target(${arg_TARGET} ALL DEPENDS ${outputs})
  else()
    get_target_property(target_dir ${arg_TARGET} SOURCE_DIR)
    if(outputs AND target_dir STREQUAL CMAKE_CURRENT_SOURCE_DIR)
      target_sources(${arg_TARGET} PRIVATE ${outputs})
    elseif(outputs)
      # Custom commands reach only targets of their own directory, so a
      # target from elsewhere waits for a helper target made here.
      _scene_resolution_unique_target(helper "${arg_TARGET}_scene_shaders")
      add_custom_target(${helper} DEPENDS ${outputs})
      add_dependencies(${arg_TARGET} ${helper})
      set(owner "${helper}")
    endif()
  endif()
  set_property(TARGET ${arg_TARGET} APPEND PROPERTY SCENE_RESOLUTION_PATCHED_SHADERS ${outputs})
  set(fatal_warnings OFF)
  if(arg_LINT_WARNINGS_AS_ERRORS OR SCENE_RESOLUTION_LINT_WARNINGS_AS_ERRORS)
    set(fatal_warnings ON)
  endif()
  _scene_resolution_lint_shaders("${arg_TARGET}" "${owner}" "${sources}" ${fatal_warnings})

  if(arg_OUTPUT_VAR)
    set(${arg_OUTPUT_VAR} "${outputs}" PARENT_SCOPE)
  endif()
endfunction()

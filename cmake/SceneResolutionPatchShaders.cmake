# SPDX-License-Identifier: MIT

# scene_resolution_patch_shaders(TARGET <target> SHADERS [<file>...]
#                                [INCLUDES [<file>...]] [OUTPUT_DIR <dir>]
#                                [OUTPUT_VAR <var>] [LINT_WARNINGS_AS_ERRORS])
# lints and patches emitter-written HLSL shaders at build time with
# scene_shader_lint and scene_shader_patch, and copies the headers they
# include beside them. docs/cmake.md describes the keywords, the targets, the
# options and the configure errors.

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

# The lint: SCENE_RESOLUTION_SHADER_LINT_EXECUTABLE when set, else the
# scene_shader_lint beside SCENE_RESOLUTION_SHADER_PATCH_EXECUTABLE when that
# is set and has one, else SceneResolution::scene_shader_lint; <refusal var>
# says why there is none.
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

# _scene_resolution_parse_call(<prefix>): the checks of what
# cmake_parse_arguments(<prefix> ...) made of the call, in the caller's
# scope: no unknown argument, a value for each one-value keyword, TARGET and
# SHADERS given (SHADERS may expand to nothing, INCLUDES too). Sets
# <prefix>_OUTPUT_DIR to the absolute output directory.
function(_scene_resolution_parse_call prefix)
  if(${prefix}_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "scene_resolution_patch_shaders: unknown arguments: ${${prefix}_UNPARSED_ARGUMENTS}")
  endif()
  foreach(keyword IN ITEMS TARGET OUTPUT_DIR OUTPUT_VAR)
    if(keyword IN_LIST ${prefix}_KEYWORDS_MISSING_VALUES)
      message(FATAL_ERROR "scene_resolution_patch_shaders: ${keyword} is given without a value")
    endif()
  endforeach()
  if(NOT ${prefix}_TARGET)
    message(FATAL_ERROR "scene_resolution_patch_shaders: TARGET <name> is required")
  endif()
  # SHADERS with nothing after it is a list variable that is empty here.
  if(NOT DEFINED ${prefix}_SHADERS AND NOT "SHADERS" IN_LIST ${prefix}_KEYWORDS_MISSING_VALUES)
    message(FATAL_ERROR "scene_resolution_patch_shaders: SHADERS <file>... is required")
  endif()
  # Checked before anything is added to the target, so that the call's own
  # message comes first and alone.
  if(TARGET ${${prefix}_TARGET})
    get_target_property(imported ${${prefix}_TARGET} IMPORTED)
    get_target_property(aliased ${${prefix}_TARGET} ALIASED_TARGET)
    if(imported OR aliased)
      message(FATAL_ERROR "scene_resolution_patch_shaders: ${${prefix}_TARGET} is an imported or "
        "alias target; name a target built by this project")
    endif()
  endif()
  set(output_dir "${${prefix}_OUTPUT_DIR}")
  if(NOT output_dir)
    set(output_dir "scene_shaders/${${prefix}_TARGET}")
  endif()
  cmake_path(ABSOLUTE_PATH output_dir BASE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}" NORMALIZE)
  set(${prefix}_OUTPUT_DIR "${output_dir}" PARENT_SCOPE)
endfunction()

# _scene_resolution_check_file_argument(<keyword> <argument> <absolute path>):
# a directory, or a bare word that looks like a misspelt keyword and names no
# file, is a mistake in the call.
function(_scene_resolution_check_file_argument keyword argument source)
  if(IS_DIRECTORY "${source}")
    set(kind shader)
    if(keyword STREQUAL "INCLUDES")
      set(kind header)
    endif()
    message(FATAL_ERROR "scene_resolution_patch_shaders: ${keyword} names the directory "
      "${argument}; name the ${kind} files in it instead")
  endif()
  get_source_file_property(generated "${source}" GENERATED)
  if(EXISTS "${source}" OR generated)
    return()
  endif()
  # Upper case alone, like the keywords, or a keyword in another case or
  # with its underscores left out.
  set(keywords TARGET SHADERS INCLUDES OUTPUT_DIR OUTPUT_VAR LINT_WARNINGS_AS_ERRORS)
  string(TOUPPER "${argument}" squeezed)
  string(REPLACE "_" "" squeezed "${squeezed}")
  set(squeezed_keywords ${keywords})
  list(TRANSFORM squeezed_keywords REPLACE "_" "")
  if(argument MATCHES "^[A-Z][A-Z0-9_]*$" OR squeezed IN_LIST squeezed_keywords)
    list(JOIN keywords ", " keyword_list)
    message(FATAL_ERROR "scene_resolution_patch_shaders: \"${argument}\" in ${keyword} looks like "
      "a misspelt keyword (the keywords are ${keyword_list}) and names no file")
  endif()
endfunction()

# _scene_resolution_check_files(<shaders var> <headers var> <shaders>
#                               <headers>): the absolute paths of the call's
# shaders and headers, each named once, after the checks of
# _scene_resolution_check_file_argument(). A header lies in the current
# source directory.
function(_scene_resolution_check_files shaders_var headers_var shaders headers)
  set(sources "")
  foreach(shader IN LISTS shaders)
    cmake_path(ABSOLUTE_PATH shader BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE
      OUTPUT_VARIABLE source)
    _scene_resolution_check_file_argument(SHADERS "${shader}" "${source}")
    list(APPEND sources "${source}")
  endforeach()
  list(REMOVE_DUPLICATES sources)
  set(included "")
  foreach(header IN LISTS headers)
    cmake_path(ABSOLUTE_PATH header BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE
      OUTPUT_VARIABLE source)
    _scene_resolution_check_file_argument(INCLUDES "${header}" "${source}")
    cmake_path(IS_PREFIX CMAKE_CURRENT_SOURCE_DIR "${source}" NORMALIZE inside)
    if(NOT inside)
      message(FATAL_ERROR "scene_resolution_patch_shaders: INCLUDES names ${header}, outside "
        "the source directory ${CMAKE_CURRENT_SOURCE_DIR}; a header is copied under its path "
        "relative to that directory, so it must lie inside it")
    endif()
    list(APPEND included "${source}")
  endforeach()
  list(REMOVE_DUPLICATES included)
  set(${shaders_var} "${sources}" PARENT_SCOPE)
  set(${headers_var} "${included}" PARENT_SCOPE)
endfunction()

# _scene_resolution_map_paths(<outputs var> <relatives var> <copies var>
#                             <target> <output dir> <shaders> <headers>):
# where each shader's patched form and each header's copy go, below
# <output dir>: a shader under its path relative to the current source
# directory, or to the current binary directory for one generated there, or
# under its file name alone; a header under its path relative to the current
# source directory. <relatives var> holds the shaders' relative paths. Two
# files written to one place, or one written over a shader or a header, are
# mistakes in the call.
function(_scene_resolution_map_paths outputs_var relatives_var copies_var target output_dir
         sources headers)
  # The deeper of the two directories wins, so that a shader generated in a
  # build tree inside the source tree keeps its path below the build tree.
  set(bases "${CMAKE_CURRENT_SOURCE_DIR}" "${CMAKE_CURRENT_BINARY_DIR}")
  string(LENGTH "${CMAKE_CURRENT_SOURCE_DIR}" source_dir_length)
  string(LENGTH "${CMAKE_CURRENT_BINARY_DIR}" binary_dir_length)
  if(binary_dir_length GREATER source_dir_length)
    list(REVERSE bases)
  endif()

  set(outputs "")
  set(relatives "")
  foreach(source IN LISTS sources)
    cmake_path(GET source FILENAME relative)
    foreach(base IN LISTS bases)
      cmake_path(IS_PREFIX base "${source}" NORMALIZE under_base)
      if(under_base)
        cmake_path(RELATIVE_PATH source BASE_DIRECTORY "${base}" OUTPUT_VARIABLE relative)
        break()
      endif()
    endforeach()
    cmake_path(APPEND output_dir "${relative}" OUTPUT_VARIABLE output)
    if(output IN_LIST outputs)
      message(FATAL_ERROR "scene_resolution_patch_shaders: two shaders of ${target} "
        "would both be patched to ${output}; give them different names or directories")
    endif()
    if(output IN_LIST sources)
      message(FATAL_ERROR "scene_resolution_patch_shaders: the patched form of ${source} "
        "would overwrite a shader; choose another OUTPUT_DIR")
    endif()
    list(APPEND outputs "${output}")
    list(APPEND relatives "${relative}")
  endforeach()

  set(copies "")
  foreach(header IN LISTS headers)
    cmake_path(RELATIVE_PATH header BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}"
      OUTPUT_VARIABLE relative)
    cmake_path(APPEND output_dir "${relative}" OUTPUT_VARIABLE copy)
    if(copy IN_LIST outputs)
      message(FATAL_ERROR "scene_resolution_patch_shaders: the header ${header} and a shader "
        "of ${target} would both be written to ${copy}; give them different names or directories")
    endif()
    if(copy IN_LIST headers OR copy IN_LIST sources)
      message(FATAL_ERROR "scene_resolution_patch_shaders: the copy of ${header} "
        "would overwrite a header or a shader; choose another OUTPUT_DIR")
    endif()
    list(APPEND copies "${copy}")
  endforeach()
  set(${outputs_var} "${outputs}" PARENT_SCOPE)
  set(${relatives_var} "${relatives}" PARENT_SCOPE)
  set(${copies_var} "${copies}" PARENT_SCOPE)
endfunction()

# _scene_resolution_add_steps(<tool command> <tool depends> <sources>
#                             <relatives> <outputs> <headers> <copies>):
# one build step per header that copies it again whenever it changes, and
# one per shader that patches it. Every patch step depends on the call's
# copies, so they exist before anything reads a patched shader, and a
# changed header makes the shaders that may include it out of date. Calls
# of one directory that give the same header share its copy: CMake keeps the
# first step for an output.
function(_scene_resolution_add_steps tool_command tool_depends sources relatives outputs
         headers copies)
  # The patcher opens its output but never creates directories.
  foreach(file IN LISTS outputs copies)
    cmake_path(GET file PARENT_PATH file_dir)
    file(MAKE_DIRECTORY "${file_dir}")
  endforeach()
  foreach(header copy IN ZIP_LISTS headers copies)
    cmake_path(RELATIVE_PATH header BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}"
      OUTPUT_VARIABLE relative)
    add_custom_command(
      OUTPUT "${copy}"
      COMMAND "${CMAKE_COMMAND}" -E copy "${header}" "${copy}"
      DEPENDS "${header}"
      COMMENT "Copying header ${relative} beside the patched shaders"
      VERBATIM)
  endforeach()
  # The patcher runs directly, with no wrapper: it leaves the output alone
  # when it refuses, and a failed write exits non-zero, so the step stays
  # out of date until the patcher succeeds.
  foreach(source relative output IN ZIP_LISTS sources relatives outputs)
    add_custom_command(
      OUTPUT "${output}"
      COMMAND ${tool_command} "${source}" "${output}"
      DEPENDS "${source}" ${tool_depends} ${copies}
      COMMENT "Patching shader ${relative} for scene resolution"
      VERBATIM)
  endforeach()
  # HEADER_FILE_ONLY keeps generators that know HLSL from compiling them.
  if(outputs OR copies)
    set_source_files_properties(${outputs} ${copies} PROPERTIES HEADER_FILE_ONLY ON)
  endif()
endfunction()

# _scene_resolution_wire_target(<owner var> <target> <files>): <target>
# builds <files>, the call's patched shaders and copied headers: as its
# sources when it is a target of this directory, through a helper target
# made here when it is one of another directory (custom commands reach only
# targets of their own directory), or as a custom target made here and built
# by default. <owner var> is the target that holds the steps.
function(_scene_resolution_wire_target owner_var target files)
  set(owner "${target}")
  if(NOT TARGET ${target})
    add_custom_target(${target} ALL DEPENDS ${files})
  else()
    get_target_property(target_dir ${target} SOURCE_DIR)
    if(files AND target_dir STREQUAL CMAKE_CURRENT_SOURCE_DIR)
      target_sources(${target} PRIVATE ${files})
    elseif(files)
      _scene_resolution_unique_target(helper "${target}_scene_shaders")
      add_custom_target(${helper} DEPENDS ${files})
      add_dependencies(${target} ${helper})
      set(owner "${helper}")
    endif()
  endif()
  set(${owner_var} "${owner}" PARENT_SCOPE)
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
    "SHADERS;INCLUDES")
  _scene_resolution_parse_call(arg)
  _scene_resolution_shader_patch_tool(tool_command tool_depends)
  _scene_resolution_check_files(sources headers "${arg_SHADERS}" "${arg_INCLUDES}")
  _scene_resolution_map_paths(outputs relatives copies "${arg_TARGET}" "${arg_OUTPUT_DIR}"
    "${sources}" "${headers}")
  _scene_resolution_add_steps("${tool_command}" "${tool_depends}" "${sources}" "${relatives}"
    "${outputs}" "${headers}" "${copies}")
  set(files ${outputs} ${copies})
  _scene_resolution_wire_target(owner "${arg_TARGET}" "${files}")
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

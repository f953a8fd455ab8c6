# SPDX-License-Identifier: MIT

# scene_resolution_patch_shaders(TARGET <target> SHADERS [<file>...]
#                                [INCLUDES [<file>...]] [OUTPUT_DIR <dir>]
#                                [OUTPUT_VAR <var>] [LINT_WARNINGS_AS_ERRORS]
#                                [LINT_OPTIONS [<option>...]])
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
set(SCENE_RESOLUTION_LINT_OPTIONS "" CACHE STRING
  "Options of scene_shader_lint (-W<name>, -Wno-<name>, -Werror=<name>) for every scene_resolution_patch_shaders() call and <target>_lint_shaders")
# The lint's diagnostics in the form the build's tools read: Visual Studio
# and MSBuild take the msvc form into their error list.
set(_scene_resolution_lint_format gnu)
if(CMAKE_GENERATOR MATCHES "^Visual Studio" OR MSVC
   OR CMAKE_CXX_COMPILER_FRONTEND_VARIANT STREQUAL "MSVC"
   OR CMAKE_C_COMPILER_FRONTEND_VARIANT STREQUAL "MSVC")
  set(_scene_resolution_lint_format msvc)
endif()
set(SCENE_RESOLUTION_LINT_FORMAT "${_scene_resolution_lint_format}" CACHE STRING
  "The form of the shader lint's diagnostics in the build: gnu, msvc or sarif")
set_property(CACHE SCENE_RESOLUTION_LINT_FORMAT PROPERTY STRINGS gnu msvc sarif)
unset(_scene_resolution_lint_format)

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
    # CMake makes a relative path given by -D absolute before this sees it,
    # so a path that names no file is refused here rather than by the build.
    if(NOT EXISTS "${${variable}}" OR IS_DIRECTORY "${${variable}}")
      message(FATAL_ERROR "scene_resolution_patch_shaders: ${variable} is "
        "\"${${variable}}\", which names no file; set it to the absolute path of a ${program} "
        "built for this machine")
    endif()
    set(${command_var} "${${variable}}" PARENT_SCOPE)
    set(${depends_var} "${${variable}}" PARENT_SCOPE)
    return()
  endif()
  if(NOT TARGET ${tool})
    set(${refusal_var} "no target ${tool}; call find_package(SceneResolution CONFIG REQUIRED) or \
add_subdirectory() on the SceneResolution sources first, or set ${variable}" PARENT_SCOPE)
    return()
  endif()
  get_target_property(built_here ${tool} ALIASED_TARGET)
  if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
    set(${refusal_var} "this is a cross build, and ${tool} is built for the target system; set \
${variable} to a ${program} built for this machine" PARENT_SCOPE)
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

function(_scene_resolution_keywords var)
  set(${var} TARGET SHADERS INCLUDES OUTPUT_DIR OUTPUT_VAR LINT_WARNINGS_AS_ERRORS LINT_OPTIONS
    PARENT_SCOPE)
endfunction()

# _scene_resolution_keyword_like(<var> <arguments>): whether any of
# <arguments> looks like a keyword: upper case alone, like the keywords, or
# a keyword in another case or with its underscores left out.
function(_scene_resolution_keyword_like var arguments)
  _scene_resolution_keywords(keywords)
  list(TRANSFORM keywords REPLACE "_" "")
  list(JOIN keywords "|" keywords)
  set(capitals "${arguments}")
  list(FILTER capitals INCLUDE REGEX "^[A-Z][A-Z0-9_]*$")
  set(squeezed "${arguments}")
  list(TRANSFORM squeezed TOUPPER)
  list(TRANSFORM squeezed REPLACE "_" "")
  list(FILTER squeezed INCLUDE REGEX "^(${keywords})$")
  if(capitals OR squeezed)
    set(${var} TRUE PARENT_SCOPE)
  else()
    set(${var} FALSE PARENT_SCOPE)
  endif()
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
  _scene_resolution_keyword_like(keyword_like "${argument}")
  if(keyword_like)
    _scene_resolution_keywords(keywords)
    list(JOIN keywords ", " keyword_list)
    message(FATAL_ERROR "scene_resolution_patch_shaders: \"${argument}\" in ${keyword} looks like "
      "a misspelt keyword (the keywords are ${keyword_list}) and names no file")
  endif()
endfunction()

# Configure time stays linear in the number of shaders. A CMake list grown
# by list(APPEND) is copied whole on every append, and each command run per
# shader costs about as much as CMake's own work for its build step. So a
# call's paths are computed by list(TRANSFORM) over the whole list where
# the result is sure to be what cmake_path() gives, else one at a time and
# gathered in a global property, which appends in place; and the duplicate
# and overwrite checks are one sort of the call's paths, with a lookup table
# only when that sort finds a path twice.

# _scene_resolution_gather(<name> <var>): <var> receives what was appended
# to the global property <name>, which is then cleared.
macro(_scene_resolution_gather name var)
  get_property(${var} GLOBAL PROPERTY ${name})
  set_property(GLOBAL PROPERTY ${name})
endmacro()

# _scene_resolution_absolute_paths(<var> <paths>): each of <paths> made
# absolute against the current source directory and normalised, as
# cmake_path(ABSOLUTE_PATH ... NORMALIZE) makes it. On a POSIX host a path
# with no empty, "." or ".." component and no trailing slash is normal
# already, so when all are, they are done in one step.
function(_scene_resolution_absolute_paths var paths)
  if(NOT CMAKE_HOST_WIN32)
    set(unusual "${paths}")
    list(FILTER unusual INCLUDE REGEX "^$|(^|/)\\.\\.?(/|$)|//|/$")
    if(NOT unusual)
      cmake_path(APPEND CMAKE_CURRENT_SOURCE_DIR "" OUTPUT_VARIABLE prefix)
      list(TRANSFORM paths PREPEND "${prefix}" REGEX "^[^/]")
      set(${var} "${paths}" PARENT_SCOPE)
      return()
    endif()
  endif()
  set_property(GLOBAL PROPERTY _SCENE_RESOLUTION_PATHS)
  foreach(path IN LISTS paths)
    cmake_path(ABSOLUTE_PATH path BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE
      OUTPUT_VARIABLE absolute)
    set_property(GLOBAL APPEND PROPERTY _SCENE_RESOLUTION_PATHS "${absolute}")
  endforeach()
  _scene_resolution_gather(_SCENE_RESOLUTION_PATHS absolute)
  set(${var} "${absolute}" PARENT_SCOPE)
endfunction()

# _scene_resolution_check_files(<shaders var> <headers var> <shaders>
#                               <headers>): the absolute paths of the call's
# shaders and headers, each named once, after the checks of
# _scene_resolution_check_file_argument(). A header lies in the current
# source directory.
function(_scene_resolution_check_files shaders_var headers_var shaders headers)
  _scene_resolution_absolute_paths(sources "${shaders}")
  # An existing file passes every check, and so does one that names no file
  # when no argument looks like a keyword.
  _scene_resolution_keyword_like(keyword_like "${shaders}")
  if(keyword_like)
    foreach(shader source IN ZIP_LISTS shaders sources)
      if(IS_DIRECTORY "${source}" OR NOT EXISTS "${source}")
        _scene_resolution_check_file_argument(SHADERS "${shader}" "${source}")
      endif()
    endforeach()
  else()
    foreach(source IN LISTS sources)
      if(IS_DIRECTORY "${source}")
        list(FIND sources "${source}" at)
        list(GET shaders ${at} shader)
        _scene_resolution_check_file_argument(SHADERS "${shader}" "${source}")
      endif()
    endforeach()
  endif()
  list(REMOVE_DUPLICATES sources)
  _scene_resolution_absolute_paths(included "${headers}")
  foreach(header source IN ZIP_LISTS headers included)
    _scene_resolution_check_file_argument(INCLUDES "${header}" "${source}")
    cmake_path(IS_PREFIX CMAKE_CURRENT_SOURCE_DIR "${source}" NORMALIZE inside)
    if(NOT inside)
      message(FATAL_ERROR "scene_resolution_patch_shaders: INCLUDES names ${header}, outside "
        "the source directory ${CMAKE_CURRENT_SOURCE_DIR}; a header is copied under its path "
        "relative to that directory, so it must lie inside it")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES included)
  set(${shaders_var} "${sources}" PARENT_SCOPE)
  set(${headers_var} "${included}" PARENT_SCOPE)
endfunction()

# _scene_resolution_relative_paths(<var> <sources>): the path each of
# <sources> (absolute and normal) takes below the output directory: relative
# to the first of two directories it lies below, else its file name alone.
# The deeper of the current source and binary directories comes first, so
# that a shader generated in a build tree inside the source tree keeps its
# path below the build tree. On a POSIX host a normal absolute path lies
# below a directory exactly when it begins with the directory and a slash,
# so all are done in one step.
function(_scene_resolution_relative_paths var sources)
  set(bases "${CMAKE_CURRENT_SOURCE_DIR}" "${CMAKE_CURRENT_BINARY_DIR}")
  string(LENGTH "${CMAKE_CURRENT_SOURCE_DIR}" source_dir_length)
  string(LENGTH "${CMAKE_CURRENT_BINARY_DIR}" binary_dir_length)
  if(binary_dir_length GREATER source_dir_length)
    list(REVERSE bases)
  endif()
  if(NOT CMAKE_HOST_WIN32)
    # What a step leaves relative begins with no slash, so a later step
    # leaves it alone.
    set(relatives "${sources}")
    foreach(base IN LISTS bases)
      cmake_path(APPEND base "" OUTPUT_VARIABLE prefix)
      string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" prefix "${prefix}")
      list(TRANSFORM relatives REPLACE "^${prefix}" "")
    endforeach()
    list(TRANSFORM relatives REPLACE "^/.*/|^/" "")
    set(${var} "${relatives}" PARENT_SCOPE)
    return()
  endif()
  set_property(GLOBAL PROPERTY _SCENE_RESOLUTION_RELATIVES)
  foreach(source IN LISTS sources)
    cmake_path(GET source FILENAME relative)
    foreach(base IN LISTS bases)
      cmake_path(IS_PREFIX base "${source}" NORMALIZE under_base)
      if(under_base)
        cmake_path(RELATIVE_PATH source BASE_DIRECTORY "${base}" OUTPUT_VARIABLE relative)
        break()
      endif()
    endforeach()
    set_property(GLOBAL APPEND PROPERTY _SCENE_RESOLUTION_RELATIVES "${relative}")
  endforeach()
  _scene_resolution_gather(_SCENE_RESOLUTION_RELATIVES relatives)
  set(${var} "${relatives}" PARENT_SCOPE)
endfunction()

# _scene_resolution_map_paths(<outputs var> <relatives var> <copies var>
#                             <target> <output dir> <shaders> <headers>):
# where each shader's patched form and each header's copy go, below
# <output dir>: a shader under its path from
# _scene_resolution_relative_paths(), a header under its path relative to
# the current source directory. <relatives var> holds the shaders' relative
# paths. Two files written to one place, or one written over a shader or a
# header, are mistakes in the call.
function(_scene_resolution_map_paths outputs_var relatives_var copies_var target output_dir
         sources headers)
  cmake_path(APPEND output_dir "" OUTPUT_VARIABLE prefix)
  _scene_resolution_relative_paths(relatives "${sources}")
  set(outputs "${relatives}")
  list(TRANSFORM outputs PREPEND "${prefix}")
  set_property(GLOBAL PROPERTY _SCENE_RESOLUTION_COPIES)
  foreach(header IN LISTS headers)
    cmake_path(RELATIVE_PATH header BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}"
      OUTPUT_VARIABLE relative)
    set_property(GLOBAL APPEND PROPERTY _SCENE_RESOLUTION_COPIES "${prefix}${relative}")
  endforeach()
  _scene_resolution_gather(_SCENE_RESOLUTION_COPIES copies)

  # Each of the four lists names a file once, so a call without a mistake
  # names no path twice among them all.
  set(paths ${sources} ${outputs} ${headers} ${copies})
  list(LENGTH paths count)
  list(REMOVE_DUPLICATES paths)
  list(LENGTH paths distinct)
  if(NOT count EQUAL distinct)
    _scene_resolution_check_overlaps("${target}" "${sources}" "${outputs}" "${headers}"
      "${copies}")
  endif()
  set(${outputs_var} "${outputs}" PARENT_SCOPE)
  set(${relatives_var} "${relatives}" PARENT_SCOPE)
  set(${copies_var} "${copies}" PARENT_SCOPE)
endfunction()

# _scene_resolution_check_overlaps(<target> <sources> <outputs> <headers>
#                                  <copies>): the first of the mistakes of
# _scene_resolution_map_paths(), in the call's order: shaders first, each
# against the shaders before it and then all shaders; then headers. A
# variable per path is the lookup table.
function(_scene_resolution_check_overlaps target sources outputs headers copies)
  foreach(source IN LISTS sources)
    set("_scene_resolution_source ${source}" ON)
  endforeach()
  foreach(source output IN ZIP_LISTS sources outputs)
    if(DEFINED "_scene_resolution_output ${output}")
      message(FATAL_ERROR "scene_resolution_patch_shaders: two shaders of ${target} "
        "would both be patched to ${output}; give them different names or directories")
    endif()
    if(DEFINED "_scene_resolution_source ${output}")
      message(FATAL_ERROR "scene_resolution_patch_shaders: the patched form of ${source} "
        "would overwrite a shader; choose another OUTPUT_DIR")
    endif()
    set("_scene_resolution_output ${output}" ON)
  endforeach()
  foreach(header IN LISTS headers)
    set("_scene_resolution_header ${header}" ON)
  endforeach()
  foreach(header copy IN ZIP_LISTS headers copies)
    if(DEFINED "_scene_resolution_output ${copy}")
      message(FATAL_ERROR "scene_resolution_patch_shaders: the header ${header} and a shader "
        "of ${target} would both be written to ${copy}; give them different names or directories")
    endif()
    if(DEFINED "_scene_resolution_header ${copy}" OR DEFINED "_scene_resolution_source ${copy}")
      message(FATAL_ERROR "scene_resolution_patch_shaders: the copy of ${header} "
        "would overwrite a header or a shader; choose another OUTPUT_DIR")
    endif()
  endforeach()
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
  # The patcher opens its output but never creates directories; Ninja makes
  # those of a step's outputs itself, other build tools do not.
  if(NOT CMAKE_GENERATOR MATCHES "Ninja")
    set(directories ${outputs} ${copies})
    list(TRANSFORM directories REPLACE "/[^/]*$" "/")
    list(REMOVE_DUPLICATES directories)
    if(directories)
      file(MAKE_DIRECTORY ${directories})
    endif()
  endif()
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
      # HEADER_FILE_ONLY keeps generators that know HLSL from compiling them;
      # a custom target compiles nothing.
      set_source_files_properties(${files} PROPERTIES HEADER_FILE_ONLY ON)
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

# _scene_resolution_lint_options(<var> <what> <options>): the options every
# lint of this configure takes, --format= and SCENE_RESOLUTION_LINT_OPTIONS,
# followed by <options>, which <what> gave. Each must be an option: a word
# that is not would be linted as a file, and "--" would make the list file
# one.
function(_scene_resolution_lint_options var what options)
  if(NOT SCENE_RESOLUTION_LINT_FORMAT MATCHES "^(gnu|msvc|sarif)$")
    message(FATAL_ERROR "scene_resolution_patch_shaders: SCENE_RESOLUTION_LINT_FORMAT is "
      "\"${SCENE_RESOLUTION_LINT_FORMAT}\"; it is gnu, msvc or sarif")
  endif()
  foreach(list_var IN ITEMS SCENE_RESOLUTION_LINT_OPTIONS options)
    set(given "${what}")
    if(list_var STREQUAL "SCENE_RESOLUTION_LINT_OPTIONS")
      set(given SCENE_RESOLUTION_LINT_OPTIONS)
    endif()
    foreach(option IN LISTS ${list_var})
      if(NOT option MATCHES "^-." OR option STREQUAL "--")
        message(FATAL_ERROR "scene_resolution_patch_shaders: ${given} holds \"${option}\", "
          "which is no option of scene_shader_lint; give options such as -Wno-<name> there, "
          "and shaders to SHADERS")
      endif()
    endforeach()
  endforeach()
  set(${var} "--format=${SCENE_RESOLUTION_LINT_FORMAT}" ${SCENE_RESOLUTION_LINT_OPTIONS} ${options}
    PARENT_SCOPE)
endfunction()

# _scene_resolution_lint_shaders(<target> <owner> <sources> <headers>
#                                <fatal warnings> <options>):
# the lint of one call's shaders, told of <headers>, the headers the call
# copies, and given <options>, the call's LINT_OPTIONS. <target>_lint_shaders, made on the first
# call for <target>, lints every shader given for it in one process, after
# bringing them up to date, since some may be generated: the first call's
# shaders as its own dependencies, a later call's through a target of its
# own. With SCENE_RESOLUTION_LINT_SHADERS, a step
# over this call's shaders also runs before the patch steps of <owner>, and
# fails on a warning too when <fatal warnings> is true. <target>_lint_shaders
# takes the options of every call alone, and is told of the headers every
# call for <target> copies.
function(_scene_resolution_lint_shaders target owner sources headers fatal_warnings
         call_options)
  _scene_resolution_shader_lint_tool(lint_command lint_depends lint_refusal)
  set(lint_dir "${CMAKE_CURRENT_BINARY_DIR}/scene_shaders_lint")
  string(MAKE_C_IDENTIFIER "${target}" list_name)
  set_property(TARGET ${target} APPEND PROPERTY SCENE_RESOLUTION_LINTED_SHADERS ${sources})
  set_property(TARGET ${target} APPEND PROPERTY SCENE_RESOLUTION_COPIED_HEADERS ${headers})
  _scene_resolution_lint_options(step_options LINT_OPTIONS "${call_options}")

  get_property(lint_target TARGET ${target} PROPERTY SCENE_RESOLUTION_LINT_TARGET)
  set(later_call TRUE)
  if(NOT lint_target)
    set(later_call FALSE)
    set(lint_target "${target}_lint_shaders")
    if(TARGET ${lint_target})
      message(FATAL_ERROR "scene_resolution_patch_shaders: a target ${lint_target} exists "
        "already; the function defines it to lint the shaders of ${target}")
    endif()
    set(list_file "${lint_dir}/${list_name}.txt")
    file(GENERATE OUTPUT "${list_file}" CONTENT
      "$<JOIN:$<TARGET_PROPERTY:${target},SCENE_RESOLUTION_LINTED_SHADERS>,\n>\n")
    _scene_resolution_lint_options(on_demand_options LINT_OPTIONS "")
    if(SCENE_RESOLUTION_LINT_WARNINGS_AS_ERRORS)
      list(APPEND on_demand_options --warnings-as-errors)
    endif()
    # The headers of the calls to come too: the property is read when the
    # build files are written.
    set(copied "$<TARGET_PROPERTY:${target},SCENE_RESOLUTION_COPIED_HEADERS>")
    list(APPEND on_demand_options
      "$<$<BOOL:${copied}>:--copied-header=$<JOIN:${copied},$<SEMICOLON>--copied-header=>>")
    if(lint_refusal)
      add_custom_target(${lint_target}
        COMMAND "${CMAKE_COMMAND}" -E echo "scene_resolution_patch_shaders: ${lint_refusal}"
        COMMAND "${CMAKE_COMMAND}" -E false
        DEPENDS ${sources}
        VERBATIM)
    else()
      add_custom_target(${lint_target}
        COMMAND ${lint_command} ${on_demand_options} "@${list_file}"
        DEPENDS ${sources}
        COMMENT "Linting the scene-resolution shaders of ${target}"
        COMMAND_EXPAND_LISTS
        VERBATIM)
    endif()
    set_property(TARGET ${target} PROPERTY SCENE_RESOLUTION_LINT_TARGET "${lint_target}")
  endif()
  # The first call's shaders are the target's own dependencies; a target
  # per later call brings its shaders up to date.
  if(sources AND later_call)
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
  set(options ${step_options})
  if(fatal_warnings)
    list(APPEND options --warnings-as-errors)
  endif()
  foreach(header IN LISTS headers)
    list(APPEND options "--copied-header=${header}")
  endforeach()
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
    "SHADERS;INCLUDES;LINT_OPTIONS")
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
  _scene_resolution_lint_shaders("${arg_TARGET}" "${owner}" "${sources}" "${headers}"
    ${fatal_warnings} "${arg_LINT_OPTIONS}")
  if(arg_OUTPUT_VAR)
    set(${arg_OUTPUT_VAR} "${outputs}" PARENT_SCOPE)
  endif()
endfunction()

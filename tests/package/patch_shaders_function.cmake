# SPDX-License-Identifier: MIT

# scene_resolution_patch_shaders() on its own, in small projects that
# include the module directly and name this build's patcher through
# SCENE_RESOLUTION_SHADER_PATCH_EXECUTABLE: where outputs go, what the
# targets build, and what a wrong call is told.
#
# Inputs: those of package_test_common.cmake, SOURCE_DIR, TOOL, WORK_DIR.
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/package_test_common.cmake")

file(REMOVE_RECURSE "${WORK_DIR}")
set(module "${SOURCE_DIR}/cmake/SceneResolutionPatchShaders.cmake")
set(shader_text "")
file(READ "${CONSUMER_SOURCE}/shaders/blit.hlsl" shader_text)

# write_project(<dir> <body>): a project that has the function and the
# shaders shaders/a.hlsl and shaders/deep/b.hlsl.
function(write_project dir body)
  file(WRITE "${dir}/shaders/a.hlsl" "${shader_text}")
  file(WRITE "${dir}/shaders/deep/b.hlsl" "${shader_text}")
  file(WRITE "${dir}/CMakeLists.txt"
    "cmake_minimum_required(VERSION 3.25)\n"
    "project(PatchShadersCase LANGUAGES NONE)\n"
    "include(\"${module}\")\n"
    "${body}")
endfunction()

function(configure_project var dir)
  set(command "${CMAKE_COMMAND}" -S "${dir}" -B "${dir}/build" -G "${GENERATOR}"
    "-DSCENE_RESOLUTION_SHADER_PATCH_EXECUTABLE=${TOOL}" ${ARGN})
  if(MAKE_PROGRAM)
    list(APPEND command "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}")
  endif()
  run_program(HOST MERGED COMMAND ${command})
  set(${var}_rc "${PROGRAM_STATUS}" PARENT_SCOPE)
  set(${var}_out "${PROGRAM_OUTPUT}" PARENT_SCOPE)
endfunction()

# expect_configure_refusal(<what> <result var> <message>): configuring failed
# with one error, the function's own, that said <message>; CMake rewraps
# messages, so whitespace is not compared.
function(expect_configure_refusal what var message)
  string(REGEX REPLACE "[ \t\n]+" " " said "${${var}_out}")
  string(FIND "${said}" "${message}" at)
  string(REGEX MATCHALL "CMake Error" errors "${${var}_out}")
  list(LENGTH errors error_count)
  if(${var}_rc EQUAL 0 OR at EQUAL -1 OR NOT error_count EQUAL 1
     OR NOT said MATCHES "CMake Error at [^:]*:[0-9]+ \\(message\\): scene_resolution_patch_shaders: ")
    message(FATAL_ERROR "${what}: configuring exited with ${${var}_rc}; expected a failure "
      "with the one error of scene_resolution_patch_shaders saying \"${message}\":\n${${var}_out}")
  endif()
endfunction()

function(expect_file_list file want)
  file(READ "${file}" got)
  if(NOT got STREQUAL want)
    message(FATAL_ERROR "${file} holds\n${got}\nexpected\n${want}")
  endif()
endfunction()

# Output paths: below the source directory, below the binary directory for a
# generated shader, by file name for one from elsewhere; a relative
# OUTPUT_DIR is below the binary directory; a shader named twice is patched
# once. Without a target of that name
# the function makes one that the default build builds.
set(dir "${WORK_DIR}/layout")
file(WRITE "${WORK_DIR}/elsewhere/c.hlsl" "${shader_text}")
file(WRITE "${WORK_DIR}/elsewhere/again/c.hlsl" "${shader_text}")
write_project("${dir}" "
add_custom_command(OUTPUT generated/g.hlsl
  COMMAND \"\${CMAKE_COMMAND}\" -E copy \"\${CMAKE_CURRENT_SOURCE_DIR}/shaders/a.hlsl\" generated/g.hlsl
  DEPENDS shaders/a.hlsl VERBATIM)
scene_resolution_patch_shaders(TARGET shader_set
  SHADERS shaders/a.hlsl \"\${CMAKE_CURRENT_SOURCE_DIR}/shaders/deep/b.hlsl\"
    \"\${CMAKE_CURRENT_BINARY_DIR}/generated/g.hlsl\" \"${WORK_DIR}/elsewhere/c.hlsl\"
    shaders/a.hlsl
  OUTPUT_DIR patched
  OUTPUT_VAR outputs)
get_target_property(property shader_set SCENE_RESOLUTION_PATCHED_SHADERS)
string(REPLACE \"\${CMAKE_CURRENT_BINARY_DIR}/\" \"\" outputs \"\${outputs}\")
string(REPLACE \"\${CMAKE_CURRENT_BINARY_DIR}/\" \"\" property \"\${property}\")
file(WRITE \"\${CMAKE_CURRENT_BINARY_DIR}/outputs.txt\" \"\${outputs}\\n\${property}\\n\")
")
configure_project(layout "${dir}")
if(NOT layout_rc EQUAL 0)
  message(FATAL_ERROR "configuring ${dir} failed:\n${layout_out}")
endif()
set(want "patched/shaders/a.hlsl;patched/shaders/deep/b.hlsl;patched/generated/g.hlsl;patched/c.hlsl")
expect_file_list("${dir}/build/outputs.txt" "${want}\n${want}\n")
expect_build(layout "${dir}/build")
foreach(output IN LISTS want)
  file(READ "${dir}/build/${output}" patched_bytes HEX)
  file(READ "${dir}/build/patched/shaders/a.hlsl" first_bytes HEX)
  if(NOT patched_bytes STREQUAL first_bytes OR patched_bytes STREQUAL "")
    message(FATAL_ERROR "${dir}/build/${output} is not the patched shader")
  endif()
endforeach()

# An existing target, in the same directory or another one, patches the
# shaders when it is built, and the default build leaves them alone.
set(dir "${WORK_DIR}/existing_targets")
file(WRITE "${dir}/renderer/CMakeLists.txt"
  "add_custom_target(renderer COMMAND \"\${CMAKE_COMMAND}\" -E true)\n")
write_project("${dir}" "
add_subdirectory(renderer)
add_custom_target(tools COMMAND \"\${CMAKE_COMMAND}\" -E true)
scene_resolution_patch_shaders(TARGET renderer SHADERS shaders/a.hlsl)
scene_resolution_patch_shaders(TARGET renderer SHADERS shaders/deep/b.hlsl OUTPUT_DIR second)
scene_resolution_patch_shaders(TARGET tools SHADERS shaders/a.hlsl OUTPUT_DIR for_tools)
")
configure_project(existing "${dir}")
if(NOT existing_rc EQUAL 0)
  message(FATAL_ERROR "configuring ${dir} failed:\n${existing_out}")
endif()
set(build "${dir}/build")
set(renderer_outputs scene_shaders/renderer/shaders/a.hlsl second/shaders/deep/b.hlsl)
expect_build(default "${build}")
foreach(output IN LISTS renderer_outputs ITEMS for_tools/shaders/a.hlsl)
  if(EXISTS "${build}/${output}")
    message(FATAL_ERROR "the default build patched ${output}, which no default target needs")
  endif()
endforeach()
expect_success("building renderer" "${CMAKE_COMMAND}" --build "${build}" --target renderer)
foreach(output IN LISTS renderer_outputs)
  if(NOT EXISTS "${build}/${output}")
    message(FATAL_ERROR "building renderer did not patch ${output}:\n${PROGRAM_OUTPUT}")
  endif()
endforeach()
expect_success("building tools" "${CMAKE_COMMAND}" --build "${build}" --target tools)
if(NOT EXISTS "${build}/for_tools/shaders/a.hlsl")
  message(FATAL_ERROR "building tools did not patch for_tools/shaders/a.hlsl:\n${PROGRAM_OUTPUT}")
endif()

# Wrong calls fail at configure time and say what is wrong.
set(refusals
  "missing_target|scene_resolution_patch_shaders(SHADERS shaders/a.hlsl)|TARGET <name> is required"
  "missing_shaders|scene_resolution_patch_shaders(TARGET t)|SHADERS <file>... is required"
  "unknown_argument|scene_resolution_patch_shaders(TARGET t OUTPUT out SHADERS shaders/a.hlsl)|unknown arguments: OUTPUT"
  "same_output|scene_resolution_patch_shaders(TARGET t SHADERS ${WORK_DIR}/elsewhere/c.hlsl ${WORK_DIR}/elsewhere/again/c.hlsl)|would both be patched to"
  "overwrites_shader|scene_resolution_patch_shaders(TARGET t SHADERS shaders/a.hlsl OUTPUT_DIR \${CMAKE_CURRENT_SOURCE_DIR})|would overwrite a shader"
  "alias_target|add_library(real INTERFACE)\nadd_library(Alias::real ALIAS real)\nscene_resolution_patch_shaders(TARGET Alias::real SHADERS shaders/a.hlsl)|is an imported or alias target"
  "relative_patcher|set(SCENE_RESOLUTION_SHADER_PATCH_EXECUTABLE bin/scene_shader_patch)\nscene_resolution_patch_shaders(TARGET t SHADERS shaders/a.hlsl)|must be an absolute path"
  "relative_lint|set(SCENE_RESOLUTION_SHADER_LINT_EXECUTABLE bin/scene_shader_lint)\nscene_resolution_patch_shaders(TARGET t SHADERS shaders/a.hlsl)|SCENE_RESOLUTION_SHADER_LINT_EXECUTABLE must be an absolute path"
  "directory|scene_resolution_patch_shaders(TARGET t SHADERS shaders/a.hlsl shaders/deep)|SHADERS names the directory shaders/deep"
  "output_var_without_value|scene_resolution_patch_shaders(TARGET t SHADERS shaders/a.hlsl OUTPUT_VAR)|OUTPUT_VAR is given without a value"
  "output_dir_without_value|scene_resolution_patch_shaders(TARGET t OUTPUT_DIR SHADERS shaders/a.hlsl)|OUTPUT_DIR is given without a value"
  "target_without_value|scene_resolution_patch_shaders(TARGET SHADERS shaders/a.hlsl)|TARGET is given without a value"
  "imported_library|add_library(prebuilt STATIC IMPORTED)\nscene_resolution_patch_shaders(TARGET prebuilt SHADERS shaders/a.hlsl)|prebuilt is an imported or alias target"
  "imported_program|add_executable(tool IMPORTED GLOBAL)\nscene_resolution_patch_shaders(TARGET tool SHADERS shaders/a.hlsl)|tool is an imported or alias target"
  "alias_of_program|add_executable(real_tool IMPORTED)\nadd_executable(Tool::real ALIAS real_tool)\nscene_resolution_patch_shaders(TARGET Tool::real SHADERS shaders/a.hlsl)|Tool::real is an imported or alias target"
  "misspelt_keyword|scene_resolution_patch_shaders(TARGET t SHADERS shaders/a.hlsl OUTPUTVAR x)|\"OUTPUTVAR\" in SHADERS looks like a misspelt keyword (the keywords are TARGET, SHADERS, INCLUDES, OUTPUT_DIR, OUTPUT_VAR, LINT_WARNINGS_AS_ERRORS, LINT_OPTIONS) and names no file"
  "keyword_after_last_shader|scene_resolution_patch_shaders(TARGET t SHADERS shaders/a.hlsl shaders/deep/b.hlsl DEPENDS)|\"DEPENDS\" in SHADERS looks like a misspelt keyword"
  "keyword_in_lower_case|scene_resolution_patch_shaders(TARGET t SHADERS shaders/a.hlsl output_dir x)|\"output_dir\" in SHADERS looks like a misspelt keyword"
  "lint_target_taken|add_custom_target(t_lint_shaders)\nscene_resolution_patch_shaders(TARGET t SHADERS shaders/a.hlsl)|a target t_lint_shaders exists already"
  "header_directory|scene_resolution_patch_shaders(TARGET t SHADERS shaders/a.hlsl INCLUDES shaders/deep)|INCLUDES names the directory shaders/deep<semicolon> name the header files in it instead"
  "keyword_after_last_header|scene_resolution_patch_shaders(TARGET t SHADERS shaders/a.hlsl INCLUDES shaders/deep/b.hlsl OUTPUTVAR x)|\"OUTPUTVAR\" in INCLUDES looks like a misspelt keyword (the keywords are TARGET, SHADERS, INCLUDES, OUTPUT_DIR, OUTPUT_VAR, LINT_WARNINGS_AS_ERRORS, LINT_OPTIONS) and names no file"
  "includes_in_lower_case|scene_resolution_patch_shaders(TARGET t SHADERS shaders/a.hlsl includes shaders/deep/b.hlsl)|\"includes\" in SHADERS looks like a misspelt keyword"
  "header_is_shader|scene_resolution_patch_shaders(TARGET t SHADERS shaders/a.hlsl INCLUDES shaders/a.hlsl)|the header ${WORK_DIR}/header_is_shader/shaders/a.hlsl and a shader of t would both be written to ${WORK_DIR}/header_is_shader/build/scene_shaders/t/shaders/a.hlsl<semicolon> give them different names or directories"
  "copy_overwrites_header|scene_resolution_patch_shaders(TARGET t SHADERS ${WORK_DIR}/elsewhere/c.hlsl INCLUDES shaders/deep/b.hlsl OUTPUT_DIR \${CMAKE_CURRENT_SOURCE_DIR})|the copy of ${WORK_DIR}/copy_overwrites_header/shaders/deep/b.hlsl would overwrite a header or a shader<semicolon> choose another OUTPUT_DIR"
  "copy_overwrites_shader|file(WRITE \${CMAKE_CURRENT_SOURCE_DIR}/gen/inc/a.hlsl \"\")\nfile(WRITE \${CMAKE_CURRENT_SOURCE_DIR}/inc/a.hlsl \"\")\nscene_resolution_patch_shaders(TARGET t SHADERS gen/inc/a.hlsl INCLUDES inc/a.hlsl OUTPUT_DIR \${CMAKE_CURRENT_SOURCE_DIR}/gen)|the copy of ${WORK_DIR}/copy_overwrites_shader/inc/a.hlsl would overwrite a header or a shader<semicolon> choose another OUTPUT_DIR"
  "lint_option_not_option|scene_resolution_patch_shaders(TARGET t SHADERS shaders/a.hlsl LINT_OPTIONS -Wno-quoted-include shaders/deep/b.hlsl)|LINT_OPTIONS holds \"shaders/deep/b.hlsl\", which is no option of scene_shader_lint<semicolon> give options such as -Wno-<name> there, and shaders to SHADERS"
  "lint_option_end_of_options|scene_resolution_patch_shaders(TARGET t SHADERS shaders/a.hlsl LINT_OPTIONS --)|LINT_OPTIONS holds \"--\", which is no option of scene_shader_lint"
  "header_outside|scene_resolution_patch_shaders(TARGET t SHADERS shaders/a.hlsl INCLUDES ${WORK_DIR}/elsewhere/c.hlsl)|INCLUDES names ${WORK_DIR}/elsewhere/c.hlsl, outside the source directory ${WORK_DIR}/header_outside<semicolon> a header is copied under its path relative to that directory, so it must lie inside it"
  "header_above|scene_resolution_patch_shaders(TARGET t SHADERS shaders/a.hlsl INCLUDES ../elsewhere/c.hlsl)|INCLUDES names ../elsewhere/c.hlsl, outside the source directory ${WORK_DIR}/header_above<semicolon> a header is copied under its path relative to that directory, so it must lie inside it")
foreach(row IN LISTS refusals)
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 name)
  list(GET row 1 body)
  list(GET row 2 message)
  # "<semicolon>" in a row stands for a semicolon of the message.
  string(REPLACE "<semicolon>" ";" message "${message}")
  set(dir "${WORK_DIR}/${name}")
  write_project("${dir}" "${body}\n")
  configure_project(refused "${dir}")
  expect_configure_refusal("${name}" refused "${message}")
endforeach()

# The patcher and the lint as the configure command gives them: a path that
# names no file is refused at configure time, in whatever form -D took it
# (untyped, CMake makes a relative path absolute against the working
# directory first); and without a patcher to run at all, the message says
# what to do, in one sentence.
set(call "scene_resolution_patch_shaders(TARGET t SHADERS shaders/a.hlsl)")
set(names_no_file "which names no file<semicolon> set it to the absolute path of a")
set(tool_options
  "relative_patcher_untyped|${call}|-DSCENE_RESOLUTION_SHADER_PATCH_EXECUTABLE=rel/scene_shader_patch|/rel/scene_shader_patch\", ${names_no_file} scene_shader_patch built for this machine"
  "relative_patcher_typed|${call}|-DSCENE_RESOLUTION_SHADER_PATCH_EXECUTABLE:FILEPATH=rel/scene_shader_patch|SCENE_RESOLUTION_SHADER_PATCH_EXECUTABLE must be an absolute path, not \"rel/scene_shader_patch\""
  "absent_patcher|${call}|-DSCENE_RESOLUTION_SHADER_PATCH_EXECUTABLE=${WORK_DIR}/absent/scene_shader_patch|SCENE_RESOLUTION_SHADER_PATCH_EXECUTABLE is \"${WORK_DIR}/absent/scene_shader_patch\", ${names_no_file} scene_shader_patch built for this machine"
  "directory_patcher|${call}|-DSCENE_RESOLUTION_SHADER_PATCH_EXECUTABLE=${WORK_DIR}|SCENE_RESOLUTION_SHADER_PATCH_EXECUTABLE is \"${WORK_DIR}\", ${names_no_file}"
  "relative_lint_untyped|${call}|-DSCENE_RESOLUTION_SHADER_LINT_EXECUTABLE=rel/scene_shader_lint -DSCENE_RESOLUTION_LINT_SHADERS=OFF|/rel/scene_shader_lint\", ${names_no_file} scene_shader_lint built for this machine"
  "absent_lint|${call}|-DSCENE_RESOLUTION_SHADER_LINT_EXECUTABLE=${WORK_DIR}/absent/scene_shader_lint|SCENE_RESOLUTION_SHADER_LINT_EXECUTABLE is \"${WORK_DIR}/absent/scene_shader_lint\", ${names_no_file} scene_shader_lint built for this machine"
  "no_patcher|${call}|-DSCENE_RESOLUTION_SHADER_PATCH_EXECUTABLE=|no target SceneResolution::scene_shader_patch<semicolon> call find_package(SceneResolution CONFIG REQUIRED) or add_subdirectory() on the SceneResolution sources first, or set SCENE_RESOLUTION_SHADER_PATCH_EXECUTABLE"
  "lint_format_unknown|${call}|-DSCENE_RESOLUTION_LINT_FORMAT=xml|SCENE_RESOLUTION_LINT_FORMAT is \"xml\"<semicolon> it is gnu, msvc or sarif"
  "lint_options_not_option|${call}|-DSCENE_RESOLUTION_LINT_OPTIONS=quoted-include|SCENE_RESOLUTION_LINT_OPTIONS holds \"quoted-include\", which is no option of scene_shader_lint"
  "cross_build_no_patcher|add_executable(SceneResolution::scene_shader_patch IMPORTED)\n${call}|-DSCENE_RESOLUTION_SHADER_PATCH_EXECUTABLE= -DCMAKE_SYSTEM_NAME=Windows|this is a cross build, and SceneResolution::scene_shader_patch is built for the target system<semicolon> set SCENE_RESOLUTION_SHADER_PATCH_EXECUTABLE to a scene_shader_patch built for this machine")
foreach(row IN LISTS tool_options)
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 name)
  list(GET row 1 body)
  list(GET row 2 options)
  list(GET row 3 message)
  string(REPLACE "<semicolon>" ";" message "${message}")
  separate_arguments(options UNIX_COMMAND "${options}")
  set(dir "${WORK_DIR}/${name}")
  write_project("${dir}" "${body}\n")
  configure_project(refused "${dir}" ${options})
  expect_configure_refusal("${name}" refused "${message}")
  if(refused_out MATCHES " ;|; ;")
    message(FATAL_ERROR "${name}: a stray semicolon in the message:\n${refused_out}")
  endif()
endforeach()

# SHADERS from a list variable that is empty: the call configures, makes its
# target and adds no step; OUTPUT_VAR and the property hold nothing.
set(dir "${WORK_DIR}/no_shaders")
write_project("${dir}" "
set(no_shaders \"\")
set(outputs stale)
scene_resolution_patch_shaders(TARGET t SHADERS \${no_shaders} OUTPUT_VAR outputs)
get_target_property(property t SCENE_RESOLUTION_PATCHED_SHADERS)
if(NOT property)
  set(property \"\")
endif()
file(WRITE \"\${CMAKE_CURRENT_BINARY_DIR}/outputs.txt\" \"[\${outputs}] [\${property}]\\n\")
")
configure_project(no_shaders "${dir}")
if(NOT no_shaders_rc EQUAL 0)
  message(FATAL_ERROR "a call with an empty SHADERS list was refused:\n${no_shaders_out}")
endif()
expect_file_list("${dir}/build/outputs.txt" "[] []\n")
expect_build(no_shaders "${dir}/build")
if(no_shaders_out MATCHES "Patching|Linting")
  message(FATAL_ERROR "a call without shaders patched or linted something:\n${no_shaders_out}")
endif()

# INCLUDES from a list variable that is empty: the shader is patched, and
# nothing is copied.
set(dir "${WORK_DIR}/no_headers")
write_project("${dir}" "
set(no_headers \"\")
scene_resolution_patch_shaders(TARGET t SHADERS shaders/a.hlsl INCLUDES \${no_headers})
")
configure_project(no_headers "${dir}")
if(NOT no_headers_rc EQUAL 0)
  message(FATAL_ERROR "a call with an empty INCLUDES list was refused:\n${no_headers_out}")
endif()
expect_build(no_headers "${dir}/build")
if(NOT EXISTS "${dir}/build/scene_shaders/t/shaders/a.hlsl" OR no_headers_out MATCHES "Copying")
  message(FATAL_ERROR "a call with an empty INCLUDES list did not patch alone:\n${no_headers_out}")
endif()

# A word in capitals that names a file is a shader, not a misspelt keyword.
set(dir "${WORK_DIR}/capital_shader")
file(WRITE "${dir}/SHADER" "${shader_text}")
write_project("${dir}" "scene_resolution_patch_shaders(TARGET t SHADERS SHADER shaders/a.hlsl)\n")
configure_project(capital "${dir}")
if(NOT capital_rc EQUAL 0)
  message(FATAL_ERROR "a shader file named SHADER was refused:\n${capital_out}")
endif()
expect_build(capital "${dir}/build")

# The lint. One shader the patcher refuses, one it takes with a warning, one
# generated at build time, and another call's shader; the lint is found
# beside the patcher.
file(READ "${SOURCE_DIR}/tests/shader_lint/fixtures/helper_tab.hlsl" refused_text)
file(READ "${SOURCE_DIR}/tests/shader_lint/expected/helper_tab.out" refused_diagnostics)
file(READ "${SOURCE_DIR}/tests/shader_lint/fixtures/byte_order_mark.hlsl" warned_text)
file(READ "${SOURCE_DIR}/tests/shader_lint/expected/byte_order_mark.out" warned_diagnostics)
set(lint_project "
file(WRITE \"\${CMAKE_CURRENT_SOURCE_DIR}/shaders/refused.hlsl\" [==[${refused_text}]==])
add_custom_command(OUTPUT generated/g.hlsl
  COMMAND \"\${CMAKE_COMMAND}\" -E copy \"\${CMAKE_CURRENT_SOURCE_DIR}/shaders/a.hlsl\" generated/g.hlsl
  DEPENDS \"\${CMAKE_CURRENT_SOURCE_DIR}/shaders/a.hlsl\" VERBATIM)
scene_resolution_patch_shaders(TARGET t SHADERS shaders/a.hlsl shaders/refused.hlsl
  shaders/warned.hlsl \"\${CMAKE_CURRENT_BINARY_DIR}/generated/g.hlsl\")
scene_resolution_patch_shaders(TARGET t SHADERS shaders/deep/b.hlsl OUTPUT_DIR second)
")
# The diagnostics name the shaders by absolute path.
string(REPLACE "helper_tab.hlsl:" "${WORK_DIR}/lint_on_demand/shaders/refused.hlsl:"
  on_demand_diagnostics "${refused_diagnostics}")
string(REPLACE "byte_order_mark.hlsl:" "${WORK_DIR}/lint_on_demand/shaders/warned.hlsl:"
  on_demand_warning "${warned_diagnostics}")

# expect_in_log(<what> <log> <text>)
function(expect_in_log what log text)
  string(FIND "${log}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${what}: the build log lacks\n${text}\nit holds:\n${log}")
  endif()
endfunction()

# With SCENE_RESOLUTION_LINT_SHADERS=OFF the build fails on the patcher's one
# line; the lint target then tells where and why.
set(dir "${WORK_DIR}/lint_on_demand")
write_project("${dir}" "${lint_project}")
file(WRITE "${dir}/shaders/warned.hlsl" "${warned_text}")
configure_project(on_demand "${dir}" -DSCENE_RESOLUTION_LINT_SHADERS=OFF)
if(NOT on_demand_rc EQUAL 0)
  message(FATAL_ERROR "configuring ${dir} failed:\n${on_demand_out}")
endif()
build_consumer(refused "${dir}/build")
if(refused_rc EQUAL 0)
  message(FATAL_ERROR "a refused shader did not fail the build:\n${refused_out}")
endif()
expect_in_log("building" "${refused_out}"
  "Scene-resolution sampling helper is not the audited emitter contract")
if(refused_out MATCHES "Linting")
  message(FATAL_ERROR "the lint ran as part of the build although turned off:\n${refused_out}")
endif()
run_program(HOST MERGED COMMAND "${CMAKE_COMMAND}" --build "${dir}/build" --target t_lint_shaders)
set(lint_rc "${PROGRAM_STATUS}")
set(lint_out "${PROGRAM_OUTPUT}")
if(lint_rc EQUAL 0)
  message(FATAL_ERROR "t_lint_shaders succeeded on a refused shader:\n${lint_out}")
endif()
expect_in_log("t_lint_shaders" "${lint_out}" "${on_demand_diagnostics}${on_demand_warning}")
if(NOT lint_out MATCHES "Linting the scene-resolution shaders of t")
  message(FATAL_ERROR "t_lint_shaders does not say what it does:\n${lint_out}")
endif()
if(NOT EXISTS "${dir}/build/generated/g.hlsl")
  message(FATAL_ERROR "t_lint_shaders did not generate the shader it lints")
endif()

# By default the lint runs before the patch steps, so the refused shader
# fails the build with its diagnostics and is never patched, not even on the
# next build; the shader put right, the build succeeds with the warning in
# its log; an edited shader is linted again and patched alone.
set(dir "${WORK_DIR}/lint_in_build")
write_project("${dir}" "${lint_project}")
file(WRITE "${dir}/shaders/warned.hlsl" "${warned_text}")
string(REPLACE "${WORK_DIR}/lint_on_demand/" "${WORK_DIR}/lint_in_build/"
  in_build_diagnostics "${on_demand_diagnostics}")
string(REPLACE "${WORK_DIR}/lint_on_demand/" "${WORK_DIR}/lint_in_build/"
  in_build_warning "${on_demand_warning}")
configure_project(in_build "${dir}")
if(NOT in_build_rc EQUAL 0)
  message(FATAL_ERROR "configuring ${dir} failed:\n${in_build_out}")
endif()
foreach(attempt IN ITEMS first second)
  build_consumer(refused "${dir}/build")
  if(refused_rc EQUAL 0)
    message(FATAL_ERROR "the ${attempt} build with a refused shader succeeded:\n${refused_out}")
  endif()
  expect_in_log("the ${attempt} build with the lint" "${refused_out}" "${in_build_diagnostics}")
  if(refused_out MATCHES "Patching shader shaders/refused.hlsl"
     OR EXISTS "${dir}/build/scene_shaders/t/shaders/refused.hlsl")
    message(FATAL_ERROR "the refused shader was patched before the lint failed:\n${refused_out}")
  endif()
endforeach()
file(WRITE "${dir}/shaders/refused.hlsl" "${shader_text}")
expect_build(fixed "${dir}/build")
expect_in_log("building with the lint" "${fixed_out}" "${in_build_warning}")
if(GENERATOR MATCHES "Ninja")
  expect_no_work("${dir}/build")
  file(TOUCH "${dir}/shaders/a.hlsl")
  expect_build(touched "${dir}/build")
  expect_steps("${touched_out}" "Linting 4 scene-resolution shaders of t"
    "Patching shader shaders/a.hlsl for scene resolution" "Generating generated/g.hlsl"
    "Patching shader generated/g.hlsl for scene resolution")
  expect_no_work("${dir}/build")
endif()

# A warning made fatal, by the call's LINT_WARNINGS_AS_ERRORS or for every
# call by SCENE_RESOLUTION_LINT_WARNINGS_AS_ERRORS: the build fails with the
# warning in its log, and the call's shaders are not patched.
set(fatal_cases
  "keyword|LINT_WARNINGS_AS_ERRORS|"
  "option||-DSCENE_RESOLUTION_LINT_WARNINGS_AS_ERRORS=ON")
foreach(case IN LISTS fatal_cases)
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 name)
  list(GET case 1 keyword)
  list(GET case 2 option)
  set(dir "${WORK_DIR}/lint_fatal_${name}")
  write_project("${dir}" "
scene_resolution_patch_shaders(TARGET t SHADERS shaders/a.hlsl shaders/warned.hlsl ${keyword})
scene_resolution_patch_shaders(TARGET other SHADERS shaders/deep/b.hlsl)
")
  file(WRITE "${dir}/shaders/warned.hlsl" "${warned_text}")
  string(REPLACE "byte_order_mark.hlsl:" "${dir}/shaders/warned.hlsl:" fatal_warning
    "${warned_diagnostics}")
  configure_project(fatal "${dir}" ${option})
  if(NOT fatal_rc EQUAL 0)
    message(FATAL_ERROR "configuring ${dir} failed:\n${fatal_out}")
  endif()
  build_consumer(fatal "${dir}/build")
  if(fatal_rc EQUAL 0)
    message(FATAL_ERROR "${name}: a lint warning made fatal did not fail the build:\n${fatal_out}")
  endif()
  expect_in_log("${name}: building with fatal warnings" "${fatal_out}" "${fatal_warning}")
  foreach(output IN ITEMS shaders/a.hlsl shaders/warned.hlsl)
    if(EXISTS "${dir}/build/scene_shaders/t/${output}")
      message(FATAL_ERROR "${name}: ${output} was patched although the lint failed:\n${fatal_out}")
    endif()
  endforeach()
  # Without the warning the same build succeeds.
  file(WRITE "${dir}/shaders/warned.hlsl" "${shader_text}")
  expect_build(fatal_fixed "${dir}/build")
  if(NOT EXISTS "${dir}/build/scene_shaders/t/shaders/warned.hlsl")
    message(FATAL_ERROR "${name}: the shader put right was not patched:\n${fatal_fixed_out}")
  endif()
endforeach()
# The keyword is the call's own: the same warning in a call without it is
# shown and the build succeeds.
set(dir "${WORK_DIR}/lint_warning_shown")
write_project("${dir}" "
scene_resolution_patch_shaders(TARGET t SHADERS shaders/a.hlsl LINT_WARNINGS_AS_ERRORS)
scene_resolution_patch_shaders(TARGET other SHADERS shaders/warned.hlsl)
")
file(WRITE "${dir}/shaders/warned.hlsl" "${warned_text}")
string(REPLACE "byte_order_mark.hlsl:" "${dir}/shaders/warned.hlsl:" shown_warning
  "${warned_diagnostics}")
configure_project(shown "${dir}")
if(NOT shown_rc EQUAL 0)
  message(FATAL_ERROR "configuring ${dir} failed:\n${shown_out}")
endif()
expect_build(shown "${dir}/build")
expect_in_log("a warning in a call without LINT_WARNINGS_AS_ERRORS" "${shown_out}" "${shown_warning}")

# <target>_lint_shaders follows SCENE_RESOLUTION_LINT_WARNINGS_AS_ERRORS
# alone: a call's LINT_WARNINGS_AS_ERRORS, with the lint step turned off,
# leaves a warning a warning there; the option makes it fail.
set(dir "${WORK_DIR}/lint_on_demand_keyword")
write_project("${dir}" "
scene_resolution_patch_shaders(TARGET t SHADERS shaders/a.hlsl shaders/warned.hlsl LINT_WARNINGS_AS_ERRORS)
")
file(WRITE "${dir}/shaders/warned.hlsl" "${warned_text}")
string(REPLACE "byte_order_mark.hlsl:" "${dir}/shaders/warned.hlsl:" on_demand_keyword_warning
  "${warned_diagnostics}")
configure_project(keyword "${dir}" -DSCENE_RESOLUTION_LINT_SHADERS=OFF)
if(NOT keyword_rc EQUAL 0)
  message(FATAL_ERROR "configuring ${dir} failed:\n${keyword_out}")
endif()
run_program(HOST MERGED COMMAND "${CMAKE_COMMAND}" --build "${dir}/build" --target t_lint_shaders)
set(lint_rc "${PROGRAM_STATUS}")
set(lint_out "${PROGRAM_OUTPUT}")
if(NOT lint_rc EQUAL 0)
  message(FATAL_ERROR "t_lint_shaders took the call's LINT_WARNINGS_AS_ERRORS and failed "
    "(${lint_rc}) on a warning:\n${lint_out}")
endif()
expect_in_log("t_lint_shaders with the call's keyword" "${lint_out}" "${on_demand_keyword_warning}")
configure_project(keyword "${dir}" -DSCENE_RESOLUTION_LINT_SHADERS=OFF
  -DSCENE_RESOLUTION_LINT_WARNINGS_AS_ERRORS=ON)
if(NOT keyword_rc EQUAL 0)
  message(FATAL_ERROR "configuring ${dir} again failed:\n${keyword_out}")
endif()
run_program(HOST MERGED COMMAND "${CMAKE_COMMAND}" --build "${dir}/build" --target t_lint_shaders)
set(lint_rc "${PROGRAM_STATUS}")
set(lint_out "${PROGRAM_OUTPUT}")
if(lint_rc EQUAL 0)
  message(FATAL_ERROR "t_lint_shaders under SCENE_RESOLUTION_LINT_WARNINGS_AS_ERRORS "
    "succeeded on a warning:\n${lint_out}")
endif()
expect_in_log("t_lint_shaders under the option" "${lint_out}" "${on_demand_keyword_warning}")

# No lint to be found: the on-demand target says so when built, and the lint
# step, on by default, is a configure-time error.
set(lonely "${WORK_DIR}/lonely_patcher")
file(MAKE_DIRECTORY "${lonely}")
get_filename_component(tool_name "${TOOL}" NAME)
file(COPY_FILE "${TOOL}" "${lonely}/${tool_name}")
set(dir "${WORK_DIR}/no_lint")
write_project("${dir}" "scene_resolution_patch_shaders(TARGET t SHADERS shaders/a.hlsl)\n")
configure_project(no_lint "${dir}" "-DSCENE_RESOLUTION_SHADER_PATCH_EXECUTABLE=${lonely}/${tool_name}"
  -DSCENE_RESOLUTION_LINT_SHADERS=OFF)
if(NOT no_lint_rc EQUAL 0)
  message(FATAL_ERROR "configuring without a lint failed:\n${no_lint_out}")
endif()
run_program(HOST MERGED COMMAND "${CMAKE_COMMAND}" --build "${dir}/build" --target t_lint_shaders)
set(lint_rc "${PROGRAM_STATUS}")
set(lint_out "${PROGRAM_OUTPUT}")
if(lint_rc EQUAL 0 OR NOT lint_out MATCHES "SCENE_RESOLUTION_SHADER_LINT_EXECUTABLE")
  message(FATAL_ERROR "t_lint_shaders without a lint exited with ${lint_rc}:\n${lint_out}")
endif()
set(dir "${WORK_DIR}/no_lint_in_build")
write_project("${dir}" "scene_resolution_patch_shaders(TARGET t SHADERS shaders/a.hlsl)\n")
configure_project(refused "${dir}" "-DSCENE_RESOLUTION_SHADER_PATCH_EXECUTABLE=${lonely}/${tool_name}")
expect_configure_refusal("no lint, lint in the build" refused
  "SCENE_RESOLUTION_LINT_SHADERS is on, but there is no lint to run")


# The lint's options. The call's LINT_OPTIONS follow SCENE_RESOLUTION_LINT_OPTIONS,
# so the last of them wins: here the option makes the byte-order-mark
# warning fail every call, and one call's -W makes it a warning again there.
# <target>_lint_shaders takes the option alone.
set(dir "${WORK_DIR}/lint_options")
write_project("${dir}" "
scene_resolution_patch_shaders(TARGET t SHADERS shaders/warned.hlsl
  LINT_OPTIONS -Wutf8-byte-order-mark)
scene_resolution_patch_shaders(TARGET other SHADERS shaders/deep/warned.hlsl OUTPUT_DIR other)
")
file(WRITE "${dir}/shaders/warned.hlsl" "${warned_text}")
file(WRITE "${dir}/shaders/deep/warned.hlsl" "${warned_text}")
string(REPLACE "byte_order_mark.hlsl:" "${dir}/shaders/warned.hlsl:" t_warning "${warned_diagnostics}")
string(REPLACE "byte_order_mark.hlsl:" "${dir}/shaders/deep/warned.hlsl:" other_warning
  "${warned_diagnostics}")
configure_project(options "${dir}" -DSCENE_RESOLUTION_LINT_OPTIONS=-Werror=utf8-byte-order-mark)
if(NOT options_rc EQUAL 0)
  message(FATAL_ERROR "configuring ${dir} failed:\n${options_out}")
endif()
run_program(HOST MERGED COMMAND "${CMAKE_COMMAND}" --build "${dir}/build" --target t)
if(NOT PROGRAM_STATUS EQUAL 0)
  message(FATAL_ERROR "the call's -W did not win over SCENE_RESOLUTION_LINT_OPTIONS:\n${PROGRAM_OUTPUT}")
endif()
expect_in_log("a warning the call turned back on" "${PROGRAM_OUTPUT}" "${t_warning}")
run_program(HOST MERGED COMMAND "${CMAKE_COMMAND}" --build "${dir}/build" --target other)
if(PROGRAM_STATUS EQUAL 0 OR EXISTS "${dir}/build/other/shaders/deep/warned.hlsl")
  message(FATAL_ERROR "SCENE_RESOLUTION_LINT_OPTIONS did not make the warning fail:\n${PROGRAM_OUTPUT}")
endif()
expect_in_log("a warning made an error by the option" "${PROGRAM_OUTPUT}" "${other_warning}")
run_program(HOST MERGED COMMAND "${CMAKE_COMMAND}" --build "${dir}/build" --target t_lint_shaders)
if(PROGRAM_STATUS EQUAL 0)
  message(FATAL_ERROR "t_lint_shaders took the call's LINT_OPTIONS over the option:\n${PROGRAM_OUTPUT}")
endif()
expect_in_log("t_lint_shaders under the option" "${PROGRAM_OUTPUT}" "${t_warning}")
# -Wno- of the warning in a call hides it in that call's step alone.
write_project("${dir}" "
scene_resolution_patch_shaders(TARGET t SHADERS shaders/warned.hlsl
  LINT_OPTIONS -Wno-utf8-byte-order-mark)
scene_resolution_patch_shaders(TARGET other SHADERS shaders/deep/warned.hlsl OUTPUT_DIR other)
")
configure_project(options "${dir}" -DSCENE_RESOLUTION_LINT_OPTIONS=)
if(NOT options_rc EQUAL 0)
  message(FATAL_ERROR "configuring ${dir} again failed:\n${options_out}")
endif()
expect_build(hidden "${dir}/build")
expect_in_log("the other call's warning" "${hidden_out}" "${other_warning}")
if(hidden_out MATCHES "shaders/warned.hlsl:1:1: warning")
  message(FATAL_ERROR "-Wno- in LINT_OPTIONS did not hide the warning:\n${hidden_out}")
endif()

# SCENE_RESOLUTION_LINT_FORMAT: msvc under an MSVC-style compiler (a Visual
# Studio generator too, which this machine cannot run), gnu otherwise; the
# lint step and <target>_lint_shaders write in it.
set(format_cases
  "gnu|"
  "msvc|-DMSVC=1"
  "msvc|-DCMAKE_CXX_COMPILER_FRONTEND_VARIANT=MSVC"
  "msvc|-DCMAKE_C_COMPILER_FRONTEND_VARIANT=MSVC"
  "gnu|-DCMAKE_CXX_COMPILER_FRONTEND_VARIANT=GNU")
set(dir "${WORK_DIR}/lint_format_default")
write_project("${dir}" "
file(WRITE \"\${CMAKE_CURRENT_BINARY_DIR}/format.txt\" \"\${SCENE_RESOLUTION_LINT_FORMAT}\")
")
foreach(case IN LISTS format_cases)
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 want)
  list(GET case 1 option)
  file(REMOVE_RECURSE "${dir}/build")
  configure_project(format "${dir}" ${option})
  if(NOT format_rc EQUAL 0)
    message(FATAL_ERROR "configuring ${dir} with ${option} failed:\n${format_out}")
  endif()
  expect_file_list("${dir}/build/format.txt" "${want}")
endforeach()
file(READ "${SOURCE_DIR}/tests/shader_lint/expected/byte_order_mark.msvc.out" warned_msvc)
set(dir "${WORK_DIR}/lint_format_msvc")
write_project("${dir}" "scene_resolution_patch_shaders(TARGET t SHADERS shaders/warned.hlsl)\n")
file(WRITE "${dir}/shaders/warned.hlsl" "${warned_text}")
string(REPLACE "byte_order_mark.hlsl(" "${dir}/shaders/warned.hlsl(" msvc_warning "${warned_msvc}")
configure_project(msvc "${dir}" -DSCENE_RESOLUTION_LINT_FORMAT=msvc)
if(NOT msvc_rc EQUAL 0)
  message(FATAL_ERROR "configuring ${dir} failed:\n${msvc_out}")
endif()
expect_build(msvc "${dir}/build")
expect_in_log("the lint step in the msvc form" "${msvc_out}" "${msvc_warning}")
run_program(HOST MERGED COMMAND "${CMAKE_COMMAND}" --build "${dir}/build" --target t_lint_shaders)
expect_in_log("t_lint_shaders in the msvc form" "${PROGRAM_OUTPUT}" "${msvc_warning}")

# The headers the function copies for INCLUDES are the lint's
# --copied-header: a quoted include of one gets no note, in the step and in
# <target>_lint_shaders (which is told of every call's headers), while one
# it does not copy still does.
file(READ "${SOURCE_DIR}/tests/shader_lint/fixtures/include_quoted.hlsl" quoted_text)
file(READ "${SOURCE_DIR}/tests/shader_lint/expected/include_quoted.out" quoted_notes)
set(dir "${WORK_DIR}/lint_copied_headers")
write_project("${dir}" "
scene_resolution_patch_shaders(TARGET t SHADERS shaders/quoted.hlsl)
scene_resolution_patch_shaders(TARGET t SHADERS shaders/deep/b.hlsl INCLUDES shaders/common.hlsli
  OUTPUT_DIR second)
scene_resolution_patch_shaders(TARGET copied SHADERS shaders/copied/quoted.hlsl
  INCLUDES shaders/copied/common.hlsli)
")
file(WRITE "${dir}/shaders/quoted.hlsl" "${quoted_text}")
file(WRITE "${dir}/shaders/common.hlsli" "// shared\n")
file(WRITE "${dir}/shaders/copied/quoted.hlsl" "${quoted_text}")
file(WRITE "${dir}/shaders/copied/common.hlsli" "// shared\n")
string(REGEX MATCHALL "[^\n]*\n" note_lines "${quoted_notes}")
list(GET note_lines 0 common_note)
list(GET note_lines 1 tone_note)
if(NOT common_note MATCHES "^include_quoted.hlsl:3:" OR NOT tone_note MATCHES "^include_quoted.hlsl:5:")
  message(FATAL_ERROR "include_quoted.out no longer has the notes this test expects:\n${quoted_notes}")
endif()
configure_project(copied "${dir}" -DSCENE_RESOLUTION_LINT_OPTIONS=-Wquoted-include)
if(NOT copied_rc EQUAL 0)
  message(FATAL_ERROR "configuring ${dir} failed:\n${copied_out}")
endif()
run_program(HOST MERGED COMMAND "${CMAKE_COMMAND}" --build "${dir}/build" --target copied)
set(step_out "${PROGRAM_OUTPUT}")
string(REPLACE "include_quoted.hlsl:" "${dir}/shaders/copied/quoted.hlsl:" copied_tone "${tone_note}")
string(REPLACE "include_quoted.hlsl:" "${dir}/shaders/copied/quoted.hlsl:" copied_common "${common_note}")
expect_in_log("the note of a header not copied" "${step_out}" "${copied_tone}")
string(FIND "${step_out}" "${copied_common}" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "the lint step noted an include of a header the call copies:\n${step_out}")
endif()
run_program(HOST MERGED COMMAND "${CMAKE_COMMAND}" --build "${dir}/build" --target t_lint_shaders)
set(on_demand_out "${PROGRAM_OUTPUT}")
string(REPLACE "include_quoted.hlsl:" "${dir}/shaders/quoted.hlsl:" t_tone "${tone_note}")
string(REPLACE "include_quoted.hlsl:" "${dir}/shaders/quoted.hlsl:" t_common "${common_note}")
expect_in_log("t_lint_shaders, a header not copied" "${on_demand_out}" "${t_tone}")
string(FIND "${on_demand_out}" "${t_common}" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "t_lint_shaders noted an include of a header a later call copies:\n${on_demand_out}")
endif()

# SPDX-License-Identifier: MIT

# Installs the build in BUILD_DIR into a fresh PREFIX and checks what came
# out: exactly the files in INSTALLED_FILES, and a package that find_package
# accepts for the requests it should accept, with the right targets, also
# after the prefix has been moved elsewhere, and with the same
# SceneResolution:: names that add_subdirectory() on the sources gives.
#
# Inputs: BUILD_DIR, PREFIX, WORK_DIR, GENERATOR, MAKE_PROGRAM, CONFIG,
# VERSION, INSTALLED_FILES, LIBRARY_TYPE, INCLUDE_DIR, TOOL_PATH, LINT_PATH,
# PROBE_SOURCE, ADAPTER_TARGETS ("|" between names); SOURCE_DIR,
# CXX_COMPILER and CXX_FLAGS for the probe that takes the sources in with
# add_subdirectory().
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/package_test_common.cmake")

file(REMOVE_RECURSE "${PREFIX}" "${WORK_DIR}")
expect_success("cmake --install"
  "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}" --config "${CONFIG}")

file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE "${PREFIX}" "${PREFIX}/*")
file(STRINGS "${INSTALLED_FILES}" expected)
list(SORT installed)
list(SORT expected)
if(NOT installed STREQUAL expected)
  list(JOIN installed "\n  " installed_text)
  list(JOIN expected "\n  " expected_text)
  message(FATAL_ERROR "installed:\n  ${installed_text}\nexpected:\n  ${expected_text}")
endif()

# run_probe(<what> <build> <expected report> <cache arguments>...)
#
# Without Vulkan, so that the targets do not depend on what the machine has
# (and the probe enables no language, with which FindVulkan finds no
# library): the Vulkan adapter has a package test of its own.
function(run_probe what build want)
  set(args -S "${PROBE_SOURCE}" -B "${build}" -G "${GENERATOR}" "-DREPORT=${build}/report.txt"
    -DCMAKE_DISABLE_FIND_PACKAGE_Vulkan=ON ${ARGN})
  if(MAKE_PROGRAM)
    list(APPEND args "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}")
  endif()
  expect_success("probing for SceneResolution ${what}" "${CMAKE_COMMAND}" ${args})
  file(READ "${build}/report.txt" report)
  if(NOT report STREQUAL want)
    message(FATAL_ERROR "SceneResolution ${what} gave\n${report}expected\n${want}")
  endif()
endfunction()

# probe(<prefix> <requested version> <expected report>)
function(probe prefix requested want)
  string(MAKE_C_IDENTIFIER "probe_${requested}_${prefix}" name)
  run_probe("${requested} by find_package() in ${prefix}" "${WORK_DIR}/${name}" "${want}"
    "-DPREFIX=${prefix}" "-DREQUESTED_VERSION=${requested}")
endfunction()

# The names a user may write, the same whichever way the project comes in.
# ADAPTER_TARGETS: the API adapters' names, each "<name> <type>".
string(REPLACE "|" ";" adapter_targets "${ADAPTER_TARGETS}")
set(namespaced_targets "SceneResolution::scene_mapping ${LIBRARY_TYPE}"
  "SceneResolution::scene_shader_lint EXECUTABLE"
  "SceneResolution::scene_shader_patch EXECUTABLE" ${adapter_targets})
list(SORT namespaced_targets)
list(JOIN namespaced_targets ", " namespaced_targets)
set(namespaced_targets "SceneResolution:: targets: [${namespaced_targets}]\n")

set(found
  "version ${VERSION}\n"
  "SceneResolution::scene_mapping: ${LIBRARY_TYPE}, imported TRUE, includes [${INCLUDE_DIR}], "
  "links [], features [cxx_std_20]\n"
  "SceneResolution::scene_shader_patch: EXECUTABLE, imported TRUE, at ${TOOL_PATH}\n"
  "SceneResolution::scene_shader_lint: EXECUTABLE, imported TRUE, at ${LINT_PATH}\n"
  "${namespaced_targets}"
  "scene_resolution_warnings: absent, absent\n"
  "scene_resolution_patch_shaders: defined\n")
string(CONCAT found ${found})

run_probe("by add_subdirectory()" "${WORK_DIR}/probe_add_subdirectory"
  "${namespaced_targets}scene_resolution_patch_shaders: defined\n"
  "-DSOURCE_DIR=${SOURCE_DIR}" "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}"
  "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}")
set(not_found "not found\n")

string(REGEX MATCH "^[0-9]+" major "${VERSION}")
math(EXPR next_major "${major} + 1")
math(EXPR previous_major "${major} - 1")

# The version file: same major version, not newer than this one.
probe("${PREFIX}" "" "${found}")
probe("${PREFIX}" "${major}" "${found}")
probe("${PREFIX}" "${major}.0" "${found}")
probe("${PREFIX}" "${VERSION}" "${found}")
probe("${PREFIX}" "${VERSION}.1" "${not_found}")
probe("${PREFIX}" "${major}.99" "${not_found}")
probe("${PREFIX}" "${next_major}" "${not_found}")
probe("${PREFIX}" "${previous_major}.9" "${not_found}")

# The package is relocatable: moved elsewhere, it names files of its new
# place only, and nothing of the tree it was built in.
set(moved "${WORK_DIR}/moved/prefix")
fresh_copy("${PREFIX}" "${moved}")
probe("${moved}" "${major}" "${found}")
file(GLOB_RECURSE package_files "${moved}/*.cmake")
foreach(package_file IN LISTS package_files)
  file(READ "${package_file}" text)
  foreach(path IN ITEMS "${PREFIX}" "${BUILD_DIR}")
    string(FIND "${text}" "${path}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "${package_file} names ${path}")
    endif()
  endforeach()
endforeach()

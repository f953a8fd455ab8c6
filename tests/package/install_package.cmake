# Installs the build in BUILD_DIR into a fresh PREFIX and checks what came
# out: exactly the files in INSTALLED_FILES, and a package that find_package
# accepts for the requests it should accept, with the right targets, also
# after the prefix has been moved elsewhere.
#
# Inputs: BUILD_DIR, PREFIX, WORK_DIR, GENERATOR, MAKE_PROGRAM, CONFIG,
# VERSION, INSTALLED_FILES, LIBRARY_TYPE, INCLUDE_DIR, TOOL_PATH, LINT_PATH,
# PROBE_SOURCE.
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

# probe(<prefix> <requested version> <expected report>)
function(probe prefix requested want)
  string(MAKE_C_IDENTIFIER "probe_${requested}_${prefix}" name)
  set(build "${WORK_DIR}/${name}")
  set(args -S "${PROBE_SOURCE}" -B "${build}" -G "${GENERATOR}" "-DPREFIX=${prefix}"
    "-DREQUESTED_VERSION=${requested}" "-DREPORT=${build}/report.txt")
  if(MAKE_PROGRAM)
    list(APPEND args "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}")
  endif()
  expect_success("probing for SceneResolution ${requested}" "${CMAKE_COMMAND}" ${args})
  file(READ "${build}/report.txt" report)
  if(NOT report STREQUAL want)
    message(FATAL_ERROR "find_package(SceneResolution ${requested}) in ${prefix} gave\n"
      "${report}expected\n${want}")
  endif()
endfunction()

set(found
  "version ${VERSION}\n"
  "SceneResolution::scene_mapping: ${LIBRARY_TYPE}, imported TRUE, includes [${INCLUDE_DIR}], "
  "links [], features [cxx_std_20]\n"
  "SceneResolution::scene_shader_patch: EXECUTABLE, imported TRUE, at ${TOOL_PATH}\n"
  "SceneResolution::scene_shader_lint: EXECUTABLE, imported TRUE, at ${LINT_PATH}\n"
  "SceneResolution::shader_patch: absent\n"
  "scene_resolution_warnings: absent, absent\n"
  "scene_resolution_patch_shaders: defined\n")
string(CONCAT found ${found})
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

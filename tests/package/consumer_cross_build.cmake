# SPDX-License-Identifier: MIT

# Windows cross builds of the consumer, with SceneResolution's sources and
# with SceneResolution's Windows package: the patcher built for Windows
# cannot run here, so the builds take this machine's patcher from
# SCENE_RESOLUTION_SHADER_PATCH_EXECUTABLE, and patch exactly as that
# patcher does by hand.
#
# Inputs: those of package_test_common.cmake, SOURCE_DIR, TOOL, TOOLCHAIN,
# WORK_DIR.
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/package_test_common.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/../missing_tool.cmake")

find_program(mingw_cxx x86_64-w64-mingw32-g++-posix)
if(NOT mingw_cxx)
  scene_resolution_skip_or_fail(
    "x86_64-w64-mingw32-g++-posix is missing (scripts/install-test-deps.sh installs it)")
endif()

set(source "${WORK_DIR}/src")
set(build "${WORK_DIR}/build")
copy_consumer("${source}")
configure_consumer("${source}" "${build}" "-DSCENE_RESOLUTION_SOURCE_TREE=${SOURCE_DIR}"
  "-DSCENE_RESOLUTION_SHADER_PATCH_EXECUTABLE=${TOOL}")
expect_build(built "${build}")

if(NOT EXISTS "${build}/scene_renderer.exe")
  message(FATAL_ERROR "the cross build made no scene_renderer.exe")
endif()
if(EXISTS "${build}/scene_resolution/shader_patch/scene_shader_patch.exe")
  message(FATAL_ERROR "the cross build built the Windows patcher although it had a host patcher")
endif()
foreach(shader IN LISTS consumer_shaders)
  expect_success("listing the commands of ${shader}"
    "${MAKE_PROGRAM}" -C "${build}" -t commands "${patched_dir}/${shader}")
  string(FIND "${PROGRAM_OUTPUT}" "${TOOL} " tool_at)
  if(tool_at EQUAL -1)
    message(FATAL_ERROR "${shader} is not patched with ${TOOL}:\n${PROGRAM_OUTPUT}")
  endif()
endforeach()
expect_patched_by("${source}" "${build}" "${TOOL}" "${WORK_DIR}/by_hand")
expect_no_work("${build}")

# The same against an installed Windows package. Cross builds search for
# packages below the target system's root only, so the package is named by
# SceneResolution_DIR.
set(package_build "${WORK_DIR}/windows_package_build")
set(package_prefix "${WORK_DIR}/windows_package")
file(REMOVE_RECURSE "${package_build}" "${package_prefix}")
set(command "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${package_build}" -G "${GENERATOR}"
  "-DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN}" "-DCMAKE_BUILD_TYPE=${CONFIG}"
  -DSCENE_RESOLUTION_BUILD_TESTS=OFF -DSCENE_RESOLUTION_INSTALL=ON)
if(MAKE_PROGRAM)
  list(APPEND command "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}")
endif()
expect_success("configuring the Windows package" ${command})
expect_success("building the Windows package"
  "${CMAKE_COMMAND}" --build "${package_build}" --config "${CONFIG}")
expect_success("installing the Windows package"
  "${CMAKE_COMMAND}" --install "${package_build}" --prefix "${package_prefix}" --config "${CONFIG}")
file(GLOB_RECURSE package_config "${package_prefix}/*/SceneResolutionConfig.cmake")
get_filename_component(package_dir "${package_config}" DIRECTORY)

set(package_consumer "${WORK_DIR}/build_with_package")
configure_consumer("${source}" "${package_consumer}" "-DSceneResolution_DIR=${package_dir}"
  "-DSCENE_RESOLUTION_SHADER_PATCH_EXECUTABLE=${TOOL}")
expect_build(with_package "${package_consumer}")
if(NOT EXISTS "${package_consumer}/scene_renderer.exe")
  message(FATAL_ERROR "the cross build against the Windows package made no scene_renderer.exe")
endif()
expect_patched_by("${source}" "${package_consumer}" "${TOOL}" "${WORK_DIR}/by_hand")
expect_no_work("${package_consumer}")

# Without a host patcher the build has only the Windows one, built in the
# tree or installed: it runs under the toolchain's emulator where there is
# one, and configuring fails with a hint where there is none.
function(expect_windows_patcher_emulated name)
  set(bare_build "${WORK_DIR}/${name}")
  consumer_configure_command(command "${source}" "${bare_build}" ${ARGN})
  run_program(HOST MERGED COMMAND ${command})
  if(PROGRAM_STATUS EQUAL 0)
    expect_success("listing the commands of blit.hlsl"
      "${MAKE_PROGRAM}" -C "${bare_build}" -t commands "${patched_dir}/shaders/blit.hlsl")
    if(NOT PROGRAM_OUTPUT MATCHES "&& [^\n]*[^ \n]+ [^ \n]*/scene_shader_patch\\.exe ")
      message(FATAL_ERROR "${name}: blit.hlsl is not patched by scene_shader_patch.exe under "
        "an emulator:\n${PROGRAM_OUTPUT}")
    endif()
  elseif(NOT PROGRAM_OUTPUT MATCHES "SCENE_RESOLUTION_SHADER_PATCH_EXECUTABLE")
    message(FATAL_ERROR "${name}: configuring a cross build with neither a host patcher nor an "
      "emulator failed without naming SCENE_RESOLUTION_SHADER_PATCH_EXECUTABLE:\n${PROGRAM_OUTPUT}")
  endif()
endfunction()

expect_windows_patcher_emulated(sources_without_host_patcher
  "-DSCENE_RESOLUTION_SOURCE_TREE=${SOURCE_DIR}")
expect_windows_patcher_emulated(package_without_host_patcher
  "-DSceneResolution_DIR=${package_dir}")

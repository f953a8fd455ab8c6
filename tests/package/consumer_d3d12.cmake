# SPDX-License-Identifier: MIT

# The D3D12 adapter as a renderer on Linux takes it from the installed
# package: a consumer asks for the component scene_frame_d3d12, links
# SceneResolution::scene_frame_d3d12 alone (which must bring the DirectX
# headers' include paths and scene_mapping), includes scene_frame_d3d12.h,
# builds and runs. Then the same package with pkg-config seeing no DirectX
# headers: the component is not found and the target is absent, and a
# consumer of scene_mapping alone still configures, builds and runs.
#
# Inputs: those of package_test_common.cmake, PREFIX, WORK_DIR.
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/package_test_common.cmake")

file(REMOVE_RECURSE "${WORK_DIR}")
set(source "${WORK_DIR}/src")
file(MAKE_DIRECTORY "${source}")
file(WRITE "${source}/CMakeLists.txt" [[
cmake_minimum_required(VERSION 3.25)
project(D3D12Consumer LANGUAGES CXX)
if(WITH_D3D12)
  find_package(SceneResolution CONFIG REQUIRED COMPONENTS scene_frame_d3d12)
  add_executable(consumer d3d12_consumer.cc)
  target_link_libraries(consumer PRIVATE SceneResolution::scene_frame_d3d12)
else()
  find_package(SceneResolution CONFIG REQUIRED)
  find_package(SceneResolution CONFIG QUIET COMPONENTS scene_frame_d3d12)
  if(SceneResolution_FOUND OR TARGET SceneResolution::scene_frame_d3d12)
    message(FATAL_ERROR "the D3D12 component was found without the DirectX headers")
  endif()
  add_executable(consumer mapping_consumer.cc)
  target_link_libraries(consumer PRIVATE SceneResolution::scene_mapping)
endif()
]])
file(WRITE "${source}/d3d12_consumer.cc" [[
#include <cstdio>
#include <optional>

#include "scene_mapping/scene_frame_d3d12.h"

int main() {
  using namespace scene_resolution;
  const SceneSurfaceMapping frame{1280, 720, 853, 480};
  const std::optional<SceneFrameSurface> colour =
      MapSceneFrameSurface(frame, 1280, 720);
  if (!colour) return 1;
  const std::optional<D3D12_RECT> scissor = MapSceneFrameD3D12Scissor(
      frame, *colour, {.left = 0, .top = 0, .right = 640, .bottom = 720});
  const std::optional<D3D12_VIEWPORT> viewport =
      MapSceneFrameD3D12Viewport(frame, {0, 0, 640, 720, 1, 0});
  if (!scissor || !viewport) return 1;
  std::printf("%d %d %d %d %g %g\n", static_cast<int>(scissor->left),
              static_cast<int>(scissor->top), static_cast<int>(scissor->right),
              static_cast<int>(scissor->bottom),
              static_cast<double>(viewport->Width),
              static_cast<double>(viewport->MinDepth));
  return 0;
}
]])
file(WRITE "${source}/mapping_consumer.cc" [[
#include <cstdio>

#include "scene_mapping/scene_frame.h"

int main() {
  const auto colour = scene_resolution::MapSceneFrameSurface(
      {1280, 720, 853, 480}, 1280, 720);
  if (!colour) return 1;
  std::printf("%u %u\n", colour->host_width, colour->host_height);
  return 0;
}
]])

# run_consumer(<build> <expected output> <cache arguments>...)
function(run_consumer build want)
  configure_consumer("${source}" "${build}" "-DCMAKE_PREFIX_PATH=${PREFIX}" ${ARGN})
  expect_build(built "${build}")
  set(CASE "the consumer in ${build}")
  run_program(HOST STDOUT "${build}/consumer.stdout" STDERR "${build}/consumer.stderr"
    COMMAND "${build}/consumer${EXE_SUFFIX}")
  expect_status(0)
  expect_same_bytes("${build}/consumer.stderr" TEXT "")
  expect_same_bytes("${build}/consumer.stdout" TEXT "${want}")
endfunction()

run_consumer("${WORK_DIR}/with_headers" "0 0 426 480 426 1\n" -DWITH_D3D12=ON)

# pkg-config looks in an empty directory only: no DirectX-Headers.
file(MAKE_DIRECTORY "${WORK_DIR}/no_pc_files")
set(ENV{PKG_CONFIG_LIBDIR} "${WORK_DIR}/no_pc_files")
set(ENV{PKG_CONFIG_PATH} "")
run_consumer("${WORK_DIR}/without_headers" "853 480\n" -DWITH_D3D12=OFF)

# Asking for the adapter there fails, and says what is missing.
consumer_configure_command(command "${source}" "${WORK_DIR}/without_headers_asked"
  "-DCMAKE_PREFIX_PATH=${PREFIX}" -DWITH_D3D12=ON)
run_program(HOST MERGED COMMAND ${command})
if(PROGRAM_STATUS EQUAL 0 OR NOT PROGRAM_OUTPUT MATCHES
   "SceneResolution::scene_frame_d3d12 needs the DirectX headers")
  message(FATAL_ERROR "asking for scene_frame_d3d12 without the DirectX headers exited with "
    "${PROGRAM_STATUS}:\n${PROGRAM_OUTPUT}")
endif()

# SPDX-License-Identifier: MIT

# scene-resolution.pc as a project without CMake uses it: a one-file
# consumer compiled and linked with nothing but
#   <c++> -std=c++20 consumer.cc $(pkg-config --cflags --libs scene-resolution)
# against the installed prefix, then run; and the same against a copy of the
# prefix moved elsewhere, which the file must follow. pkg-config sees this
# prefix alone.
#
# Inputs: PKG_CONFIG, PREFIX, PC_DIR (relative to the prefix), VERSION,
# CXX_COMPILER, CXX_FLAGS, EXE_SUFFIX, WORK_DIR.
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/package_test_common.cmake")

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(consumer "${WORK_DIR}/consumer.cc")
file(WRITE "${consumer}" [[
#include <cstdio>
#include <optional>

#include "scene_mapping/scene_mapping.h"
#include "scene_mapping/scene_resolution_constants.h"

int main() {
  using namespace scene_resolution;
  const SceneSurfaceMapping mapping{1280, 720, 853, 480};
  const std::optional<ScenePixelRect> rect = MapScenePixelRect(
      mapping, {.left = 0, .top = 0, .right = 640, .bottom = 720},
      SceneEdgeRounding::PixelCenter);
  const std::optional<std::uint32_t> index = MakeSceneTextureGridIndex(37, 0);
  if (!rect || !index) return 1;
  std::printf("%d %d %d %d 0x%08x\n", rect->left, rect->top, rect->right,
              rect->bottom, static_cast<unsigned>(*index));
  return 0;
}
]])
set(expected_output "0 0 426 480 0x40000025\n")

# build_and_run(<prefix>)
function(build_and_run prefix)
  set(ENV{PKG_CONFIG_LIBDIR} "${prefix}/${PC_DIR}")
  set(ENV{PKG_CONFIG_PATH} "")
  expect_success("pkg-config --modversion" "${PKG_CONFIG}" --modversion scene-resolution)
  if(NOT PROGRAM_OUTPUT STREQUAL "${VERSION}\n")
    message(FATAL_ERROR "pkg-config gave version \"${PROGRAM_OUTPUT}\", expected ${VERSION}")
  endif()
  expect_success("pkg-config --cflags" "${PKG_CONFIG}" --cflags scene-resolution)
  string(FIND "${PROGRAM_OUTPUT}" "-I${prefix}/" in_prefix)
  if(in_prefix EQUAL -1)
    message(FATAL_ERROR "the include directory is not in ${prefix}: ${PROGRAM_OUTPUT}")
  endif()

  # Through a shell, as a user writes it: the flags are split into words.
  set(program "${WORK_DIR}/consumer${EXE_SUFFIX}")
  file(REMOVE "${program}")
  string(REPLACE "'" "'\\''" pkg_config "${PKG_CONFIG}")
  set(line "'${CXX_COMPILER}' ${CXX_FLAGS} -std=c++20 '${consumer}' -o '${program}' \
$('${pkg_config}' --cflags --libs scene-resolution)")
  expect_success("building the consumer with pkg-config against ${prefix}" sh -c "${line}")
  set(CASE "${program}, built against ${prefix}")
  run_program(HOST STDOUT "${WORK_DIR}/consumer.stdout" STDERR "${WORK_DIR}/consumer.stderr"
    COMMAND "${program}")
  expect_status(0)
  expect_same_bytes("${WORK_DIR}/consumer.stderr" TEXT "")
  expect_same_bytes("${WORK_DIR}/consumer.stdout" TEXT "${expected_output}")
endfunction()

build_and_run("${PREFIX}")
set(moved "${WORK_DIR}/moved/prefix")
fresh_copy("${PREFIX}" "${moved}")
build_and_run("${moved}")

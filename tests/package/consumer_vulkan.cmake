# SPDX-License-Identifier: MIT

# The Vulkan adapter as a renderer meets it in the installed package: a
# project that asks for the component scene_frame_vulkan builds and runs
# examples/frame_vulkan.cc with it; without Vulkan's headers, asking for it
# fails with the reason, and asking for the package alone still works and
# brings no adapter.
#
# Inputs: those of package_test_common.cmake, PREFIX, WORK_DIR,
# VULKAN_CONSUMER (the consumer's sources), EXAMPLE_SOURCE, EXAMPLE_EXPECTED.
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/package_test_common.cmake")

set(common "-DCMAKE_PREFIX_PATH=${PREFIX}" "-DEXAMPLE_SOURCE=${EXAMPLE_SOURCE}")

set(build "${WORK_DIR}/with_vulkan")
configure_consumer("${VULKAN_CONSUMER}" "${build}" ${common})
expect_build(built "${build}")
set(program "${build}/frame_vulkan${EXE_SUFFIX}")
if(NOT EXISTS "${program}")
  set(program "${build}/${CONFIG}/frame_vulkan${EXE_SUFFIX}")
endif()
set(CASE "the example built against the package")
run_program(HOST STDOUT "${build}/frame_vulkan.stdout" STDERR "${build}/frame_vulkan.stderr"
  COMMAND "${program}")
expect_status(0)
expect_same_bytes("${build}/frame_vulkan.stderr" TEXT "")
expect_same_bytes("${build}/frame_vulkan.stdout" "${EXAMPLE_EXPECTED}")

# No Vulkan: find_package(Vulkan) finds nothing.
consumer_configure_command(command "${VULKAN_CONSUMER}" "${WORK_DIR}/no_vulkan_asked" ${common}
  -DCMAKE_DISABLE_FIND_PACKAGE_Vulkan=ON)
run_program(HOST MERGED COMMAND ${command})
if(PROGRAM_STATUS EQUAL 0 OR NOT PROGRAM_OUTPUT MATCHES
   "SceneResolution::scene_frame_vulkan needs Vulkan.s headers")
  message(FATAL_ERROR "asking for scene_frame_vulkan without Vulkan exited with "
    "${PROGRAM_STATUS}:\n${PROGRAM_OUTPUT}")
endif()
consumer_configure_command(command "${VULKAN_CONSUMER}" "${WORK_DIR}/no_vulkan_alone" ${common}
  -DCMAKE_DISABLE_FIND_PACKAGE_Vulkan=ON -DWANT_VULKAN=OFF)
run_program(HOST MERGED COMMAND ${command})
if(NOT PROGRAM_STATUS EQUAL 0 OR NOT PROGRAM_OUTPUT MATCHES "scene_frame_vulkan: FALSE")
  message(FATAL_ERROR "the package alone without Vulkan exited with ${PROGRAM_STATUS}:\n"
    "${PROGRAM_OUTPUT}")
endif()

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
execute_process(COMMAND "${CMAKE_COMMAND}" "-DPROGRAM=${program}" "-DEXPECTED=${EXAMPLE_EXPECTED}"
  -P "${CMAKE_CURRENT_LIST_DIR}/../../examples/expect_output.cmake"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the example built against the package:\n${out}")
endif()

# No Vulkan: find_package(Vulkan) finds nothing.
consumer_configure_command(command "${VULKAN_CONSUMER}" "${WORK_DIR}/no_vulkan_asked" ${common}
  -DCMAKE_DISABLE_FIND_PACKAGE_Vulkan=ON)
run(asked ${command})
if(asked_rc EQUAL 0 OR NOT asked_out MATCHES
   "SceneResolution::scene_frame_vulkan needs Vulkan.s headers")
  message(FATAL_ERROR "asking for scene_frame_vulkan without Vulkan exited with ${asked_rc}:\n"
    "${asked_out}")
endif()
consumer_configure_command(command "${VULKAN_CONSUMER}" "${WORK_DIR}/no_vulkan_alone" ${common}
  -DCMAKE_DISABLE_FIND_PACKAGE_Vulkan=ON -DWANT_VULKAN=OFF)
run(alone ${command})
if(NOT alone_rc EQUAL 0 OR NOT alone_out MATCHES "scene_frame_vulkan: FALSE")
  message(FATAL_ERROR "the package alone without Vulkan exited with ${alone_rc}:\n${alone_out}")
endif()

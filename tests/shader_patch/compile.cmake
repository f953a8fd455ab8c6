# SPDX-License-Identifier: MIT

# A real compiler reads the patched shader: the output compiles as an HLSL
# pixel shader to SPIR-V, passes validation, and its reflection shows the
# constant buffer SrSceneResolution with the layout the renderer fills.
#   INPUT                               the source, a whole pixel shader with entry point main
#   GLSLANG, SPIRV_VAL, SPIRV_CROSS     the tools
include("${CMAKE_CURRENT_LIST_DIR}/patcher_test_common.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/../shader_reflection.cmake")

file(COPY_FILE "${INPUT}" "${WORK_DIR}/in.hlsl")
begin_case("${INPUT} compiled")
run_program(COMMAND "${PATCHER}" in.hlsl patched.hlsl)
expect_same_bytes("${STDOUT_FILE}" TEXT "")
expect_status(0)
expect_same_bytes("${STDERR_FILE}" TEXT "")
if(NOT EXISTS "${WORK_DIR}/patched.hlsl")
  message(FATAL_ERROR "${CASE}: no patched shader")
endif()

expect_success("glslangValidator" "${GLSLANG}" -D -V -S frag -e main -o patched.spv patched.hlsl)
expect_success("spirv-val" "${SPIRV_VAL}" patched.spv)
expect_success("spirv-cross --reflect" "${SPIRV_CROSS}" patched.spv --reflect --output reflect.json)
file(READ "${WORK_DIR}/reflect.json" reflection)

find_scene_resolution_buffer(buffer "${reflection}")
if(buffer STREQUAL "")
  message(FATAL_ERROR "${CASE}: no constant buffer SrSceneResolution in the reflection:\n${reflection}")
endif()

expect_reflection(272 ubos ${buffer} block_size)
expect_reflection(4 ubos ${buffer} set)
expect_reflection(6 ubos ${buffer} binding)
string(JSON type GET "${reflection}" ubos ${buffer} type)
string(JSON member_count LENGTH "${reflection}" types ${type} members)
if(NOT member_count EQUAL 3)
  message(SEND_ERROR "${CASE}: SrSceneResolution has ${member_count} members, want 3")
endif()
expect_reflection(g_SrScenePixelScale types ${type} members 0 name)
expect_reflection(vec2 types ${type} members 0 type)
expect_reflection(0 types ${type} members 0 offset)
expect_reflection(g_SrSceneReserved types ${type} members 1 name)
expect_reflection(uvec2 types ${type} members 1 type)
expect_reflection(8 types ${type} members 1 offset)
expect_reflection(g_SrSceneTextureGrids types ${type} members 2 name)
expect_reflection(uvec4 types ${type} members 2 type)
expect_reflection(16 types ${type} members 2 offset)
expect_reflection(16 types ${type} members 2 array 0)
expect_reflection(16 types ${type} members 2 array_stride)

# SPDX-License-Identifier: MIT

# What the texture-keyword warning says, held to a real compiler: glslang
# rejects the audited helper's parameter list of the fixture
# texture_keyword.hlsl, before and after the patch, at the line the lint
# points at; with "#define texture ..." in front of the helper the lint says
# nothing and the patched shader compiles.
#   GLSLANG  glslangValidator
include("${CMAKE_CURRENT_LIST_DIR}/lint_test_common.cmake")

set(compile -D -V -S frag -e main -o out.spv)
set(rejected "'function parameter list' : Expected")

file(COPY_FILE "${FIXTURES}/texture_keyword.hlsl" "${WORK_DIR}/bare.hlsl")
begin_case("without the #define")
run_program(COMMAND "${PATCHER}" bare.hlsl bare_patched.hlsl)
expect_status(0)
foreach(shader bare:22 bare_patched:30)
  string(REPLACE ":" ";" shader "${shader}")
  list(GET shader 0 name)
  list(GET shader 1 line)
  run_program(HOST MERGED COMMAND "${GLSLANG}" ${compile} ${name}.hlsl)
  string(FIND "${PROGRAM_OUTPUT}" "${name}.hlsl:${line}: ${rejected}" found)
  if(PROGRAM_STATUS EQUAL 0 OR found EQUAL -1)
    message(SEND_ERROR "${CASE}: glslang does not reject ${name}.hlsl at line ${line} "
      "(${PROGRAM_STATUS}):\n${PROGRAM_OUTPUT}")
  endif()
endforeach()

file(READ "${FIXTURES}/texture_keyword.hlsl" source)
string(REPLACE "uint2 getTexture2DDimensions" "#define texture emitterTexture\nuint2 getTexture2DDimensions"
  source "${source}")
file(WRITE "${WORK_DIR}/defined.hlsl" "${source}")
begin_case("with the #define")
run_program(COMMAND "${LINT}" defined.hlsl)
expect_status(0)
expect_same_bytes("${STDOUT_FILE}" TEXT "")
run_program(COMMAND "${PATCHER}" defined.hlsl defined_patched.hlsl)
expect_status(0)
expect_success("glslangValidator" "${GLSLANG}" ${compile} defined_patched.hlsl)

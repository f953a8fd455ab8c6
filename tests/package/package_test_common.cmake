# SPDX-License-Identifier: MIT

# Steps shared by the package tests (cmake -P scripts). Programs run through
# run_program() of ../program_test_common.cmake, steps that must succeed
# through its expect_success(). Every failed expectation ends the script with
# FATAL_ERROR and what was seen, but for the byte comparisons of
# expect_same_bytes(), which let the script go on and fail at its end.
#
# Inputs: CONSUMER_SOURCE, GENERATOR, MAKE_PROGRAM, CXX_COMPILER, CXX_FLAGS,
# CONFIG, EXE_SUFFIX, EXPECTED_OUTPUT; TOOLCHAIN for a cross build, which
# takes its compiler and flags from the toolchain file instead.

include("${CMAKE_CURRENT_LIST_DIR}/../program_test_common.cmake")

# The consumer's shaders, relative to its source directory, and so also
# relative to the directory of their patched forms.
set(consumer_shaders shaders/blit.hlsl shaders/bloom.hlsl shaders/post/tonemap.hlsl)
set(patched_dir "scene_shaders/scene_renderer")

# fresh_copy(<from> <to>): <to> becomes a copy of the directory <from>.
function(fresh_copy from to)
  file(REMOVE_RECURSE "${to}")
  file(MAKE_DIRECTORY "${to}")
  file(COPY "${from}/" DESTINATION "${to}")
endfunction()

# copy_consumer(<to>): <to> becomes a fresh copy of the consumer's sources,
# without any build tree a user may have left inside them.
function(copy_consumer to)
  file(REMOVE_RECURSE "${to}")
  file(MAKE_DIRECTORY "${to}")
  file(COPY "${CONSUMER_SOURCE}/CMakeLists.txt" "${CONSUMER_SOURCE}/scene_renderer.cc"
    "${CONSUMER_SOURCE}/shaders" DESTINATION "${to}")
endfunction()

# consumer_configure_command(<var> <source> <build> <cache arguments>...):
# the command that configures the consumer afresh in <build>.
function(consumer_configure_command var source build)
  file(REMOVE_RECURSE "${build}")
  set(command "${CMAKE_COMMAND}" -S "${source}" -B "${build}" -G "${GENERATOR}")
  if(TOOLCHAIN)
    list(APPEND command "-DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN}")
  else()
    list(APPEND command "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}" "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}")
  endif()
  if(MAKE_PROGRAM)
    list(APPEND command "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}")
  endif()
  if(NOT GENERATOR MATCHES "Multi-Config")
    list(APPEND command "-DCMAKE_BUILD_TYPE=${CONFIG}")
  endif()
  set(${var} ${command} ${ARGN} PARENT_SCOPE)
endfunction()

# configure_consumer(<source> <build> <cache arguments>...)
function(configure_consumer source build)
  consumer_configure_command(command "${source}" "${build}" ${ARGN})
  expect_success("configuring the consumer in ${build}" ${command})
endfunction()

# build_consumer(<var> <build> [<native tool arguments>...]): builds without
# judging the outcome; <var>_rc is its exit status and <var>_out its standard
# output and standard error, merged.
function(build_consumer var build)
  set(native "")
  if(ARGN)
    set(native -- ${ARGN})
  endif()
  run_program(HOST MERGED COMMAND "${CMAKE_COMMAND}" --build "${build}" --config "${CONFIG}" ${native})
  set(${var}_rc "${PROGRAM_STATUS}" PARENT_SCOPE)
  set(${var}_out "${PROGRAM_OUTPUT}" PARENT_SCOPE)
endfunction()

# expect_build(<var> <build> [<native tool arguments>...]): builds and fails
# the test if the build fails.
function(expect_build var build)
  build_consumer(b "${build}" ${ARGN})
  if(NOT b_rc EQUAL 0)
    message(FATAL_ERROR "building the consumer in ${build} failed:\n${b_out}")
  endif()
  set(${var}_out "${b_out}" PARENT_SCOPE)
endfunction()

# ninja_steps(<var> <build output>): the descriptions of the build steps that
# Ninja ran, one list item each, in the order it printed them.
function(ninja_steps var output)
  string(REGEX MATCHALL "(^|\n)\\[[0-9]+/[0-9]+\\] [^\n]*" lines "${output}")
  set(steps "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^\n?\\[[0-9]+/[0-9]+\\] " "" line "${line}")
    list(APPEND steps "${line}")
  endforeach()
  set(${var} "${steps}" PARENT_SCOPE)
endfunction()

# expect_no_work(<build>): a build that finds everything up to date.
function(expect_no_work build)
  expect_build(again "${build}" -d explain)
  if(NOT again_out MATCHES "ninja: no work to do\\." OR again_out MATCHES "ninja explain:")
    message(FATAL_ERROR "an unchanged consumer in ${build} was rebuilt:\n${again_out}")
  endif()
endfunction()

# expect_steps(<build output> <step>...): exactly these steps ran, in any
# order.
function(expect_steps output)
  ninja_steps(ran "${output}")
  set(want ${ARGN})
  list(SORT ran)
  list(SORT want)
  if(NOT ran STREQUAL want)
    list(JOIN want "\n  " want_text)
    message(FATAL_ERROR "expected exactly these build steps:\n  ${want_text}\nbut the build printed:\n${output}")
  endif()
endfunction()

# patch_step(<var> <shader>): the description of the step that patches <shader>.
function(patch_step var shader)
  set(${var} "Patching shader ${shader} for scene resolution" PARENT_SCOPE)
endfunction()

# expect_patched_by(<source> <build> <tool> <hand dir>): each patched shader
# of the consumer equals, byte for byte, what <tool> writes when run by hand
# on the same shader, and differs from the shader itself.
function(expect_patched_by source build tool hand_dir)
  file(REMOVE_RECURSE "${hand_dir}")
  foreach(shader IN LISTS consumer_shaders)
    set(by_build "${build}/${patched_dir}/${shader}")
    set(by_hand "${hand_dir}/${shader}")
    get_filename_component(hand_parent "${by_hand}" DIRECTORY)
    file(MAKE_DIRECTORY "${hand_parent}")
    expect_success("patching ${shader} by hand" "${tool}" "${source}/${shader}" "${by_hand}")
    if(NOT EXISTS "${by_build}")
      message(FATAL_ERROR "the build did not write ${by_build}")
    endif()
    set(CASE "${by_build}, against what ${tool} writes by hand")
    expect_same_bytes("${by_build}" "${by_hand}")
    file(READ "${by_build}" built_bytes HEX)
    file(READ "${source}/${shader}" source_bytes HEX)
    if(built_bytes STREQUAL source_bytes)
      message(FATAL_ERROR "${by_build} is an unpatched copy of ${shader}")
    endif()
  endforeach()
endfunction()

# expect_renderer_runs(<build>): the consumer's program prints exactly the
# expected lines and succeeds.
function(expect_renderer_runs build)
  set(program "${build}/scene_renderer${EXE_SUFFIX}")
  if(NOT EXISTS "${program}")
    set(program "${build}/${CONFIG}/scene_renderer${EXE_SUFFIX}")
  endif()
  set(CASE "${program}")
  run_program(HOST STDOUT "${build}/scene_renderer.stdout" STDERR "${build}/scene_renderer.stderr"
    COMMAND "${program}")
  expect_status(0)
  expect_same_bytes("${build}/scene_renderer.stderr" TEXT "")
  expect_same_bytes("${build}/scene_renderer.stdout" "${EXPECTED_OUTPUT}")
endfunction()

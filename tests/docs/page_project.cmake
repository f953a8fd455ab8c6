# SPDX-License-Identifier: MIT

# A page's project built as a reader builds it: this build installed into a
# fresh prefix, the page's whole files (the blocks marked
# <!-- whole-file: NAME -->) written by PAGE_FILES into an empty directory,
# configured with CMake against the prefix, built, and each program run: it
# exits with 0, writes nothing to standard error, and prints exactly the
# page's <program>.stdout (with CR LF line ends for a Windows program, run
# under EMULATOR). With PKG_CONFIG and MESON, the same program is also built
# by the page's pkg-config command line and by its meson.build, and run.
# Every build takes this build's warnings as errors: a page's code compiles
# cleanly.
#
# Inputs: those of ../package/package_test_common.cmake (TOOLCHAIN for a
# cross build, which finds the package by SceneResolution_DIR, as the mingw
# toolchain searches its own root only), PAGE_FILES, PAGE, FILES (the names
# the page must show, in page order) and PROGRAMS, each with "|" between
# names; BUILD_DIR, EMULATOR, WORK_DIR; PKG_CONFIG, PC_DIR, MESON and NINJA,
# all or none.
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/../package/package_test_common.cmake")
string(REPLACE "|" ";" FILES "${FILES}")
string(REPLACE "|" ";" PROGRAMS "${PROGRAMS}")

set(warnings "-Wall -Wextra -Wpedantic -Wconversion -Werror")
set(prefix "${WORK_DIR}/prefix")
set(source "${WORK_DIR}/src")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${source}")
if(EMULATOR)
  set(ENV{WINEDEBUG} "-all")
endif()
expect_success("cmake --install"
  "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}" --config "${CONFIG}")

set(CASE "the whole files of ${PAGE}")
run_program(STDOUT "${WORK_DIR}/page_files.stdout" STDERR "${WORK_DIR}/page_files.stderr"
  COMMAND "${PAGE_FILES}" "${PAGE}" "${source}")
expect_status(0)
expect_same_bytes("${WORK_DIR}/page_files.stderr" TEXT "")
list(JOIN FILES "\n" want_files)
file(READ "${WORK_DIR}/page_files.stdout" shown)
string(REPLACE "\r\n" "\n" shown "${shown}")
if(NOT shown STREQUAL "${want_files}\n")
  message(FATAL_ERROR "${PAGE} shows the whole files\n${shown}expected\n${want_files}\n")
endif()

# expect_prints(<what> <program path> <program>): the program <program> of
# the page's project, built at <program path>, prints the page's
# <program>.stdout and nothing else.
function(expect_prints what program name)
  set(CASE "${what}")
  run_program(STDOUT "${program}.stdout" STDERR "${program}.stderr" COMMAND "${program}")
  expect_status(0)
  expect_same_bytes("${program}.stderr" TEXT "")
  file(READ "${source}/${name}.stdout" want)
  if(TOOLCHAIN)
    string(REPLACE "\n" "\r\n" want "${want}")
  endif()
  expect_same_bytes("${program}.stdout" TEXT "${want}")
endfunction()

# With CMake, as the page's CMakeLists.txt has it.
set(build "${WORK_DIR}/build")
if(TOOLCHAIN)
  file(GLOB_RECURSE package_config "${prefix}/*/SceneResolutionConfig.cmake")
  get_filename_component(package_dir "${package_config}" DIRECTORY)
  configure_consumer("${source}" "${build}" "-DSceneResolution_DIR=${package_dir}"
    "-DCMAKE_CXX_FLAGS=${warnings}")
else()
  set(CXX_FLAGS "${CXX_FLAGS} ${warnings}")
  configure_consumer("${source}" "${build}" "-DCMAKE_PREFIX_PATH=${prefix}")
endif()
expect_build(built "${build}")
foreach(program IN LISTS PROGRAMS)
  set(path "${build}/${program}${EXE_SUFFIX}")
  if(NOT EXISTS "${path}")
    set(path "${build}/${CONFIG}/${program}${EXE_SUFFIX}")
  endif()
  expect_prints("${program}, built with CMake against ${prefix}" "${path}" "${program}")
endforeach()

if(NOT PKG_CONFIG)
  return()
endif()
set(ENV{PKG_CONFIG_LIBDIR} "${prefix}/${PC_DIR}")
set(ENV{PKG_CONFIG_PATH} "")

# With pkg-config, through a shell, as the page's command line has it.
string(REPLACE "'" "'\\''" pkg_config "${PKG_CONFIG}")
foreach(program IN LISTS PROGRAMS)
  set(path "${WORK_DIR}/pkg_config/${program}${EXE_SUFFIX}")
  file(MAKE_DIRECTORY "${WORK_DIR}/pkg_config")
  set(line "'${CXX_COMPILER}' ${CXX_FLAGS} -std=c++20 '${source}/${program}.cc' -o '${path}' \
$('${pkg_config}' --cflags --libs scene-resolution)")
  expect_success("building ${program} with pkg-config" sh -c "${line}")
  expect_prints("${program}, built with pkg-config against ${prefix}" "${path}" "${program}")
endforeach()

# With Meson, from the page's meson.build.
set(ENV{CXX} "${CXX_COMPILER}")
set(ENV{CXXFLAGS} "${CXX_FLAGS}")
set(ENV{NINJA} "${NINJA}")
set(meson_build "${WORK_DIR}/meson")
expect_success("meson setup against ${prefix}" "${MESON}" setup "${meson_build}" "${source}")
expect_success("meson compile" "${MESON}" compile -C "${meson_build}")
foreach(program IN LISTS PROGRAMS)
  expect_prints("${program}, built with Meson against ${prefix}"
    "${meson_build}/${program}${EXE_SUFFIX}" "${program}")
endforeach()

# SPDX-License-Identifier: MIT

# Rewriting a shader in place on a file system with no room left must not
# lose the source: the run fails and the source keeps its bytes, with no new
# file left beside it, whether the write itself fails (a large source) or only
# the flush and close of the new file do (a small one, whose patched text the
# stream buffers). Other outputs are still created and truncated. The
# file system is a small tmpfs mounted in a mount namespace of the test's
# own (Linux; as root with `unshare -m`, else with `unshare -rm`), so the
# mount goes away with the test whatever happens.
#   INNER  set when this script runs inside that namespace
include("${CMAKE_CURRENT_LIST_DIR}/patcher_test_common.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/../missing_tool.cmake")

if(NOT INNER)
  find_program(unshare unshare)
  execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(uid STREQUAL "0")
    set(namespace_flags -m)
  else()
    set(namespace_flags -rm)
  endif()
  set(why "")
  if(NOT unshare)
    set(why "unshare (util-linux) is not installed")
  else()
    execute_process(COMMAND "${unshare}" ${namespace_flags} mount -t tmpfs -o size=64k tmpfs "${WORK_DIR}"
      RESULT_VARIABLE probe_status OUTPUT_QUIET ERROR_VARIABLE probe_error)
    if(NOT probe_status EQUAL 0)
      set(why "no tmpfs can be mounted in a private mount namespace: ${probe_error}")
    endif()
  endif()
  if(why)
    scene_resolution_skip_or_fail("${why}")
  endif()
  execute_process(
    COMMAND "${unshare}" ${namespace_flags} "${CMAKE_COMMAND}" -DINNER=ON
      "-DPATCHER=${PATCHER}" "-DWORK_DIR=${WORK_DIR}" "-DSOURCE_DIR=${SOURCE_DIR}"
      -P "${CMAKE_CURRENT_LIST_FILE}"
    RESULT_VARIABLE inner_status)
  if(NOT inner_status EQUAL 0)
    message(FATAL_ERROR "the test inside the mount namespace failed (${inner_status})")
  endif()
  return()
endif()

# A 40,000-byte source: the minimal shader padded with comment lines.
pad_minimal_fixture(40000 "// filler line\n" source_text patched_text)
set(source "${WORK_DIR}/source.hlsl")
set(patched "${WORK_DIR}/patched.hlsl")
file(WRITE "${source}" "${source_text}")
file(WRITE "${patched}" "${patched_text}")

# mount_tmpfs(<directory> <size>): a new empty tmpfs of <size> on <directory>.
function(mount_tmpfs directory size)
  file(MAKE_DIRECTORY "${directory}")
  execute_process(COMMAND mount -t tmpfs -o "size=${size}" tmpfs "${directory}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "mounting a ${size} tmpfs on ${directory} failed")
  endif()
endfunction()

# expect_only_files(<directory> <glob> <name>...): the entries of <directory>
# that match <glob> are exactly these.
function(expect_only_files directory glob)
  file(GLOB entries LIST_DIRECTORIES true RELATIVE "${directory}" "${directory}/${glob}")
  list(SORT entries)
  set(want ${ARGN})
  list(SORT want)
  if(NOT entries STREQUAL want)
    message(SEND_ERROR "${CASE}: ${directory} holds [${entries}], want [${want}]")
  endif()
endfunction()

# 64 KiB: the source fits, a second copy of it does not.
set(disk "${WORK_DIR}/disk")
mount_tmpfs("${disk}" 64k)
foreach(spelling IN ITEMS disk/in.hlsl disk/./in.hlsl disk/../disk/in.hlsl)
  begin_case("in place as ${spelling}, no room for the patched file")
  file(COPY_FILE "${source}" "${disk}/in.hlsl")
  run_program(COMMAND "${PATCHER}" disk/in.hlsl "${spelling}")
  expect_same_bytes("${STDOUT_FILE}" TEXT "")
  expect_status(1)
  expect_same_bytes("${STDERR_FILE}" TEXT "")
  expect_same_bytes("${disk}/in.hlsl" "${source}")
  expect_only_files("${disk}" * in.hlsl)
endforeach()

# Another output on the same full disk is truncated and written as far as it
# goes, and the run fails.
begin_case("another output, no room for it")
run_program(COMMAND "${PATCHER}" disk/in.hlsl disk/out.hlsl)
expect_same_bytes("${STDOUT_FILE}" TEXT "")
expect_status(1)
expect_same_bytes("${STDERR_FILE}" TEXT "")
expect_same_bytes("${disk}/in.hlsl" "${source}")
file(SIZE "${disk}/out.hlsl" cut_short)
file(SIZE "${patched}" full_size)
if(NOT cut_short LESS full_size)
  message(SEND_ERROR "${CASE}: out.hlsl holds ${cut_short} bytes, the whole patched text")
endif()
file(REMOVE "${disk}/out.hlsl")

# With room, the same rewrite succeeds, keeps the permission bits, leaves
# nothing beside the file, and through a symbolic link rewrites the file the
# link leads to, keeping the link.
execute_process(COMMAND mount -o remount,size=1m "${disk}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "remounting ${disk} with 1 MiB failed")
endif()
begin_case("in place with room")
file(COPY_FILE "${source}" "${disk}/in.hlsl")
file(CHMOD "${disk}/in.hlsl" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ)
run_program(COMMAND "${PATCHER}" disk/in.hlsl disk/./in.hlsl)
expect_same_bytes("${STDOUT_FILE}" TEXT "")
expect_status(0)
expect_same_bytes("${STDERR_FILE}" TEXT "")
expect_same_bytes("${disk}/in.hlsl" "${patched}")
expect_only_files("${disk}" * in.hlsl)
execute_process(COMMAND stat -c %a "${disk}/in.hlsl" OUTPUT_VARIABLE mode
  OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT mode STREQUAL "640")
  message(SEND_ERROR "${CASE}: the rewritten file has mode ${mode}, not 640")
endif()

begin_case("in place through a symbolic link")
file(COPY_FILE "${source}" "${disk}/in.hlsl")
file(CREATE_LINK in.hlsl "${disk}/link.hlsl" SYMBOLIC)
run_program(COMMAND "${PATCHER}" disk/in.hlsl disk/link.hlsl)
expect_same_bytes("${STDOUT_FILE}" TEXT "")
expect_status(0)
expect_same_bytes("${STDERR_FILE}" TEXT "")
expect_same_bytes("${disk}/in.hlsl" "${patched}")
if(NOT IS_SYMLINK "${disk}/link.hlsl")
  message(SEND_ERROR "${CASE}: link.hlsl is no longer a symbolic link")
endif()
expect_only_files("${disk}" * in.hlsl link.hlsl)

# A file system with no room left at all, and a source of a few hundred bytes
# whose patched text is smaller than the stream's buffer: every write call
# succeeds, and the failure comes only when the new file is flushed and
# closed. A new file put in place before that, or a failed close taken for
# success, would leave the source empty. A second name holds the source's
# blocks, as a process that keeps the file open would, so that giving the
# source's name to the new file frees no room. Through a symbolic link, from beside
# the source or from another file system, the file the link leads to is kept
# and the link stays a link.
# fill_small_disk(<directory>): a new tmpfs on <directory> holding small.hlsl,
# its second name held.hlsl and a symbolic link link.hlsl to it, with no room
# left; outer_link.hlsl in WORK_DIR leads to the same file from outside.
function(fill_small_disk full)
  mount_tmpfs("${full}" 64k)
  file(COPY_FILE "${FIXTURES}/minimal.hlsl" "${full}/small.hlsl")
  file(CREATE_LINK "${full}/small.hlsl" "${full}/held.hlsl")
  file(CREATE_LINK small.hlsl "${full}/link.hlsl" SYMBOLIC)
  file(REMOVE "${WORK_DIR}/outer_link.hlsl")
  file(CREATE_LINK "${full}/small.hlsl" "${WORK_DIR}/outer_link.hlsl" SYMBOLIC)
  execute_process(COMMAND dd if=/dev/zero "of=${full}/filler" bs=4096 OUTPUT_QUIET ERROR_QUIET)
  execute_process(COMMAND dd if=/dev/zero "of=${full}/probe" bs=1 count=1 OUTPUT_QUIET ERROR_QUIET
    RESULT_VARIABLE probe_status)
  file(REMOVE "${full}/probe")
  if(probe_status EQUAL 0)
    message(FATAL_ERROR "${full} still has room after filling it")
  endif()
  execute_process(COMMAND stat -c %o "${full}/small.hlsl" OUTPUT_VARIABLE buffer_size
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  file(SIZE "${EXPECTED}/minimal.hlsl" patched_size)
  if(NOT patched_size LESS buffer_size)
    message(FATAL_ERROR "the patched text (${patched_size} bytes) does not fit in the "
      "stream's buffer (${buffer_size} bytes), so its write would fail already")
  endif()
endfunction()

set(row 0)
foreach(output IN ITEMS small.hlsl link.hlsl ../outer_link.hlsl)
  math(EXPR row "${row} + 1")
  set(full "${WORK_DIR}/full${row}")
  fill_small_disk("${full}")
  begin_case("a small source in place as ${output}, on a full disk")
  run_program(COMMAND "${PATCHER}" "full${row}/small.hlsl" "full${row}/${output}")
  expect_same_bytes("${STDOUT_FILE}" TEXT "")
  expect_status(1)
  expect_same_bytes("${STDERR_FILE}" TEXT "")
  expect_same_bytes("${full}/small.hlsl" "${FIXTURES}/minimal.hlsl")
  expect_same_bytes("${full}/held.hlsl" "${FIXTURES}/minimal.hlsl")
  foreach(link IN ITEMS "${full}/link.hlsl" "${WORK_DIR}/outer_link.hlsl")
    if(NOT IS_SYMLINK "${link}")
      message(SEND_ERROR "${CASE}: ${link} is no longer a symbolic link")
    endif()
  endforeach()
  expect_only_files("${full}" * filler held.hlsl link.hlsl small.hlsl)
  expect_only_files("${WORK_DIR}" "outer_link*" outer_link.hlsl)
endforeach()

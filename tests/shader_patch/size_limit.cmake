# The 4 MiB limit on regular files, counted in raw bytes: a source of exactly
# 4,194,304 bytes is patched; one of 4,194,305 bytes is refused, although
# without its carriage returns it would be well under the limit. The filler
# goes in behind the first line of the minimal fixture, the marker line, and
# stands in the expected output behind the same line of its patched form.
include("${CMAKE_CURRENT_LIST_DIR}/patcher_test_common.cmake")

file(READ "${FIXTURES}/minimal.hlsl" source)
file(READ "${EXPECTED}/minimal.hlsl" patched)
string(FIND "${source}" "\n" first_line_end)
math(EXPR first_line_end "${first_line_end} + 1")
string(SUBSTRING "${source}" 0 ${first_line_end} first_line)
string(SUBSTRING "${source}" ${first_line_end} -1 source_rest)
string(FIND "${patched}" "${first_line}" patched_first_line)
if(patched_first_line EQUAL -1)
  message(FATAL_ERROR "the first line of minimal.hlsl is not in its patched form")
endif()
string(LENGTH "${first_line}" first_line_length)
math(EXPR patched_first_line_end "${patched_first_line} + ${first_line_length}")
string(SUBSTRING "${patched}" 0 ${patched_first_line_end} patched_head)
string(SUBSTRING "${patched}" ${patched_first_line_end} -1 patched_rest)
string(LENGTH "${source}" source_length)

# filler(<line> <size> <var>): repeats <line> and cuts it so that the source
# with the filler is <size> bytes long.
function(filler line size var)
  string(LENGTH "${line}" line_length)
  math(EXPR filler_length "${size} - ${source_length}")
  math(EXPR lines "${filler_length} / ${line_length} + 1")
  string(REPEAT "${line}" ${lines} text)
  string(SUBSTRING "${text}" 0 ${filler_length} text)
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

filler("// filler line\n" 4194304 filler)
file(WRITE "${WORK_DIR}/at_limit.hlsl" "${first_line}${filler}${source_rest}")
file(WRITE "${WORK_DIR}/at_limit.expected" "${patched_head}${filler}${patched_rest}")
file(SIZE "${WORK_DIR}/at_limit.hlsl" size)
if(NOT size EQUAL 4194304)
  message(FATAL_ERROR "generated ${size} bytes, not 4194304")
endif()

begin_case("exactly 4 MiB")
run_patcher(at_limit.hlsl at_limit.out)
expect_status(0)
expect_stderr_empty()
expect_same_file("${WORK_DIR}/at_limit.out" "${WORK_DIR}/at_limit.expected")

filler("// filler line\r\n" 4194305 filler)
file(WRITE "${WORK_DIR}/over_limit.hlsl" "${first_line}${filler}${source_rest}")
file(SIZE "${WORK_DIR}/over_limit.hlsl" size)
if(NOT size EQUAL 4194305)
  message(FATAL_ERROR "generated ${size} bytes, not 4194305")
endif()
write_existing_output("${WORK_DIR}/over_limit.out")

begin_case("one byte over 4 MiB, mostly carriage returns and line feeds")
run_patcher(over_limit.hlsl over_limit.out)
expect_status(1)
expect_stderr(source_size.stderr)
expect_unchanged("${WORK_DIR}/over_limit.out")

# SPDX-License-Identifier: MIT

# Runs one program as a process and checks it the way a user sees it: its
# exit status, its standard output byte for byte against an expected file,
# and an empty standard error.
#
#   cmake -DPROGRAM=<exe> [-DEMULATOR=<runner;args>] -DEXPECTED=<file>
#         -DACTUAL=<file> -DEXPECTED_STATUS=<n> -P run_and_compare.cmake
#
# With -DOUTPUT_TO=<path> the output goes to that path instead (for example
# /dev/full), and only the exit status and standard error are checked.
foreach(variable PROGRAM EXPECTED_STATUS)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "run_and_compare.cmake needs -D${variable}=...")
  endif()
endforeach()

if(DEFINED OUTPUT_TO)
  if(NOT EXISTS "${OUTPUT_TO}")
    message(FATAL_ERROR "${OUTPUT_TO} does not exist on this machine")
  endif()
  set(output_file "${OUTPUT_TO}")
else()
  foreach(variable EXPECTED ACTUAL)
    if(NOT DEFINED ${variable})
      message(FATAL_ERROR "run_and_compare.cmake needs -D${variable}=...")
    endif()
  endforeach()
  set(output_file "${ACTUAL}")
  file(REMOVE "${ACTUAL}")
endif()

execute_process(
  COMMAND ${EMULATOR} "${PROGRAM}"
  OUTPUT_FILE "${output_file}"
  ERROR_VARIABLE standard_error
  RESULT_VARIABLE status)

set(failed FALSE)
if(NOT status STREQUAL "${EXPECTED_STATUS}")
  message(SEND_ERROR "exit status ${status}, expected ${EXPECTED_STATUS}")
  set(failed TRUE)
endif()
if(NOT standard_error STREQUAL "")
  message(SEND_ERROR "unexpected standard error:\n${standard_error}")
  set(failed TRUE)
endif()
if(NOT DEFINED OUTPUT_TO)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E compare_files "${ACTUAL}" "${EXPECTED}"
    RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    file(READ "${ACTUAL}" actual_text)
    file(READ "${EXPECTED}" expected_text)
    message(SEND_ERROR "standard output differs from ${EXPECTED}\n"
      "--- expected\n${expected_text}--- actual (${ACTUAL})\n${actual_text}---")
    set(failed TRUE)
  endif()
endif()
if(failed)
  message(FATAL_ERROR "${PROGRAM} did not behave as expected")
endif()

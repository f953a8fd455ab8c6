# SPDX-License-Identifier: MIT

# Runs one libFuzzer target for a CTest test (cmake -P).
#   FUZZER      the fuzz target
#   SEEDS       its seed corpus in the source tree; only read
#   SECONDS     0: run every seed once; else fuzz for that long
#   WORK_CORPUS with SECONDS > 0: the working corpus, emptied first; new
#               inputs go here, never into SEEDS
#   ARTIFACTS   prefix of the files libFuzzer writes for a finding
#   OPTIONS     further libFuzzer flags (a list)
# Fails when the fuzzer reports anything (a crash, a violated invariant, a
# leak, a sanitizer report, a timeout, running out of memory).
foreach(var FUZZER SEEDS SECONDS ARTIFACTS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_fuzzer.cmake: ${var} is not set")
  endif()
endforeach()
if(NOT IS_DIRECTORY "${SEEDS}")
  message(FATAL_ERROR "run_fuzzer.cmake: no seed corpus at ${SEEDS}")
endif()

file(MAKE_DIRECTORY "${ARTIFACTS}")
if(SECONDS EQUAL 0)
  set(run -runs=0 "${SEEDS}")
else()
  file(REMOVE_RECURSE "${WORK_CORPUS}")
  file(MAKE_DIRECTORY "${WORK_CORPUS}")
  # libFuzzer writes new inputs into the first corpus directory only.
  set(run -max_total_time=${SECONDS} "${WORK_CORPUS}" "${SEEDS}")
endif()

execute_process(
  COMMAND "${FUZZER}" ${OPTIONS} "-artifact_prefix=${ARTIFACTS}" ${run}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${FUZZER} failed (${status}); the input is kept under ${ARTIFACTS}")
endif()

# SPDX-License-Identifier: MIT

# Sourced by the scripts in this directory: runs their build and test steps
# so that a failure says which step failed and shows the end of that step's
# output, the compiler's or the test's error included, on standard error.

# How much of a failed step's output is shown again.
step_tail_lines=${STEP_TAIL_LINES:-60}

# parallel_levels: exports CMAKE_BUILD_PARALLEL_LEVEL and
# CTEST_PARALLEL_LEVEL, the numbers of jobs that cmake --build and ctest
# (and so each step of cmake --workflow) run: each as it is set, else JOBS,
# else the number of cores (nproc). A number that is not a whole number
# above 0 ends the script with status 2 and says which variable gave it.
parallel_levels() {
  local cores variable value from
  cores=$(nproc)
  for variable in CMAKE_BUILD_PARALLEL_LEVEL CTEST_PARALLEL_LEVEL; do
    if [[ -n ${!variable:-} ]]; then
      from=$variable value=${!variable}
    elif [[ -n ${JOBS:-} ]]; then
      from=JOBS value=$JOBS
    else
      from=nproc value=$cores
    fi
    if [[ ! $value =~ ^[1-9][0-9]*$ ]]; then
      echo "${0##*/}: ${from} must be a whole number above 0, not '${value}'" >&2
      exit 2
    fi
    export "${variable}=${value}"
  done
}

# failed_tests <report>: each test that failed in CTest's JUnit report
# <report> (a test preset's outputJUnitFile, CTest's --output-junit): a line
# "--- <name>", or "--- <name> (not run: <reason>)" for a test that CTest
# did not start, then the test's output. Tests that passed, skipped
# themselves (SKIP_RETURN_CODE, SKIP_REGULAR_EXPRESSION) or are disabled are
# left out. Prints nothing where there is no such file or it cannot be read
# (then the end of the log is all there is to show).
failed_tests() {
  [[ -f $1 ]] || return 0
  python3 - "$1" 2>/dev/null <<'EOF'
import sys
import xml.etree.ElementTree as ElementTree

for case in ElementTree.parse(sys.argv[1]).getroot().iter("testcase"):
    status = case.get("status")
    skipped = case.find("skipped")
    reason = "" if skipped is None else skipped.get("message", "")
    if status == "fail":
        print("--- " + case.get("name"))
    elif status == "notrun" and reason != "SKIP_REGULAR_EXPRESSION_MATCHED" \
            and not reason.startswith("SKIP_RETURN_CODE="):
        print("--- " + case.get("name") + " (not run: " + reason + ")")
    else:
        continue
    output = case.findtext("system-out") or ""
    sys.stdout.write(output)
    if output and not output.endswith("\n"):
        sys.stdout.write("\n")
EOF
}

# step_failed <step> <status> <log> [<report>]: the report of a failed step.
# When the step ran tests and <report> is CTest's JUnit report of them, the
# failed tests and their output come first, since the end of the log holds
# only their names.
step_failed() {
  local step=$1 status=$2 log=$3 tests
  tests=$(failed_tests "${4:-}") || tests=""
  {
    echo
    if [[ -n $tests ]]; then
      echo "${0##*/}: ${step} failed (exit status ${status}); the tests that failed:"
      echo "$tests"
      echo "${0##*/}: the end of its output:"
      tail -n 15 "$log"
    else
      echo "${0##*/}: ${step} failed (exit status ${status}); the end of its output:"
      tail -n "$step_tail_lines" "$log"
    fi
    echo "${0##*/}: ${step} failed (exit status ${status})"
  } >&2
}

# quiet_step <step> <command>...: runs the command with its output kept
# aside, and prints nothing when it succeeds. When it fails, reports it with
# step_failed and exits with its status.
quiet_step() {
  local step=$1 log status=0
  shift
  log=$(mktemp "${TMPDIR:-/tmp}/step.XXXXXX")
  "$@" >"$log" 2>&1 || status=$?
  if [[ $status -ne 0 ]]; then
    step_failed "$step" "$status" "$log"
    rm -f "$log"
    exit "$status"
  fi
  rm -f "$log"
}

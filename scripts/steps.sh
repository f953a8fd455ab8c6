# SPDX-License-Identifier: MIT

# Sourced by the scripts in this directory: runs their build and test steps
# so that a failure says which step failed and shows the end of that step's
# output, the compiler's or the test's error included, on standard error.

# How much of a failed step's output is shown again.
step_tail_lines=${STEP_TAIL_LINES:-60}

# failed_tests <log>: what CTest printed for each test that did not pass:
# its result line and, under outputOnFailure, the test's own output, up to
# CTest's next progress line or, after the last test, its summary.
failed_tests() {
  awk '/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: .*\*\*\*/ { show = 1; print; next }
       /^ *[0-9]+\/[0-9]+ Test +#|^ *Start +[0-9]+: |^[0-9]+% tests passed, / { show = 0 }
       show' "$1"
}

# step_failed <step> <status> <log>: the report of a failed step. For a test
# step, the failed tests' output comes first, since the end of the log holds
# only their names.
step_failed() {
  local step=$1 status=$2 log=$3 tests
  tests=$(failed_tests "$log")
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

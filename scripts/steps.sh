# Sourced by the scripts in this directory: runs their build and test steps
# so that a failure says which step failed and shows the end of that step's
# output, the compiler's or the test's error included, on standard error.

# How much of a failed step's output is shown again.
step_tail_lines=${STEP_TAIL_LINES:-60}

# step_failed <step> <status> <log>: the report of a failed step.
step_failed() {
  local step=$1 status=$2 log=$3
  {
    echo
    echo "${0##*/}: ${step} failed (exit status ${status}); the end of its output:"
    tail -n "$step_tail_lines" "$log"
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

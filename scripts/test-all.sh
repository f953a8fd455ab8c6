#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks the layout of the C++ sources, then builds and passes every test:
# g++ and clang++ with warnings as errors, the sanitizer build, the fuzzers
# (seed corpus replay, then a bounded fuzzing run), and the Windows build
# under Wine. Installs the Debian packages the tests need when missing. Every
# preset runs even when the layout check or an earlier preset fails; the exit
# status is non-zero when any failed.
#
# The output of every step is shown as it comes; when a step fails, the end
# of its output is shown again at the end of that preset, with the step's
# name, so the compiler's or the test's error need not be searched for. When
# tests fail, each one's name and output come first, read from CTest's JUnit
# report.
#
# Arguments, if any, name the presets to run (default: all five).
#
# Builds and tests run CMAKE_BUILD_PARALLEL_LEVEL and CTEST_PARALLEL_LEVEL
# jobs, or JOBS for both where either is unset, or one a core.
set -uo pipefail
cd "$(dirname "$0")/.." || exit
source scripts/steps.sh
parallel_levels

logs=$(mktemp -d "${TMPDIR:-/tmp}/test-all.XXXXXX")
trap 'rm -rf "$logs"' EXIT

status=0
scripts/install-test-deps.sh 2>&1 | tee "$logs/install-test-deps" || status=${PIPESTATUS[0]}
if [[ $status -ne 0 ]]; then
  step_failed "installing the test packages (scripts/install-test-deps.sh)" "$status" \
    "$logs/install-test-deps"
  exit "$status"
fi

presets=("$@")
[[ ${#presets[@]} -gt 0 ]] || presets=(ci-gcc ci-clang sanitize fuzz windows)

failed=()
started=$SECONDS

# The layout of the C++ sources, before any build; a difference fails the
# run, but the presets still run.
echo "=== format"
status=0
scripts/check-format.sh 2>&1 | tee "$logs/format" || status=${PIPESTATUS[0]}
if [[ $status -eq 0 ]]; then
  echo "=== format: passed"
else
  step_failed "checking the layout of the C++ sources (scripts/check-format.sh)" \
    "$status" "$logs/format"
  echo "=== format: FAILED"
  failed+=(format)
fi

for preset in "${presets[@]}"; do
  echo "=== ${preset}"
  preset_started=$SECONDS
  log="$logs/${preset}"
  # CTest's JUnit report, which the test presets write (outputJUnitFile)
  # into their build directory, build/<preset>; one of an earlier run must
  # not be taken for this run's.
  report="build/${preset}/ctest-junit.xml"
  rm -f "$report"
  status=0
  cmake --workflow --preset "${preset}" --fresh 2>&1 | tee "$log" || status=${PIPESTATUS[0]}
  if [[ $status -eq 0 ]]; then
    echo "=== ${preset}: passed in $((SECONDS - preset_started)) s"
  else
    # cmake --workflow announces each step ("Executing workflow step 2 of 3:
    # build preset \"ci-gcc\""); the last one announced is the one that failed.
    step=$(sed -n 's/^Executing workflow step [0-9]* of [0-9]*: //p' "$log" | tail -n 1)
    step_failed "preset ${preset}, step ${step:-before the first step}" "$status" "$log" \
      "$report"
    echo "=== ${preset}: FAILED after $((SECONDS - preset_started)) s"
    failed+=("${preset}")
  fi
done

echo "=== ${#presets[@]} presets in $((SECONDS - started)) s"
if [[ ${#failed[@]} -gt 0 ]]; then
  echo "=== failed: ${failed[*]}"
  exit 1
fi

#!/usr/bin/env bash
# Builds and passes every test: g++ and clang++ with warnings as errors, the
# sanitizer build, the fuzzers (seed corpus replay, then a bounded fuzzing
# run), and the Windows build under Wine. Installs the Debian packages the
# tests need when missing. Every preset runs even when an earlier one fails;
# the exit status is non-zero when any failed.
#
# Arguments, if any, name the presets to run (default: all five).
set -uo pipefail
cd "$(dirname "$0")/.." || exit

scripts/install-test-deps.sh || exit

export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}"

presets=("$@")
[[ ${#presets[@]} -gt 0 ]] || presets=(ci-gcc ci-clang sanitize fuzz windows)

failed=()
started=$SECONDS
for preset in "${presets[@]}"; do
  echo "=== ${preset}"
  preset_started=$SECONDS
  if cmake --workflow --preset "${preset}" --fresh; then
    echo "=== ${preset}: passed in $((SECONDS - preset_started)) s"
  else
    echo "=== ${preset}: FAILED after $((SECONDS - preset_started)) s"
    failed+=("${preset}")
  fi
done

echo "=== ${#presets[@]} presets in $((SECONDS - started)) s"
if [[ ${#failed[@]} -gt 0 ]]; then
  echo "=== failed presets: ${failed[*]}"
  exit 1
fi

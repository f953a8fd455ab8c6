#!/usr/bin/env bash
# Builds and passes every test: g++ and clang++ with warnings as errors, the
# sanitizer build, the fuzzers for a bounded time, and the Windows build
# under Wine. Installs the Debian packages the tests need when missing.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-test-deps.sh

export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}"
for preset in ci-gcc ci-clang sanitize fuzz windows; do
  echo "=== ${preset}"
  cmake --workflow --preset "${preset}" --fresh
done

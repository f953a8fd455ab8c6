#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks that every tracked C++ file is laid out as .clang-format says:
# clang-format in dry-run mode, each difference reported as a warning with
# its file and line, and a non-zero exit status when there is any. Changes
# nothing; `clang-format -i FILE` applies the layout.
set -euo pipefail
cd "$(dirname "$0")/.."

clang_format=${CLANG_FORMAT:-clang-format}
command -v "$clang_format" >/dev/null || {
  echo "${0##*/}: ${clang_format} is not installed (Debian package clang-format)" >&2
  exit 1
}
git ls-files -z -- '*.cc' '*.h' | xargs -0 "$clang_format" --dry-run --Werror

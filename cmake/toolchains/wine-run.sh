#!/bin/sh
# SPDX-License-Identifier: MIT
# CMAKE_CROSSCOMPILING_EMULATOR of the Windows cross build: runs one Windows
# program under Wine, with its arguments, standard streams and exit status
# passed through unchanged.
#
# Wine must add nothing of its own to the program's standard error, because
# tests compare those bytes exactly, and starts must stay cheap, because every
# test is a separate start. So, serialised by a lock beside the prefix so that
# parallel tests cannot race:
#   - the prefix is created once, with its output thrown away ("created the
#     configuration directory" and the like go to standard error otherwise);
#   - a wineserver is kept alive (-p) until $linger seconds after the last
#     program ends, and the Wine services are started from here with their
#     standard streams on /dev/null, so later starts find them running.
# Wine starts its services from whichever program finds them missing, and
# they inherit that program's standard streams and outlive it. Were those
# the test's pipes, CTest would wait for them to close long after the
# program had exited. So the program writes into files, whose bytes are then
# copied to this script's standard output and standard error.
#
# wine-run.sh --prepare only gets the prefix and the server ready; CTest
# does that before its first test discovery (cmake/SceneResolutionWinePrefix.cmake).
#
# WINEPREFIX: the prefix to use (CTest sets one inside the build tree);
# without it, a private prefix under the user's cache directory.
# SCENE_RESOLUTION_WINE: the wine64 loader to use.
set -eu

linger=30

wine=${SCENE_RESOLUTION_WINE:-}
if [ -z "$wine" ]; then
  for candidate in wine64 /usr/lib/wine/wine64 /usr/lib64/wine/wine64; do
    if command -v "$candidate" >/dev/null 2>&1; then
      wine=$(command -v "$candidate")
      break
    fi
  done
fi
if [ -z "$wine" ]; then
  echo "wine-run.sh: wine64 not found (Debian package wine64)" >&2
  exit 127
fi
wineserver=$(dirname "$wine")/wineserver
[ -x "$wineserver" ] || wineserver=$(command -v wineserver || echo wineserver)

export WINEPREFIX="${WINEPREFIX:-${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}/scene-resolution/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
# No Mono or Gecko: console programs need neither, and their installers
# would be offered on the first start.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
# The loader wrapper in /usr/bin would otherwise set this itself.
export WINELOADER="${WINELOADER:-$wine}"

mkdir -p "$WINEPREFIX"
(
  flock 9
  # Exit status 0: a server was started for this prefix; 2: one runs already.
  # The lock's descriptor is closed for everything started here: a server
  # or service that inherited it would hold the lock for as long as it runs.
  if "$wineserver" "-p$linger" </dev/null >/dev/null 2>&1 9>&-; then
    if [ -f "$WINEPREFIX/.scene-resolution-ready" ]; then
      "$wine" wineboot </dev/null >/dev/null 2>&1 9>&-
    else
      "$wine" wineboot --init </dev/null >/dev/null 2>&1 9>&-
      touch "$WINEPREFIX/.scene-resolution-ready"
    fi
  fi
) 9>"$WINEPREFIX.lock"

[ "${1:-}" != "--prepare" ] || exit 0

out=$(mktemp "${TMPDIR:-/tmp}/wine-run.out.XXXXXX")
err=$(mktemp "${TMPDIR:-/tmp}/wine-run.err.XXXXXX")
trap 'rm -f "$out" "$err"' EXIT
status=0
"$wine" "$@" >"$out" 2>"$err" || status=$?
cat "$out"
cat "$err" >&2
exit "$status"

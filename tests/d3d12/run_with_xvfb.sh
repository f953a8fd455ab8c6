#!/bin/sh
# SPDX-License-Identifier: MIT
# run_with_xvfb.sh <emulator> <program> [<argument>...]: runs a Windows
# program under Wine with an X display of its own, and stops everything it
# started when the program ends; the program's exit status is the script's.
#
# Wine's Vulkan, and so its d3d12.dll, needs an X display: without one Wine
# falls back to its null display driver, which has no Vulkan. So:
#   - Xvfb picks a free display itself (-displayfd) and admits only clients
#     with a fresh cookie (-auth; the server takes every cookie of the file,
#     whatever display it names);
#   - the Wine prefix (WINEPREFIX, which the test sets to one of its own) gets
#     its server and services started on that display, and they are stopped
#     with `wineserver -k` at the end, before Xvfb is, since they outlive the
#     program otherwise.
# The Vulkan loader is pinned to a driver by VK_DRIVER_FILES and
# VK_ICD_FILENAMES, which the test sets.
set -eu

[ $# -ge 2 ] || { echo "usage: run_with_xvfb.sh <emulator> <program> [<argument>...]" >&2; exit 2; }
: "${WINEPREFIX:?run_with_xvfb.sh needs WINEPREFIX: a prefix of its own}"
emulator=$1
shift

wineserver=${SCENE_RESOLUTION_WINESERVER:-}
if [ -z "$wineserver" ]; then
  for candidate in wineserver /usr/lib/wine/wineserver /usr/lib64/wine/wineserver; do
    if command -v "$candidate" >/dev/null 2>&1; then
      wineserver=$(command -v "$candidate")
      break
    fi
  done
fi
[ -n "$wineserver" ] || { echo "run_with_xvfb.sh: wineserver not found (Debian package wine64)" >&2; exit 127; }

work=$(mktemp -d "${TMPDIR:-/tmp}/run_with_xvfb.XXXXXX")
xvfb=""
stop() {
  WINEPREFIX=$WINEPREFIX "$wineserver" -k >/dev/null 2>&1 || true
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap stop EXIT
trap 'exit 130' INT TERM

# A server of this prefix left by an interrupted run would keep its old
# display.
"$wineserver" -k >/dev/null 2>&1 || true

cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
: >"$work/auth"
xauth -q -f "$work/auth" add :0 MIT-MAGIC-COOKIE-1 "$cookie"
Xvfb -displayfd 3 -auth "$work/auth" -nolisten tcp -screen 0 64x64x24 \
  3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
tries=0
while ! grep -q '^[0-9][0-9]*$' "$work/display" 2>/dev/null; do
  if ! kill -0 "$xvfb" 2>/dev/null || [ $tries -ge 100 ]; then
    echo "run_with_xvfb.sh: Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
  fi
  tries=$((tries + 1))
  sleep 0.1
done
display=$(cat "$work/display")
xauth -q -f "$work/auth" add ":$display" MIT-MAGIC-COOKIE-1 "$cookie"
export DISPLAY=":$display" XAUTHORITY="$work/auth"

status=0
"$emulator" "$@" || status=$?
exit "$status"

#!/bin/sh
# SPDX-License-Identifier: MIT
# run_with_xvfb_test.sh <run_with_xvfb.sh> <wineserver>: runs the runner with
# sh as the emulator and a program that notes what the runner gave it, then
# exits 3. Passes when the runner's status is 3, the program ran on a display
# of its own with a cookie file, and afterwards the Xvfb of that display and
# a wineserver of the prefix that the program started have both stopped,
# and neither the display's socket nor the cookie file is left.
set -eu

[ $# -eq 2 ] || { echo "usage: run_with_xvfb_test.sh <run_with_xvfb.sh> <wineserver>" >&2; exit 2; }
runner=$1
wineserver=$2

work=$(mktemp -d "${TMPDIR:-/tmp}/run_with_xvfb_test.XXXXXX")
export WINEPREFIX="$work/prefix"
export SCENE_RESOLUTION_WINESERVER="$wineserver"
mkdir "$WINEPREFIX"

# Whether process $1 has ended: gone, or a zombie that nobody reaped.
ended() {
  [ ! -e "/proc/$1" ] || [ "$(sed 's/.*) \(.\).*/\1/' "/proc/$1/stat" 2>/dev/null)" = Z ]
}

# Whatever the runner left running is stopped here, so that a failing run
# leaves nothing behind either.
cleanup() {
  "$wineserver" -k >/dev/null 2>&1 || true
  for file in "$work/xvfb_pid" "$work/wineserver_pid"; do
    if [ -s "$file" ] && ! ended "$(cat "$file")"; then
      kill "$(cat "$file")" 2>/dev/null || true
    fi
  done
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() {
  echo "run_with_xvfb_test.sh: $*" >&2
  failures=$((failures + 1))
}

cat >"$work/program.sh" <<'PROGRAM'
# Run by the runner: notes the display, its Xvfb, the cookie file and a
# wineserver of the prefix, started here and up before the program exits.
set -eu
work=$1
printf '%s\n' "${DISPLAY:-}" >"$work/display"
printf '%s\n' "${XAUTHORITY:-}" >"$work/xauthority"
number=${DISPLAY#:}
stat -c %i "/tmp/.X11-unix/X$number" >"$work/socket_inode"
# The runner's child named Xvfb, from /proc: "pid (comm) state ppid ...".
for stat in /proc/[0-9]*/stat; do
  sed -n 's/^\([0-9]*\) (Xvfb) . \([0-9]*\) .*/\1 \2/p' "$stat" 2>/dev/null || true
done | while read -r pid parent; do
  [ "$parent" != "$PPID" ] || printf '%s\n' "$pid"
done >"$work/xvfb_pid"
"$SCENE_RESOLUTION_WINESERVER" -f -p &
server=$!
printf '%s\n' "$server" >"$work/wineserver_pid"
tries=0
until [ -S "/proc/$server/cwd/socket" ]; do
  [ $tries -lt 100 ] || { echo "program: wineserver did not start" >&2; exit 1; }
  tries=$((tries + 1))
  sleep 0.1
done
exit 3
PROGRAM

status=0
sh "$runner" sh "$work/program.sh" "$work" || status=$?
[ "$status" -eq 3 ] || fail "the runner gave status $status for a program that exited 3"

display=$(cat "$work/display" 2>/dev/null || true)
case $display in
  :[0-9]*) ;;
  *) fail "the program ran with DISPLAY '$display', not a display of its own" ;;
esac
number=${display#:}
xauthority=$(cat "$work/xauthority" 2>/dev/null || true)
[ -n "$xauthority" ] || fail "the program ran without XAUTHORITY"
[ -z "$xauthority" ] || [ ! -e "$xauthority" ] || fail "the cookie file $xauthority is left"

xvfb=$(cat "$work/xvfb_pid" 2>/dev/null || true)
if [ -z "$xvfb" ]; then
  fail "the runner had no Xvfb child for display $display"
else
  ended "$xvfb" || fail "Xvfb (process $xvfb) of display $display still runs"
fi
# Another run may have taken the display since: only the same socket counts.
socket_inode=$(cat "$work/socket_inode" 2>/dev/null || true)
[ -n "$socket_inode" ] || fail "display $display had no socket in /tmp/.X11-unix"
if [ -n "$socket_inode" ] && [ -e "/tmp/.X11-unix/X$number" ] &&
  [ "$(stat -c %i "/tmp/.X11-unix/X$number")" = "$socket_inode" ]; then
  fail "the socket /tmp/.X11-unix/X$number of display $display is left"
fi

server=$(cat "$work/wineserver_pid" 2>/dev/null || true)
if [ -z "$server" ]; then
  fail "the program started no wineserver"
else
  ended "$server" || fail "the prefix's wineserver (process $server) still runs"
fi

[ "$failures" -eq 0 ] || exit 1
echo "run_with_xvfb.sh gave status 3 on display $display and stopped Xvfb and wineserver"

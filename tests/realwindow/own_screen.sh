#!/usr/bin/env bash
# Runs a command on an X server of its own with one screen of the given size, so that the
# game meets a screen smaller than the suite's.
#
# Usage: own_screen.sh WIDTHxHEIGHT COMMAND...
set -euo pipefail

size=$1
shift
work=$(mktemp -d "${TMPDIR:-/tmp}/jogak-screen.XXXXXX")
xvfb=
cleanup() {
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display itself and tells its number, so parallel runs never collide.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
if ! read -r display <"$work/display" || [ -z "$display" ]; then
  echo "Xvfb did not start:"
  cat "$work/xvfb.log"
  exit 1
fi
DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$@"

#!/usr/bin/env bash
# What the desktop reads off the game's window on X: the icon in every size, the title, and
# the class by which its launcher is found. The game is started as a desktop session would
# start it where a Wayland display sits beside the X one, and must come up on X.
# A second start passes one of Qt's own options and arguments the game does not know.
#
# Usage: window_identity.sh PATH-TO-jogak (on the X display in $DISPLAY)
set -uo pipefail

source "$(cd "$(dirname "$0")" && pwd)/support/checks.sh"
jogak_argument "${1:-}"
for tool in xdotool xprop; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done
[ -n "${DISPLAY:-}" ] || { echo "FAIL: no X display (DISPLAY is not set)"; exit 1; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/jogak-identity.XXXXXX")
mkdir -p "$WORK/run"
chmod 700 "$WORK/run"
finish() {
  stop_game
  rm -rf "$WORK"
}
trap finish EXIT

# start_game [VARIABLE=VALUE...] COMMAND...: starts the game with no platform chosen unless
# the arguments choose one; WIN is its main window once it is mapped.
WIN=
start_game() {
  stop_game
  (cd "$WORK" && exec env -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$WORK/run" QT_SCALE_FACTOR=1 "$@") >"$WORK/jogak.log" 2>&1 &
  GAME_PID=$!
  local deadline=$(($(now_ms) + 30000))
  WIN=
  while [ -z "$WIN" ]; do
    WIN=$(xdotool search --all --onlyvisible --pid "$GAME_PID" 2>/dev/null | head -n 1)
    [ -n "$WIN" ] && return 0
    kill -0 "$GAME_PID" 2>/dev/null || { cat "$WORK/jogak.log"; return 1; }
    [ "$(now_ms)" -ge "$deadline" ] && return 1
    sleep 0.1
  done
}
property() { xprop -id "$WIN" -len 100000000 "$@" 2>/dev/null; }
icon_sizes() { property _NET_WM_ICON | grep -ao 'Icon ([0-9]* x [0-9]*)' | grep -o '[0-9]* x [0-9]*' | tr -d ' ' | sort -n | tr '\n' ' '; }
# expect DESCRIPTION SEEN WANTED
expect() { if [ "$2" = "$3" ]; then pass "$1: $2"; else fail "$1: saw $2, expected $3"; fi; }

echo "== a Wayland display beside the X one, no platform chosen"
if start_game WAYLAND_DISPLAY=jogak-no-such-display XDG_SESSION_TYPE=wayland "$JOGAK"; then
  pass "the game came up on X (window $WIN)"
  # Left to itself, Qt in a Wayland session tries Wayland first, and falls back to X only
  # because this display does not exist.
  if grep -qi wayland "$WORK/jogak.log"; then
    fail "Qt tried Wayland first: $(grep -i wayland "$WORK/jogak.log" | head -n 1)"
  else
    pass "X was chosen before Qt tried Wayland"
  fi
  # The icon is given once the first frame is up.
  want="16x16 24x24 32x32 48x48 64x64 128x128 256x256 "
  deadline=$(($(now_ms) + 10000))
  while [ "$(icon_sizes)" != "$want" ] && [ "$(now_ms)" -lt "$deadline" ]; do sleep 0.1; done
  expect "_NET_WM_ICON sizes" "$(icon_sizes)" "$want"
  expect "WM_NAME" "$(property WM_NAME)" 'WM_NAME(STRING) = "jogak"'
  expect "_NET_WM_NAME" "$(property _NET_WM_NAME)" '_NET_WM_NAME(UTF8_STRING) = "jogak"'
  expect "WM_CLASS" "$(property WM_CLASS)" 'WM_CLASS(STRING) = "jogak", "jogak"'
else
  fail "no window of the game appeared on X within 30 s"
fi

echo "== Qt's own option and arguments the game does not know"
if start_game QT_QPA_PLATFORM=xcb "$JOGAK" -name jogak-check no-such-picture.bmp --frobnicate; then
  pass "the game came up (window $WIN)"
  expect "WM_CLASS after -name" "$(property WM_CLASS)" 'WM_CLASS(STRING) = "jogak-check", "jogak"'
  expect "WM_NAME" "$(property WM_NAME)" 'WM_NAME(STRING) = "jogak"'
else
  fail "no window of the game appeared within 30 s"
fi

if [ "$failures" -gt 0 ]; then
  echo "FAILED ($failures failed check(s))"
  exit 1
fi
echo "all checks passed"

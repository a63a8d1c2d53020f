#!/usr/bin/env bash
# Takes the README's screenshots from the real game: a board in the middle of a game with the
# whole picture beside it, and the tile size panel. The game runs on an X server of its own,
# so nothing else is on its screen; the pictures are its window alone, made small.
#
# Usage: scripts/screenshots.sh [PATH-TO-jogak [OUTPUT-FOLDER]]
#   (by default build/src/app/jogak, built first if missing, and doc/screenshots)
set -euo pipefail
cd "$(dirname "$0")/.."
JOGAK=${1:-build/src/app/jogak}
OUT=${2:-doc/screenshots}
if [ ! -x "$JOGAK" ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build --target jogak
fi
for tool in Xvfb xdotool import convert optipng; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/setup.sh installs it)" >&2; exit 1; }
done
mkdir -p "$OUT"
screen() { python3 tests/realwindow/screen.py "$@"; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/jogak-screenshots.XXXXXX")
mkdir -p "$WORK/run"
chmod 700 "$WORK/run"
source tests/support/own_xvfb.sh
GAME_PID=
finish() {
  [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null && wait "$GAME_PID" 2>/dev/null
  stop_own_xvfb
  rm -rf "$WORK"
}
trap finish EXIT
start_own_xvfb 1024x768 || exit 1

# until_ok SECONDS COMMAND...
until_ok() {
  local deadline=$(($(date +%s) + $1))
  shift
  until "$@" >/dev/null 2>&1; do
    [ "$(date +%s)" -ge "$deadline" ] && { echo "timed out waiting for: $*" >&2; return 1; }
    sleep 0.1
  done
}
shot() { import -window root -depth 8 "ppm:$WORK/screen.ppm" 2>/dev/null; }
# The client area's point, below the 20-pixel menu bar, on the screen.
WX=0 WY=0
place() { read -r WX WY < <(xdotool getwindowgeometry "$WIN" | awk '/Position/ {split($2, p, ","); print p[1], p[2]}'); }
key() { xdotool windowfocus --sync "$WIN" key --clearmodifiers "$1"; }

env QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1 XDG_RUNTIME_DIR="$WORK/run" LANG=C.UTF-8 "$JOGAK" >"$WORK/jogak.log" 2>&1 &
GAME_PID=$!
window() { WIN=$(xdotool search --onlyvisible --pid "$GAME_PID" --name '^jogak$' | head -n 1) && [ -n "$WIN" ]; }
until_ok 30 window
convert resources/pictures/board.bmp -depth 8 "ppm:$WORK/board.ppm"
layout() {
  shot
  place
  screen layout "$WORK/screen.ppm" --origin "$((WX + 9)),$((WY + 30))" --tile 50 --grid 4,4 --picture "$WORK/board.ppm"
}
home() { [ "$(layout)" = "$(screen home --grid 4,4)" ]; }
until_ok 10 home

# A game under way: the shuffle over (the board the same twice over, with one blank), then
# the whole picture beside it.
key ctrl+s
settled() {
  local a b
  a=$(layout) && sleep 0.5 && b=$(layout)
  [ "$a" = "$b" ] && screen describe "$b" | grep -q 'blanks=1 '
}
until_ok 30 settled
key ctrl+v
beside() { shot && place && screen picture "$WORK/screen.ppm" "$((WX + 219))" "$((WY + 30))" "$WORK/board.ppm"; }
until_ok 10 beside
import -window "$WIN" "$WORK/game.png"

# The tile size panel over the picture.
key ctrl+d
panel() { shot && place && screen uniform "$WORK/screen.ppm" "$((WX + 400))" "$((WY + 120))" 1 1 240,240,240; }
until_ok 10 panel
import -window "$WIN" "$WORK/size-panel.png"

for name in game size-panel; do
  convert "$WORK/$name.png" -strip "$OUT/$name.png"
  optipng -quiet -o7 "$OUT/$name.png"
  echo "$OUT/$name.png: $(identify -format '%wx%h' "$OUT/$name.png"), $(stat -c %s "$OUT/$name.png") bytes"
done

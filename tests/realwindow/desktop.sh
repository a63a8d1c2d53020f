#!/usr/bin/env bash
# The game on a desktop, in a real X window under a window manager (openbox) with an
# accessibility bus: a picture named on the command line, what a screen reader hears of the
# board and its press action, a file dropped by the XDND protocol as a file manager drops
# it, and under a Korean locale the error report in Korean, centred by its frame.
#
# Usage: desktop.sh PATH-TO-jogak
#
# It runs on an X server of its own and a D-Bus session of its own. JOGAK_REALWINDOW_KEEP=1
# keeps the screenshots and logs, which are kept after a failure in any case.
set -uo pipefail
export PYTHONDONTWRITEBYTECODE=1

HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/../support/checks.sh"
jogak_argument "${1:-}"

# Everything runs inside a D-Bus session of its own (checks.sh says why).
jogak_own_session desktop "$@"

for tool in Xvfb openbox xdotool xwininfo xprop import convert; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done
# The accessibility and X client modules are Debian's, for Debian's Python.
PY=/usr/bin/python3
"$PY" -c 'import pyatspi, Xlib' 2>/dev/null || { echo "FAIL: python3-pyatspi or python3-xlib is not installed"; exit 1; }

source "$HERE/desktop_session.sh"

# X Y WIDTH HEIGHT of a window's client area on the screen.
window_geometry() {
  xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
    /^ *Width:/ {w=$2} /^ *Height:/ {h=$2} END {if (w) print x, y, w, h; else exit 1}'
}
geometry() { read -r WX WY WW WH < <(window_geometry "$WIN") && [ -n "${WH:-}" ]; }
geometry_is() { geometry && [ "$WX $WY $WW $WH" = "$1" ]; }
# wait_geometry DESCRIPTION WIDTH HEIGHT: the main window centred at the top the game gives it.
wait_geometry() {
  local want="$(((SCREEN_W - $2) / 2)) 103 $2 $3"
  if until_ok 15 geometry_is "$want"; then
    pass "$1: the window is $2 x $3 at $(((SCREEN_W - $2) / 2)),103"
  else
    geometry
    fail "$1: the window is at ${WX:-?},${WY:-?}, ${WW:-?} x ${WH:-?}; expected $want"
  fi
}
# Screen coordinates of a point of the main window's client area, below its menu bar.
cx() { echo $((WX + $1)); }
cy() { echo $((WY + 20 + $1)); }

# start_game LOG [VARIABLE=VALUE...] [-- ARGUMENTS...]: the game in WORK, its main window WIN.
start_game() {
  local log=$1 environment=() arguments=()
  shift
  while [ $# -gt 0 ] && [ "$1" != -- ]; do environment+=("$1"); shift; done
  [ "${1:-}" = -- ] && shift
  arguments=("$@")
  stop_game
  (
    cd "$WORK" || exit 1
    exec env QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "${environment[@]}" "$JOGAK" "${arguments[@]}"
  ) >"$WORK/$log" 2>&1 &
  GAME_PID=$!
  wait_main_window
}
# The first viewable window of the game other than its main window.
dialog() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$GAME_PID" 2>/dev/null); do
    [ "$w" != "$WIN" ] && xwininfo -id "$w" 2>/dev/null | grep -q 'Map State: IsViewable' && echo "$w" && return 0
  done
  return 1
}
press() {
  timeout 10 xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1" 2>/dev/null
  xdotool key --clearmodifiers "$2" 2>/dev/null
}

# The board the checks expect: tile side, columns, rows and the picture it is cut from.
TILE=50 COLS=4 ROWS=4 PICTURE=
layout_now() {
  shot "$1"
  screen layout "$SHOT" --origin "$(cx 9),$(cy 10)" --tile "$TILE" --grid "$COLS,$ROWS" --picture "$PICTURE"
}
# wait_layout NAME LAYOUT SECONDS: until the screen shows the layout; SEEN the last seen.
SEEN=
wait_layout() {
  local deadline=$(($(now_ms) + $3 * 1000))
  while :; do
    geometry
    SEEN=$(layout_now "$1")
    [ "$SEEN" = "$2" ] && return 0
    [ "$(now_ms)" -ge "$deadline" ] && return 1
    sleep 0.2
  done
}
# heard_is LAYOUT: the tile buttons' names say the layout.
heard_is() { [ "$(atspi tiles "$TILE")" = "$1" ]; }

# ---------------------------------------------------------------- the desktop

echo "== the desktop: an X server, a window manager, an accessibility bus"
start_own_xvfb 1280x1024 "$WORK/xvfb.log" || abort "Xvfb would not start"
read -r SCREEN_W SCREEN_H < <(xdotool getdisplaygeometry)
openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
WM_PID=$!
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
until_ok 15 wm_ready || abort "openbox did not take the screen"
pass "Xvfb on $DISPLAY (${SCREEN_W}x$SCREEN_H), openbox managing it, a D-Bus session"
# The accessibility bus is up before the game starts, as a desktop session brings it up. Its
# launcher, started by the session bus, learns the display from the session's activation
# environment, and then announces the bus on that display's root window too, where the game
# and the screen reader look for it first.
dbus-update-activation-environment DISPLAY || abort "the D-Bus session does not take the display"
A11Y_BUS=$(gdbus call --session -d org.a11y.Bus -o /org/a11y/bus -m org.a11y.Bus.GetAddress 2>&1) ||
  abort "no accessibility bus: $A11Y_BUS"
a11y_on_root() { xprop -root AT_SPI_BUS 2>/dev/null | grep -q 'unix:'; }
until_ok 15 a11y_on_root || abort "the accessibility bus is not announced on the root window"
pass "an accessibility bus: $A11Y_BUS"

echo "== a picture named on the command line"
screen bmp "$WORK/picture.bmp" 250 170 >/dev/null || abort "cannot write the picture"
convert "$WORK/picture.bmp" -depth 8 "ppm:$WORK/picture.ppm" || abort "ImageMagick cannot read the picture"
start_game first.log -- picture.bmp more.bmp
pass "the game shows its window (window $WIN)"
# 250 x 170 at 50-pixel tiles: 5 x 3 tiles on a panel of 260 x 160; opened as a chosen file
# is, it turns the whole picture on beside the board.
wait_geometry "with the picture from the command line" $((260 + 18 + 250 + 10)) $((3 * 50 + 40))
TILE=50 COLS=5 ROWS=3 PICTURE=$WORK/picture.ppm
HOME_LAYOUT=$(screen home --grid "$COLS,$ROWS")
if wait_layout command-line "$HOME_LAYOUT" 10; then
  pass "the board is the picture's, in home order: $SEEN"
else
  fail "the board shows $SEEN, expected $HOME_LAYOUT"
fi
beside() { shot beside && screen picture "$SHOT" "$(cx 269)" "$(cy 10)" "$PICTURE" --w 250 --h 150; }
if until_ok 10 beside; then pass "the whole picture beside the board"; else fail "no picture beside the board"; fi

echo "== what a screen reader hears"
# The game joins the bus as it starts, and the screen reader sees the board once the game has
# answered for every tile of it.
tree_has_board() {
  atspi tree >"$WORK/tree.log" 2>&1 &&
    [ "$(grep -c 'push button "조각 [0-9]*" \[Press\]' "$WORK/tree.log")" -eq $((COLS * ROWS)) ]
}
until_ok 20 tree_has_board || fail "the game's board is not on the accessibility bus: $(cat "$WORK/tree.log")"
sed -n '1,12p' "$WORK/tree.log" | sed 's/^/      /'
info "... ($(grep -c 'push button' "$WORK/tree.log") push buttons in all)"
grep -q '^  frame "jogak"' "$WORK/tree.log" && pass "the window is a frame named \"jogak\"" ||
  fail "no frame \"jogak\" in the tree"
grep -q 'panel "게임판"' "$WORK/tree.log" && pass "the board is a panel named \"게임판\"" ||
  fail "no panel \"게임판\" in the tree"
grep -q 'image "원본이미지"' "$WORK/tree.log" && pass "the picture beside the board is an image named \"원본이미지\"" ||
  fail "no image \"원본이미지\" in the tree"
expect "tile buttons showing" "$(grep -c 'push button "조각 [0-9]*" \[Press\]' "$WORK/tree.log")" $((COLS * ROWS))
if until_ok 10 heard_is "$HOME_LAYOUT"; then
  pass "the tile buttons name the pieces as the screen shows them: $HOME_LAYOUT"
else
  fail "the tile buttons say $(atspi tiles "$TILE"), the screen $HOME_LAYOUT"
fi

press "$WIN" ctrl+s
# The shuffle is over when the game says so to the screen reader; the screen then shows the
# board at rest, with one blank.
shuffle_told_over() { [[ "$(atspi heard)" == "다 섞었습니다. "* ]]; }
settled() {
  SEEN=$(layout_now shuffle) || return 1
  [ "$(screen describe "$SEEN" | tr ' ' '\n' | sed -n 's/^blanks=//p')" = 1 ]
}
until_ok 30 shuffle_told_over || abort "the end of the shuffle was not told to the screen reader"
until_ok 30 settled || abort "the board did not come to rest with one blank"
SHUFFLED=$SEEN
if until_ok 10 heard_is "$SHUFFLED"; then
  pass "after the shuffle the names follow the board, the blank \"빈칸\": $SHUFFLED"
else
  fail "after the shuffle the tile buttons say $(atspi tiles "$TILE"), the screen $SHUFFLED"
fi
TARGET=$(screen pick-move "$SHUFFLED") || abort "no tile next to the blank"
BLANK=$(screen describe "$SHUFFLED" | tr ' ' '\n' | sed -n 's/^blank=//p')
EXPECTED=$(screen swap "$SHUFFLED" "$BLANK" "$TARGET")
IFS=, read -r trow tcol <<<"$TARGET"
out=$(atspi press "$trow" "$tcol" "$TILE")
info "$out (cell $TARGET, beside the blank at $BLANK)"
if wait_layout pressed "$EXPECTED" 10; then
  pass "the press action slid the tile into the blank: $SEEN"
else
  fail "after the press action the screen shows $SEEN, expected $EXPECTED"
fi
if until_ok 10 heard_is "$EXPECTED"; then
  pass "the names follow the move: $EXPECTED"
else
  fail "after the move the tile buttons say $(atspi tiles "$TILE"), the screen $EXPECTED"
fi

echo "== a file dropped on the window"
screen bmp "$WORK/dropped.bmp" 200 150 >/dev/null || abort "cannot write the picture to drop"
convert "$WORK/dropped.bmp" -depth 8 "ppm:$WORK/dropped.ppm" || abort "ImageMagick cannot read the dropped picture"
out=$("$PY" "$HERE/xdnd_drop.py" "$WIN" 60 80 text/uri-list "file://$WORK/dropped.bmp" 2>&1)
expect "a file dropped on the board" "$out" dropped
# 200 x 150: 4 x 3 tiles on a panel of 210 x 160, and the whole picture turned off again.
wait_geometry "with the dropped picture" $((210 + 10)) $((3 * 50 + 40))
COLS=4 ROWS=3 PICTURE=$WORK/dropped.ppm
HOME_LAYOUT=$(screen home --grid "$COLS,$ROWS")
if wait_layout dropped "$HOME_LAYOUT" 10; then
  pass "the board is the dropped picture's, in home order: $SEEN"
else
  fail "after the drop the board shows $SEEN, expected $HOME_LAYOUT"
fi
if until_ok 10 heard_is "$HOME_LAYOUT"; then pass "and its tiles are named for it"; else fail "the names after the drop: $(atspi tiles "$TILE")"; fi
# Text is refused, and nothing changes. It comes after the file: each drop here is a drag
# source of its own that the X server gives the same window id, and Qt, which never sees a
# source's window go, can take a quick second drag for the first one still hanging over it
# and refuse it. A file manager's drags come from one lasting source, seconds apart.
geometry
BEFORE="$WX $WY $WW $WH"
out=$("$PY" "$HERE/xdnd_drop.py" "$WIN" 60 80 text/plain "$WORK/dropped.bmp" 2>&1)
expect "text dropped on the board" "$out" refused
geometry
expect "the window after the refused drop" "$WX $WY $WW $WH" "$BEFORE"
expect "the board after the refused drop" "$(layout_now dropped-text)" "$HOME_LAYOUT"
press "$WIN" ctrl+z
until_ok 10 bash -c "! kill -0 $GAME_PID" && pass "Ctrl+Z ended the game" || fail "the game still runs after Ctrl+Z"

echo "== on a Korean desktop: the error report"
printf 'hello' >"$WORK/broken.bmp"
start_game korean.log LANG=ko_KR.UTF-8 LANGUAGE=ko -- broken.bmp
BOX=
until_ok 15 dialog && BOX=$(dialog)
[ -n "$BOX" ] || abort "no error report for the broken file on the command line"
pass "an error report for the broken file (window $BOX, \"$(xdotool getwindowname "$BOX")\")"
buttons_are() { [ "$(atspi buttons)" = "$1" ]; }
if until_ok 10 buttons_are 확인; then
  pass "its button is \"확인\""
else
  fail "its buttons are \"$(atspi buttons | tr '\n' ' ')\", not \"확인\""
fi
# It asks the window manager for a dialog's frame: a title and a close button, neither
# minimise nor maximise, in the Motif hints that window managers read. (Openbox offers every
# dialog its minimise button all the same.)
mwm_is_dialog() {
  local flags functions decorations
  IFS=, read -r flags functions decorations _ < <(xprop -id "$BOX" _MOTIF_WM_HINTS 2>/dev/null | sed -n 's/.* = //p' | tr -d ' ')
  [ -n "${decorations:-}" ] || return 1
  MWM="flags $flags, functions $functions, decorations $decorations"
  # Functions: all 0x1, minimise 0x8, maximise 0x10, close 0x20. Decorations: all 0x1,
  # title 0x8, minimise 0x20, maximise 0x40.
  (((flags & 3) == 3 && (functions & 0x19) == 0 && (functions & 0x20) && (decorations & 0x61) == 0 &&
    (decorations & 0x8)))
}
MWM=
if mwm_is_dialog; then pass "it asks for a dialog's frame: $MWM"; else fail "its Motif hints ask for more than a dialog's frame: ${MWM:-none}"; fi
actions=$(xprop -id "$BOX" _NET_WM_ALLOWED_ACTIONS 2>/dev/null | sed -n 's/.* = //p')
if grep -q MAXIMIZE <<<"$actions"; then fail "the window manager lets it be maximised: $actions"; else pass "it cannot be maximised"; fi
info "the window manager allows: $actions"
tree=$(atspi tree)
grep -q 'label "Stream read error."' <<<"$tree" && pass "its message stays \"Stream read error.\"" ||
  fail "the message is not \"Stream read error.\""
# The frame the window manager drew around it is in the middle of the screen.
extents() { xprop -id "$BOX" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p' | tr -d ' '; }
framed_centre() {
  local e l r t b x y w h
  e=$(extents) && [ -n "$e" ] || return 1
  IFS=, read -r l r t b <<<"$e"
  read -r x y w h < <(window_geometry "$BOX") || return 1
  FRAME="$((x - l)),$((y - t)) $((w + l + r))x$((h + t + b))"
  [ "$((x - l)),$((y - t))" = "$(((SCREEN_W - w - l - r) / 2)),$(((SCREEN_H - h - t - b) / 2))" ]
}
FRAME=
if until_ok 10 framed_centre; then
  pass "its frame is centred on the screen: $FRAME (frame extents $(extents))"
else
  fail "its frame is at $FRAME, not centred on the ${SCREEN_W}x$SCREEN_H screen"
fi
press "$BOX" Return
gone() { ! xwininfo -id "$BOX" 2>/dev/null | grep -q 'Map State: IsViewable'; }
until_ok 10 gone && pass "Enter closed it" || fail "the error report is still open after Enter"
wait_geometry "the board as it was" 220 240

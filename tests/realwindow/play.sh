#!/usr/bin/env bash
# Plays Jogak in a real X window as a player would and checks what the screen shows: the
# window's place and size, the board's colours and pieces, a tile caught between two cells
# during the shuffle, a move by mouse, the whole picture beside the board, a new tile size,
# a new picture, a file that is no picture, and the end of the game.
#
# Usage: play.sh PATH-TO-jogak
#
# The game gets an X server of its own (Xvfb on a display number the server picks itself),
# so no other program's windows share its screen or its keyboard focus, even when the test
# suite runs tests in parallel under one xvfb-run. JOGAK_REALWINDOW_DISPLAY=inherit plays
# on $DISPLAY instead (it must have no window manager). Screenshots are kept in a temporary
# folder; after a failure they are copied to a folder under $JOGAK_REALWINDOW_FAILURES (by
# default /tmp/jogak-realwindow-failures) named in the output. JOGAK_REALWINDOW_KEEP=1 keeps
# them after a pass as well.
set -uo pipefail
export PYTHONDONTWRITEBYTECODE=1

HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/../support/checks.sh"
jogak_argument "${1:-}"
SOURCE_PICTURE=$HERE/../../resources/pictures/board.bmp

for tool in xdotool xwininfo xprop xclip import convert mogrify python3; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done

WORK=$(mktemp -d "${TMPDIR:-/tmp}/jogak-realwindow.XXXXXX")
SHOTS=$WORK/shots
mkdir -p "$SHOTS" "$WORK/run"
chmod 700 "$WORK/run"

# The colours of the game's window.
PURPLE=128,0,128      # the form
PANEL=128,128,192     # the board panel, and the blank cell
PANEL2=240,240,240    # the tile size panel
MENU=20               # the menu bar's height
# Where things are in the client area (below the menu bar).
PANEL_X=4 PANEL_Y=5   # the board panel
TILE_X=9 TILE_Y=10    # the top-left tile: panel position plus the tiles' 5-pixel margin

WATCHDOG=
WIN=

# check DESCRIPTION COMMAND...: passes when the command succeeds; its output is the detail.
check() {
  local what=$1 out
  shift
  if out=$("$@" 2>&1); then
    pass "$what${out:+ -- $out}"
    return 0
  fi
  fail "$what${out:+ -- $out}"
  return 1
}
screen() { python3 "$HERE/screen.py" "$@"; }
source "$HERE/../support/own_xvfb.sh"

finish() {
  local rc=$?
  trap - EXIT
  [ -n "$WATCHDOG" ] && kill "$WATCHDOG" 2>/dev/null
  if [ -n "$GAME_PID" ] && kill -0 "$GAME_PID" 2>/dev/null; then
    kill "$GAME_PID" 2>/dev/null
    wait "$GAME_PID" 2>/dev/null
  fi
  stop_own_xvfb
  [ "$failures" -gt 0 ] && rc=1
  archive
  if [ "$rc" -ne 0 ]; then
    local keep
    keep="${JOGAK_REALWINDOW_FAILURES:-${TMPDIR:-/tmp}/jogak-realwindow-failures}/$(date +%Y%m%d-%H%M%S)-$$"
    if mkdir -p "$keep" && cp -r "$SHOTS"/. "$WORK"/*.log "$keep"/ 2>/dev/null; then
      echo "screenshots and logs of the failed run: $keep"
    else
      echo "screenshots and logs of the failed run: $WORK"
      exit "$rc"
    fi
    if [ -s "$WORK/jogak.log" ]; then
      echo "--- the game's output"
      cat "$WORK/jogak.log"
    fi
    echo "FAILED ($failures failed check(s))"
  elif [ -n "${JOGAK_REALWINDOW_KEEP:-}" ]; then
    echo "screenshots: $SHOTS"
    echo "all checks passed"
    exit 0
  else
    echo "all checks passed (screenshots removed; JOGAK_REALWINDOW_KEEP=1 keeps them)"
  fi
  rm -rf "$WORK"
  exit "$rc"
}
trap finish EXIT
trap 'echo "FAIL: interrupted"; exit 1' INT TERM
# Every wait has its own time limit; this one keeps the whole run inside the test's time
# limit, so that the X server and the game are always cleaned up.
(
  sleep "${JOGAK_REALWINDOW_LIMIT:-160}" >/dev/null 2>&1 &
  nap=$!
  trap 'kill $nap 2>/dev/null; exit 0' TERM
  wait $nap
  echo "FAIL: the run took too long"
  kill -TERM $$
) &
WATCHDOG=$!

# ---------------------------------------------------------------- screenshots and windows

# Screenshots are taken as PPM for the checks and kept as PNG.
archive() {
  local ppm=("$SHOTS"/*.ppm)
  [ -e "${ppm[0]}" ] || return 0
  mogrify -format png "${ppm[@]}" 2>/dev/null && rm -f "${ppm[@]}"
}

# window_geometry WINDOW: prints X Y WIDTH HEIGHT of the window on the screen; fails when
# the window no longer exists.
window_geometry() {
  local out x y w h
  out=$(xwininfo -id "$1" 2>/dev/null) || return 1
  x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$out")
  y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$out")
  w=$(awk '/^ *Width:/ {print $2}' <<<"$out")
  h=$(awk '/^ *Height:/ {print $2}' <<<"$out")
  [ -n "$x" ] && [ -n "$y" ] && [ -n "$w" ] && [ -n "$h" ] || return 1
  echo "$x $y $w $h"
}
# geometry: WX WY WW WH of the main window.
geometry() {
  local g
  g=$(window_geometry "$WIN") || return 1
  read -r WX WY WW WH <<<"$g"
}
# The main window's geometry, which the steps after cannot do without.
main_geometry() { geometry || abort "the main window (window $WIN) no longer exists"; }
# Screen coordinates of a point of the client area.
cx() { echo $((WX + $1)); }
cy() { echo $((WY + MENU + $1)); }


geometry_is() { geometry && [ "$WX $WY $WW $WH" = "$1 $2 $3 $4" ]; }
# wait_geometry DESCRIPTION WIDTH HEIGHT: the main window centred at the top the game gives it.
wait_geometry() {
  local what=$1 w=$2 h=$3 left=$(((SCREEN_W - $2) / 2))
  if until_ok 10 geometry_is "$left" "$TOP" "$w" "$h"; then
    pass "$what: window ${w}x${h} at left $left, top $TOP"
    return 0
  fi
  main_geometry
  fail "$what: window ${WW}x${WH} at left $WX, top $WY; expected ${w}x${h} at left $left, top $TOP"
  return 1
}

viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
gone() { ! viewable "$1"; }
# A dialog, as opposed to a popup (a menu, a completion list, a tool tip), which bypasses
# the window manager. Every window of Qt that has no title of its own is named after the
# program, popups included, so the name alone does not tell a dialog.
is_dialog() {
  local out
  out=$(xwininfo -id "$1" 2>/dev/null) || return 1
  grep -q 'Map State: IsViewable' <<<"$out" && grep -q 'Override Redirect State: no' <<<"$out"
}
# new_dialog SECONDS [NAME]: the first viewable dialog of the game other than the main
# window (with that exact name, if given), printed as its id.
new_dialog() {
  local deadline=$(($(now_ms) + $1 * 1000)) name=${2:-} w
  while :; do
    for w in $(xdotool search --onlyvisible --pid "$GAME_PID" 2>/dev/null); do
      [ "$w" = "$WIN" ] && continue
      is_dialog "$w" || continue
      if [ -z "$name" ] || [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$name" ]; then
        echo "$w"
        return 0
      fi
    done
    [ "$(now_ms)" -ge "$deadline" ] && return 1
    sleep 0.1
  done
}

# The window WM_TRANSIENT_FOR names: the window a dialog belongs to.
transient_for() { xprop -id "$1" WM_TRANSIENT_FOR 2>/dev/null | sed -n 's/.*window id # \(0x[0-9a-fA-F]*\).*/\1/p'; }
# belongs_to_main WINDOW: the window is transient for the main window.
belongs_to_main() {
  local owner
  owner=$(transient_for "$1")
  if [ -n "$owner" ] && [ $((owner)) -eq "$WIN" ]; then
    echo "transient for the main window"
    return 0
  fi
  echo "transient for ${owner:-no window}, the main window is $(printf '0x%x' "$WIN")"
  return 1
}
# Keyboard input goes to the window that has the X focus. A step that is not about who has
# it gives the focus to its window first; with no window manager nobody else would.
has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
focus() { timeout 10 xdotool windowfocus --sync "$1" 2>/dev/null; }
press() {
  focus "$1" || abort "window $1 did not take the keyboard focus"
  xdotool key --clearmodifiers "$2" 2>/dev/null
}
# wait_focus_back DESCRIPTION: the game gives its main window the keyboard again by itself.
wait_focus_back() {
  if until_ok 10 has_focus "$WIN"; then
    pass "$1: the main window has the keyboard focus again"
    return 0
  fi
  fail "$1: the keyboard focus is on $(xdotool getwindowfocus 2>/dev/null), not on the main window $WIN"
  return 1
}
# xdotool's wait for a move that is not needed, to where the pointer already is, lasts 15 s:
# there the click goes without the move.
click_at() {
  if [[ "$(xdotool getmouselocation --shell 2>/dev/null | tr '\n' ' ')" == "X=$1 Y=$2 "* ]]; then
    xdotool click 1 2>/dev/null
  else
    xdotool mousemove --sync "$1" "$2" click 1 2>/dev/null
  fi
}

# ---------------------------------------------------------------- the board on screen

# The board the checks expect: tile side, columns, rows and the picture it is cut from.
TILE=50 COLS=4 ROWS=4 PICTURE=
board_args() {
  echo --origin "$(cx $TILE_X),$(cy $TILE_Y)" --tile "$TILE" --grid "$COLS,$ROWS" --picture "$PICTURE"
}
# layout_of SHOT
layout_of() {
  # shellcheck disable=SC2046  # board_args is a list of words
  screen layout "$1" $(board_args)
}
home_layout() { screen home --grid "$COLS,$ROWS"; }
# wait_layout NAME LAYOUT SECONDS: screenshots until the board shows the layout; LAYOUT_SEEN
# holds the last one seen and SHOT its screenshot.
LAYOUT_SEEN=
wait_layout() {
  local name=$1 want=$2 deadline=$(($(now_ms) + $3 * 1000)) previous=''
  while :; do
    shot "$name"
    [ -n "$previous" ] && rm -f "$previous"
    previous=$SHOT
    LAYOUT_SEEN=$(layout_of "$SHOT")
    [ "$LAYOUT_SEEN" = "$want" ] && return 0
    [ "$(now_ms)" -ge "$deadline" ] && return 1
    sleep 0.1
  done
}
# wait_shot NAME SECONDS CHECK: screenshots until CHECK SHOT succeeds or the time is up;
# SHOT names the last one, the others are dropped.
wait_shot() {
  local name=$1 deadline=$(($(now_ms) + $2 * 1000)) check=$3 previous=''
  while :; do
    shot "$name"
    [ -n "$previous" ] && rm -f "$previous"
    previous=$SHOT
    "$check" "$SHOT" >/dev/null 2>&1 && return 0
    [ "$(now_ms)" -ge "$deadline" ] && return 1
    sleep 0.1
  done
}
# stable_shot NAME: screenshots until the main window looks the same in two of them in a
# row, so that no check looks at a half-painted window; SHOT names the last.
stable_shot() {
  local previous deadline=$(($(now_ms) + 10000))
  main_geometry
  shot "$1"
  while :; do
    previous=$SHOT
    sleep 0.2
    shot "$1"
    if screen same "$previous" "$SHOT" "$WX" "$WY" "$WW" "$WH" >/dev/null; then
      rm -f "$previous"
      return 0
    fi
    rm -f "$previous"
    [ "$(now_ms)" -ge "$deadline" ] && return 1
  done
}
# field NAME DESCRIPTION: the value of NAME=... in a layout description.
field() { tr ' ' '\n' <<<"$2" | sed -n "s/^$1=//p"; }
# The panel's extent seen through a point inside its margin: left top width height, in
# client coordinates.
panel_extent() {
  local s l t w h across width
  s=$(screen span "$1" "$(cx $((PANEL_X + 2)))" "$(cy $((PANEL_Y + 2 + $2)))" --bg "$PURPLE") || return 1
  read -r l t w h <<<"$s"
  across=$((l - WX)) width=$w
  s=$(screen span "$1" "$(cx $((PANEL_X + 2 + $2)))" "$(cy $((PANEL_Y + 2)))" --bg "$PURPLE") || return 1
  read -r l t w h <<<"$s"
  echo "$across $((t - WY - MENU)) $width $h"
}

# ---------------------------------------------------------------- the X server and the game

echo "== the X server"
if [ "${JOGAK_REALWINDOW_DISPLAY:-}" = inherit ] && [ -n "${DISPLAY:-}" ]; then
  pass "playing on the given display $DISPLAY"
elif command -v Xvfb >/dev/null; then
  if start_own_xvfb 1280x1024 "$WORK/xvfb.log"; then
    pass "Xvfb of its own on $DISPLAY"
  else
    abort "Xvfb would not start"
  fi
elif [ -n "${DISPLAY:-}" ]; then
  pass "no Xvfb could be started; playing on the given display $DISPLAY"
else
  abort "no X server: Xvfb is not installed and DISPLAY is not set"
fi
read -r SCREEN_W SCREEN_H < <(xdotool getdisplaygeometry 2>/dev/null)
if [ -z "${SCREEN_W:-}" ] || [ -z "${SCREEN_H:-}" ]; then abort "the X server on $DISPLAY does not answer"; fi
info "screen ${SCREEN_W}x${SCREEN_H}, screenshots in $SHOTS"

convert "$SOURCE_PICTURE" -depth 8 "ppm:$WORK/board.ppm" || abort "cannot read the built-in picture $SOURCE_PICTURE"
PICTURE=$WORK/board.ppm

echo "== start"
(
  cd "$WORK" || exit 1
  exec env QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$WORK/run" QT_SCALE_FACTOR=1 "$JOGAK"
) >"$WORK/jogak.log" 2>&1 &
GAME_PID=$!
wait_main_window
pass "the main window \"jogak\" is mapped (window $WIN)"

# The window as designed: 220 x 240 (a 4 x 4 board of 50-pixel tiles in a panel with a
# 5-pixel margin, the form's 5-pixel margin, the 20-pixel menu bar), at top 103, centred.
TOP=103
wait_geometry "start-up geometry" 220 240

# The first picture: the board in home order.
HOME_LAYOUT=$(home_layout)
if wait_layout start "$HOME_LAYOUT" 10; then
  pass "the 16 tiles show the built-in picture's pieces in home order: $LAYOUT_SEEN"
else
  fail "the board at start: $LAYOUT_SEEN, expected $HOME_LAYOUT"
fi
stable_shot start
START=$SHOT
# The menu bar ends and the purple client area begins 20 pixels down.
check "the client area below the 20-pixel menu bar is purple" \
  screen uniform "$START" "$WX" "$(cy 0)" "$WW" 1 "$PURPLE"
check "the menu bar's last row has no purple" screen uniform "$START" "$WX" "$(cy -1)" "$WW" 1 "$PURPLE" --not
check "purple margin left of the board panel" screen uniform "$START" "$(cx 0)" "$(cy 0)" $PANEL_X 220 "$PURPLE"
check "purple margin above the board panel" screen uniform "$START" "$(cx 0)" "$(cy 0)" 220 $PANEL_Y "$PURPLE"
check "purple margin right of the board panel" screen uniform "$START" "$(cx 214)" "$(cy 0)" 6 220 "$PURPLE"
check "purple margin below the board panel" screen uniform "$START" "$(cx 0)" "$(cy 215)" 220 5 "$PURPLE"
expect "board panel extent (left top width height)" "$(panel_extent "$START" 100)" "4 5 210 210"
# Inside the 1-pixel bevel, a 4-pixel band of the panel's own colour around the tiles.
check "panel colour above the tiles" screen uniform "$START" "$(cx 5)" "$(cy 6)" 208 4 "$PANEL"
check "panel colour below the tiles" screen uniform "$START" "$(cx 5)" "$(cy 210)" 208 4 "$PANEL"
check "panel colour left of the tiles" screen uniform "$START" "$(cx 5)" "$(cy 6)" 4 208 "$PANEL"
check "panel colour right of the tiles" screen uniform "$START" "$(cx 209)" "$(cy 6)" 4 208 "$PANEL"
# shellcheck disable=SC2016  # the script's own arguments
check "tile 2,3 shows the picture's piece at 100,50" \
  bash -c 'convert "$1" -crop 50x50+100+50 +repage -depth 8 "ppm:$2" && python3 "$0" picture "$3" "$4" "$5" "$2"' \
  "$HERE/screen.py" "$PICTURE" "$WORK/piece.ppm" "$START" "$(cx $((TILE_X + 100)))" "$(cy $((TILE_Y + 50)))"
archive

echo "== Ctrl+S: a new game"
press "$WIN" ctrl+s
t0=$(now_ms)
# A burst of screenshots while the corner tile vanishes and the shuffle slides five tiles.
burst=()
while [ $(($(now_ms) - t0)) -lt 1500 ] && [ ${#burst[@]} -lt 24 ]; do
  shot shuffle
  burst+=("$SHOT")
done
info "${#burst[@]} screenshots in the first $(($(now_ms) - t0)) ms"
slide='' slide_shot='' shrink_seen=''
examine_frame() {
  local out first
  # shellcheck disable=SC2046
  out=$(screen frame "$1" $(board_args))
  FRAME_LAYOUT=$(head -n 1 <<<"$out")
  first=$(sed -n 2p <<<"$out")
  if [ -n "$first" ] && [ -z "$slide" ]; then
    slide=$first
    slide_shot=$1
  fi
  # The corner tile on its way to nothing: every other cell home, the corner neither its
  # piece nor the blank.
  local corner_gone="${HOME_LAYOUT%,*},?"
  [ "$FRAME_LAYOUT" = "$corner_gone" ] && shrink_seen=$1
  return 0
}
FRAME_LAYOUT=
for f in "${burst[@]}"; do examine_frame "$f"; done
# Then until the board stands still with one blank: the same layout for a whole second.
# Only the screenshots worth seeing again are kept.
settled='' stable_since='' last='' last_shot='' deadline=$(($(now_ms) + 30000))
while [ "$(now_ms)" -lt "$deadline" ]; do
  shot shuffle-settle
  examine_frame "$SHOT"
  d=$(screen describe "$FRAME_LAYOUT")
  if [ -n "$last_shot" ] && [ "$last_shot" != "$slide_shot" ] && [ "$last_shot" != "$shrink_seen" ]; then
    rm -f "$last_shot"
  fi
  last_shot=$SHOT
  if [ "$FRAME_LAYOUT" = "$last" ] && [ "$(field blanks "$d")" = 1 ] && [ "$(field unknown "$d")" = 0 ]; then
    [ -z "$stable_since" ] && stable_since=$(now_ms)
    if [ $(($(now_ms) - stable_since)) -ge 1000 ] && [ $(($(now_ms) - t0)) -ge 1500 ]; then
      settled=$SHOT
      break
    fi
  else
    stable_since=
  fi
  last=$FRAME_LAYOUT
  sleep 0.05
done
if [ -n "$slide" ]; then
  pass "a tile caught between two cells during the shuffle: $slide ($(basename "${slide_shot%.ppm}").png)"
else
  fail "no screenshot during the shuffle shows a tile between two cells"
fi
if [ -n "$shrink_seen" ]; then
  info "the corner tile was caught while vanishing ($(basename "${shrink_seen%.ppm}").png)"
fi
[ -n "$settled" ] || abort "the board did not come to rest with one blank cell within 30 s (last: $FRAME_LAYOUT)"
SHUFFLED=$FRAME_LAYOUT
d=$(screen describe "$SHUFFLED")
pass "the shuffle came to rest: $SHUFFLED ($d)"
expect "cells showing the panel colour (the blank)" "$(field blanks "$d")" 1
expect "cells showing something else than a piece or the blank" "$(field unknown "$d")" 0
expect "pieces shown twice" "$(field repeated "$d")" 0
expect "the piece taken off the board (the corner's)" "$(field missing "$d")" "$((COLS * ROWS))"
misplaced=$(field misplaced "$d")
if [ "$misplaced" -ge 1 ]; then
  pass "the board is scrambled: $misplaced piece(s) away from home"
else
  fail "the board is not scrambled: every piece is home"
fi
archive

echo "== a click on a tile next to the blank"
BLANK=$(field blank "$d")
TARGET=$(screen pick-move "$SHUFFLED") || abort "no tile to click: $TARGET"
IFS=, read -r trow tcol <<<"$TARGET"
EXPECTED=$(screen swap "$SHUFFLED" "$BLANK" "$TARGET")
info "blank at $BLANK; clicking the tile at $TARGET"
click_at "$(cx $((TILE_X + (tcol - 1) * TILE + TILE / 2)))" "$(cy $((TILE_Y + (trow - 1) * TILE + TILE / 2)))"
if wait_layout click "$EXPECTED" 10; then
  pass "the tile slid into the blank, the blank is now at $TARGET: $LAYOUT_SEEN"
else
  fail "after the click the board shows $LAYOUT_SEEN, expected $EXPECTED"
fi
PLAYED=$LAYOUT_SEEN
archive

echo "== an arrow key slides the tile beyond the blank"
BLANK=$TARGET
IFS=, read -r brow bcol <<<"$BLANK"
TARGET=$(screen pick-move "$PLAYED") || abort "no tile for an arrow key: $TARGET"
IFS=, read -r trow tcol <<<"$TARGET"
# The arrow points the way the tile moves: from its cell into the blank.
if [ "$tcol" -gt "$bcol" ]; then KEY=Left; elif [ "$tcol" -lt "$bcol" ]; then KEY=Right
elif [ "$trow" -gt "$brow" ]; then KEY=Up; else KEY=Down; fi
EXPECTED=$(screen swap "$PLAYED" "$BLANK" "$TARGET")
info "blank at $BLANK; pressing $KEY moves the tile at $TARGET"
press "$WIN" "$KEY"
if wait_layout arrow "$EXPECTED" 10; then
  pass "$KEY slid the tile into the blank, the blank is now at $TARGET: $LAYOUT_SEEN"
else
  fail "after $KEY the board shows $LAYOUT_SEEN, expected $EXPECTED"
fi
PLAYED=$LAYOUT_SEEN
archive

echo "== U and R: the arrow's move undone and redone"
BEFORE_ARROW=$(screen swap "$EXPECTED" "$TARGET" "$BLANK")
AFTER_ARROW=$PLAYED
press "$WIN" u
if wait_layout undo "$BEFORE_ARROW" 10; then
  pass "U slid the tile back: $LAYOUT_SEEN"
else
  fail "after U the board shows $LAYOUT_SEEN, expected $BEFORE_ARROW"
fi
press "$WIN" shift+r
if wait_layout redo "$AFTER_ARROW" 10; then
  pass "Shift+R slid it again: $LAYOUT_SEEN"
else
  fail "after Shift+R the board shows $LAYOUT_SEEN, expected $AFTER_ARROW"
fi
PLAYED=$LAYOUT_SEEN
archive

echo "== Ctrl+V: the whole picture beside the board"
press "$WIN" ctrl+v
wait_geometry "with the picture shown" 430 240
picture_beside() { screen picture "$1" "$(cx 219)" "$(cy 10)" "$PICTURE"; }
wait_shot view 10 picture_beside
check "the built-in picture at client 219,10, 200 x 200" picture_beside "$SHOT"
check "purple between the board and the picture" screen uniform "$SHOT" "$(cx 214)" "$(cy 0)" 5 220 "$PURPLE"
expect "the board beside it is unchanged" "$(layout_of "$SHOT")" "$PLAYED"
archive

echo "== Ctrl+D: the tile size panel"
press "$WIN" ctrl+d
size_panel_shown() { screen uniform "$1" "$(cx 400)" "$(cy 100)" 1 1 "$PANEL2"; }
wait_shot size-panel 10 size_panel_shown
stable_shot size-panel
SIZE_PANEL=$SHOT
if s=$(screen span "$SIZE_PANEL" "$(cx 400)" "$(cy 100)" --bg "$PURPLE"); then
  read -r l t w h <<<"$s"
  expect "size panel: right edge, top and height (client)" "$((l + w - WX)) $((t - WY - MENU)) $h" "406 20 151"
else
  fail "no size panel at client 400,100"
fi
check "size panel: the board panel's colour ends at client x 189" \
  screen uniform "$SIZE_PANEL" "$(cx 189)" "$(cy 100)" 1 1 "$PANEL"
check "size panel: its bevel at client x 190" screen uniform "$SIZE_PANEL" "$(cx 190)" "$(cy 100)" 1 1 "$PANEL" --not
check "size panel: its face from client x 191" screen uniform "$SIZE_PANEL" "$(cx 191)" "$(cy 100)" 20 1 "$PANEL2"
check "the tiles are hidden: the board panel shows only its colour" \
  screen uniform "$SIZE_PANEL" "$(cx 5)" "$(cy 6)" 185 208 "$PANEL"
check "the picture is hidden below the size panel" screen uniform "$SIZE_PANEL" "$(cx 219)" "$(cy 172)" 200 38 "$PURPLE"
# The edit box at panel 75,60, 56 x 28: white behind the two digits of "50".
EDIT_X=$((190 + 75)) EDIT_Y=$((20 + 60))
check "the edit box's white face right of its text" \
  screen uniform "$SIZE_PANEL" "$(cx $((EDIT_X + 40)))" "$(cy $((EDIT_Y + 8)))" 10 12 255,255,255
click_at "$(cx $((EDIT_X + 28)))" "$(cy $((EDIT_Y + 14)))"
press "$WIN" ctrl+a
xdotool type --delay 30 30 2>/dev/null
# The first digit stands at 4 to 11 across and 9 to 21 down in the box, clear of its frame
# and of the caret behind the text.
first_digit_changed() {
  screen same "$SIZE_PANEL" "$1" "$(cx $((EDIT_X + 4)))" "$(cy $((EDIT_Y + 8)))" 7 14 --differ
}
if wait_shot typed 5 first_digit_changed; then
  pass "the first digit in the edit box changed (50 became 30)"
else
  fail "the edit box's text did not change after typing 30"
fi
# Button1 at panel 75,115, 76 x 26.
click_at "$(cx $((190 + 75 + 38)))" "$(cy $((20 + 115 + 13)))"
# The picture cut anew: 30-pixel tiles, 200 / 30 = 6 columns and rows, a panel of
# 6 * 30 + 10 = 190, the window's height the panel's plus 28.
TILE=30 COLS=$((200 / 30)) ROWS=$((200 / 30))
wait_geometry "after the new tile size" 430 $((ROWS * TILE + 10 + 28))
HOME_LAYOUT=$(home_layout)
if wait_layout tile-size "$HOME_LAYOUT" 10; then
  pass "a ${COLS} x ${ROWS} board of ${TILE}-pixel tiles in home order: $LAYOUT_SEEN"
else
  fail "after the new tile size the board shows $LAYOUT_SEEN, expected $HOME_LAYOUT"
fi
stable_shot tile-size
SIZED=$SHOT
expect "board panel extent (left top width height)" "$(panel_extent "$SIZED" 60)" "4 5 190 190"
check "the size panel is gone: purple right of the board" screen uniform "$SIZED" "$(cx 194)" "$(cy 0)" 25 198 "$PURPLE"
check "the picture beside the board, cut to 180 x 180" \
  screen picture "$SIZED" "$(cx 219)" "$(cy 10)" "$PICTURE" --w 180 --h 180
check "purple right of the 180-pixel picture" screen uniform "$SIZED" "$(cx 399)" "$(cy 10)" 20 180 "$PURPLE"
archive

box_text() { timeout 5 xclip -o -selection primary 2>/dev/null; }
box_shows() { [ "$(box_text)" = "$1" ]; }
# open_file PATH: Ctrl+C, the path typed into the open dialog's file name box, checked
# there, Enter.
open_file() {
  local dialog
  press "$WIN" ctrl+c
  if ! dialog=$(new_dialog 15); then
    fail "Ctrl+C opened no file dialog"
    return 1
  fi
  pass "Ctrl+C opened a dialog \"$(xdotool getwindowname "$dialog" 2>/dev/null)\" (window $dialog)"
  check "the file dialog belongs to the main window" belongs_to_main "$dialog"
  focus "$dialog" || abort "the file dialog did not take the keyboard focus"
  xdotool key --clearmodifiers ctrl+a 2>/dev/null
  xdotool type --delay 15 "$1" 2>/dev/null
  # What the name box shows, read as any program reads it: select it all, and the X
  # selection holds the box's text once the dialog has taken the keys.
  xdotool key --clearmodifiers ctrl+a 2>/dev/null
  if until_ok 10 box_shows "$1"; then
    pass "the file name box shows the name typed"
  else
    fail "the file name box shows \"$(box_text)\", not the name typed, \"$1\""
    xdotool key --clearmodifiers Escape 2>/dev/null
    return 1
  fi
  shot dialog
  xdotool key --clearmodifiers Return 2>/dev/null
  if until_ok 15 gone "$dialog"; then
    pass "the dialog closed on Enter"
  else
    fail "the dialog is still open after Enter"
    return 1
  fi
}

echo "== Ctrl+C: a new picture"
# 240 x 150 at 30-pixel tiles: 8 columns, 5 rows, a panel of 250 x 160; a picture that small
# would leave part of the board under scroll bars (the form's hidden controls reach to 210 x 125).
NEW_W=240 NEW_H=150
check "the new picture, a 24-bit bitmap" screen bmp "$WORK/picture.bmp" $NEW_W $NEW_H
convert "$WORK/picture.bmp" -depth 8 "ppm:$WORK/picture.ppm" || abort "ImageMagick cannot read the new picture"
open_file "$WORK/picture.bmp" || abort "the new picture could not be chosen"
PICTURE=$WORK/picture.ppm COLS=$((NEW_W / TILE)) ROWS=$((NEW_H / TILE))
PANEL_W=$((COLS * TILE + 10)) PANEL_H=$((ROWS * TILE + 10))
# The picture beside the board was shown; loading toggles it off: the window is the panel's
# width plus 10, and as high as the board plus 40.
wait_geometry "with the new picture" $((PANEL_W + 10)) $((ROWS * TILE + 40))
HOME_LAYOUT=$(home_layout)
if wait_layout new-picture "$HOME_LAYOUT" 10; then
  pass "a ${COLS} x ${ROWS} board of the new picture's pieces in home order: $LAYOUT_SEEN"
else
  fail "with the new picture the board shows $LAYOUT_SEEN, expected $HOME_LAYOUT"
fi
stable_shot new-picture
NEWPIC=$SHOT
expect "board panel extent (left top width height)" "$(panel_extent "$NEWPIC" 60)" "4 5 $PANEL_W $PANEL_H"
check "no picture beside the board: purple right of the panel" \
  screen uniform "$NEWPIC" "$(cx $((PANEL_X + PANEL_W)))" "$(cy 0)" 6 $((WH - MENU)) "$PURPLE"
# The menu's keys work at once after the dialog, without a click on the window.
wait_focus_back "after the file dialog"
xdotool key --clearmodifiers ctrl+v 2>/dev/null
wait_geometry "the new picture shown beside the board" $((PANEL_W + 10 + NEW_W + 10)) $((ROWS * TILE + 40))
beside_x=$((PANEL_X + PANEL_W + 5))
new_beside() { screen picture "$1" "$(cx $beside_x)" "$(cy 10)" "$PICTURE"; }
wait_shot new-view 10 new_beside
check "the whole new picture at client $beside_x,10" new_beside "$SHOT"
archive

echo "== Ctrl+C: a file that is no picture"
printf 'hello' >"$WORK/broken.bmp"
main_geometry
BEFORE_GEOMETRY="$WX $WY $WW $WH"
stable_shot before-broken
BEFORE=$SHOT
if open_file "$WORK/broken.bmp"; then
  if box=$(new_dialog 15 jogak); then
    pass "an error box captioned \"jogak\" appeared (window $box)"
    check "the error box belongs to the main window" belongs_to_main "$box"
    # The box in the middle of the screen, and that part of the screen changed: the box is
    # there and painted. The server may show it before it has its place and its paint, so
    # the screenshots go on until both are seen.
    BOX='' BOX_MIDDLE=''
    box_drawn_in_the_middle() {
      local bx by bw bh
      BOX=$(window_geometry "$box") || return 1
      read -r bx by bw bh <<<"$BOX"
      BOX_MIDDLE="$(((SCREEN_W - bw) / 2)) $(((SCREEN_H - bh) / 2))"
      [ "$bx $by" = "$BOX_MIDDLE" ] || return 1
      # shellcheck disable=SC2086  # X Y W H
      screen same "$BEFORE" "$1" $BOX --differ
    }
    if wait_shot error-box 10 box_drawn_in_the_middle; then
      read -r bx by bw bh <<<"$BOX"
      pass "the screenshot shows the $bw x $bh box at $bx,$by, the middle of the screen (that part of the screen changed)"
    elif [ -z "$BOX" ]; then
      fail "the error box (window $box) vanished before it was seen"
    elif read -r bx by bw bh <<<"$BOX" && [ "$bx $by" != "$BOX_MIDDLE" ]; then
      fail "the error box's place: $bx $by, not the middle of the screen ($BOX_MIDDLE)"
    else
      # shellcheck disable=SC2086
      fail "the box at $BOX (x y width height) never showed on the screen: $(screen same "$BEFORE" "$SHOT" $BOX)"
    fi
    focus "$box" || fail "the error box did not take the keyboard focus"
    xdotool key --clearmodifiers Return 2>/dev/null
    if until_ok 10 gone "$box"; then
      pass "Enter (OK) closed the error box"
    else
      fail "the error box is still open after Enter"
    fi
  else
    fail "no error box captioned \"jogak\" appeared"
  fi
fi
main_geometry
expect "the window's place and size after the error" "$WX $WY $WW $WH" "$BEFORE_GEOMETRY"
window_unchanged() { screen same "$BEFORE" "$1" "$WX" "$WY" "$WW" "$WH"; }
wait_shot after-broken 10 window_unchanged
check "the window is pixel for pixel as before the broken file" window_unchanged "$SHOT"
wait_focus_back "after the error box"
archive

echo "== H held: the picture puts itself together"
# A game on the new picture, then H held down: the desktop repeats the key, and each
# repeat slides one tile along a way home until the picture is whole and the game asks.
scrambled() {
  local d
  d=$(screen describe "$(layout_of "$1")")
  [ "$(field blanks "$d")" = 1 ] && [ "$(field unknown "$d")" = 0 ] && [ "$(field misplaced "$d")" -ge 1 ]
}
press "$WIN" ctrl+s
if wait_shot hint-start 30 scrambled; then
  pass "Ctrl+S scrambled the new picture"
else
  fail "Ctrl+S did not scramble the new picture"
fi
focus "$WIN"
xdotool keydown h 2>/dev/null
if question=$(new_dialog 60 Confirm); then
  xdotool keyup h 2>/dev/null
  pass "the held key brought the completion question (window $question)"
  main_geometry
  HOME_LAYOUT=$(home_layout)
  if wait_layout hint-home "$HOME_LAYOUT" 10; then
    pass "the board behind it is whole, the corner piece back: $LAYOUT_SEEN"
  else
    fail "behind the completion question the board shows $LAYOUT_SEEN, expected $HOME_LAYOUT"
  fi
  # Yes: the game goes on with a new shuffle.
  focus "$question" || fail "the completion question did not take the keyboard focus"
  xdotool key --clearmodifiers alt+y 2>/dev/null
  if until_ok 10 gone "$question"; then
    pass "Yes closed the completion question"
  else
    fail "the completion question is still open after Alt+Y"
  fi
else
  xdotool keyup h 2>/dev/null
  fail "holding H for 60 s brought no completion question"
fi
archive

echo "== Ctrl+Z: the end"
if kill -0 "$GAME_PID" 2>/dev/null; then
  pass "the game is still running"
else
  fail "the game is no longer running"
fi
# Straight after the error box: no click, no focus given by hand.
xdotool key --clearmodifiers ctrl+z 2>/dev/null
# shellcheck disable=SC2016  # the script's own arguments
if until_ok 10 bash -c '! kill -0 "$0" 2>/dev/null' "$GAME_PID"; then
  wait "$GAME_PID"
  rc=$?
  GAME_PID=
  expect "Ctrl+Z ended the game; its exit status" "$rc" 0
else
  fail "the game still runs 10 s after Ctrl+Z"
fi

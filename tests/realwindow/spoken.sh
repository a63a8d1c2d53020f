#!/usr/bin/env bash
# A game that a blind player can finish: the game in a real X window under a window manager,
# on an accessibility bus of its own, played by the keyboard alone (Ctrl+S, the arrows, H,
# U and R, the completion question, the tile size panel), as a screen reader sees it. After
# every move the text the game gives the screen reader must name the piece that moved and
# the blank's new cell as the screen shows them, and the board's accessible children must be
# its cells in reading order, nothing else, at every size.
#
# Usage: spoken.sh PATH-TO-jogak
#
# It runs on an X server of its own and a D-Bus session of its own. JOGAK_REALWINDOW_KEEP=1
# keeps the screenshots and logs, which are kept after a failure in any case.
set -uo pipefail
export PYTHONDONTWRITEBYTECODE=1

HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/../support/checks.sh"
jogak_argument "${1:-}"

# Everything runs inside a D-Bus session of its own (checks.sh says why).
jogak_own_session spoken "$@"

for tool in Xvfb openbox xdotool xwininfo xprop import convert gdbus; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done
PY=/usr/bin/python3
"$PY" -c 'import pyatspi' 2>/dev/null || { echo "FAIL: python3-pyatspi is not installed"; exit 1; }

source "$HERE/desktop_session.sh"

# X Y of the main window's client area on the screen.
origin() {
  xwininfo -id "$WIN" 2>/dev/null | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
    END {if (x != "") print x, y; else exit 1}'
}
press() {
  timeout 10 xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1" 2>/dev/null
  xdotool key --clearmodifiers "$2" 2>/dev/null
}
key() { press "$WIN" "$1"; }

# The board the checks expect: tile side, columns, rows and the picture it is cut from.
TILE=50 COLS=5 ROWS=3 PICTURE=
layout_now() {
  local x y
  read -r x y < <(origin) || return 1
  shot "$1"
  screen layout "$SHOT" --origin "$((x + 9)),$((y + 20 + 10))" --tile "$TILE" --grid "$COLS,$ROWS" --picture "$PICTURE"
}
# wait_layout NAME LAYOUT SECONDS: until the screen shows the layout; SEEN the last seen.
SEEN=
wait_layout() {
  local deadline=$(($(now_ms) + $3 * 1000))
  while :; do
    SEEN=$(layout_now "$1")
    [ "$SEEN" = "$2" ] && return 0
    [ "$(now_ms)" -ge "$deadline" ] && return 1
    sleep 0.2
  done
}
heard() { atspi heard; }
heard_is() { [ "$(heard)" = "$1" ]; }
# Something other than LAST told, in WORDS. One reading of the tree is not one moment of
# the game: a reading across a new notification's showing may find the one before it.
WORDS=
heard_new() { WORDS=$(heard) && [ -n "$WORDS" ] && [ "$WORDS" != "$LAST" ]; }
heard_shuffle_end() { WORDS=$(heard) && [[ "$WORDS" == "다 섞었습니다. "* ]]; }
names_are() { [ "$(atspi tiles "$TILE")" = "$1" ]; }
# cell LAYOUT ROW COLUMN: what the layout shows in that cell.
cell() { tr '/' '\n' <<<"$1" | sed -n "${2}p" | cut -d, -f"$3"; }
blank_of() { screen describe "$1" | tr ' ' '\n' | sed -n 's/^blank=//p'; }

# The board's children in reading order, nothing else, at the size expected now.
check_order() {
  local out
  out=$(atspi order "$TILE" "$1" "$2")
  if [ "$out" = "in reading order" ]; then
    pass "$3: the board's children are its $(($1 * $2)) cells in reading order"
  else
    fail "$3: the board's children: $out"
  fi
}

# The game's words for a move, as the screen shows it: the piece, then the blank's cell.
move_words() { echo "조각 $1, 빈칸 $2행 $3열"; }

# played KEY WHAT BEFORE [ROW,COLUMN]: the move KEY makes from the layout BEFORE is heard and
# seen. With a cell, the blank must go there; without one (the hint), the game chooses, and
# the blank must go to a cell next to it. Sets BOARD to the layout after the move, LAST to
# what was heard.
BOARD= LAST= PREVIOUS_BLANK=
played() {
  local key=$1 what=$2 before=$3 want=${4:-} blank words br bc r c piece expected
  blank=$(blank_of "$before")
  PREVIOUS_BLANK=$blank
  IFS=, read -r br bc <<<"$blank"
  key "$key"
  if ! until_ok 10 heard_new; then
    fail "$what: nothing new heard after $key (still \"$LAST\")"
    return 1
  fi
  words=$WORDS
  if [[ ! $words =~ ^조각\ ([0-9]+),\ 빈칸\ ([0-9]+)행\ ([0-9]+)열$ ]]; then
    fail "$what: heard \"$words\", not a move"
    LAST=$words
    return 1
  fi
  piece=${BASH_REMATCH[1]} r=${BASH_REMATCH[2]} c=${BASH_REMATCH[3]}
  if [ -n "$want" ] && [ "$r,$c" != "$want" ]; then
    fail "$what: heard \"$words\", the blank should be at $want"
  elif [ $(((r - br) * (r - br) + (c - bc) * (c - bc))) -ne 1 ]; then
    fail "$what: heard \"$words\", but the blank was at $blank: no move of one cell"
  elif [ "$(cell "$before" "$r" "$c")" != "$piece" ]; then
    fail "$what: heard \"$words\", but the screen showed piece $(cell "$before" "$r" "$c") at $r,$c"
  else
    expected=$(screen swap "$before" "$blank" "$r,$c")
    # The move that makes the picture whole brings the corner's piece back.
    [ "$expected" = "$(played_home)" ] && expected=$(screen home --grid "$COLS,$ROWS")
    if wait_layout "$what" "$expected" 10; then
      pass "$what: heard \"$words\", and the screen shows it: $SEEN"
    else
      fail "$what: heard \"$words\"; the screen shows $SEEN, expected $expected"
    fi
    until_ok 10 names_are "$expected" || fail "$what: the tiles are named $(atspi tiles "$TILE"), the screen $expected"
  fi
  BOARD=$(layout_now "$what") LAST=$words
}

# The home layout with the corner blank, as the last move of a game leaves it.
played_home() { screen home --grid "$COLS,$ROWS" | sed 's/[0-9]*$/_/'; }

# The arrow that slides the tile of cell R,C into the blank at BR,BC beside it.
arrow_for() {
  local r c br bc
  IFS=, read -r r c <<<"$1"
  IFS=, read -r br bc <<<"$2"
  if [ "$r" -eq "$br" ] && [ "$c" -eq $((bc + 1)) ]; then echo Left
  elif [ "$r" -eq "$br" ] && [ "$c" -eq $((bc - 1)) ]; then echo Right
  elif [ "$c" -eq "$bc" ] && [ "$r" -eq $((br + 1)) ]; then echo Up
  else echo Down
  fi
}
# An arrow move that does not complete the picture, checked.
arrow_move() {
  local target blank
  target=$(screen pick-move "$BOARD") || { fail "$1: no tile next to the blank in $BOARD"; return 1; }
  blank=$(blank_of "$BOARD")
  played "$(arrow_for "$target" "$blank")" "$1" "$BOARD" "$target"
}

# The game has shuffled: what it said at the end names the blank the screen shows.
shuffled() {
  local what=$1 words names
  if ! until_ok 30 heard_shuffle_end; then
    fail "$what: the end of the shuffle was not told; heard \"$(heard)\""
    return 1
  fi
  words=$WORDS
  names=$(atspi tiles "$TILE")
  if wait_layout "$what" "$names" 10; then
    pass "$what: the board at rest as its tiles name it: $SEEN"
  else
    fail "$what: the tiles are named $names, the screen shows $SEEN"
  fi
  IFS=, read -r r c <<<"$(blank_of "$SEEN")"
  expect "$what: heard at the end of the shuffle" "$words" "다 섞었습니다. 빈칸 ${r}행 ${c}열"
  local told
  told=$(atspi notifications)
  # Told just before its end, and nothing between: the shuffle's own moves are not told.
  if [ "$(tail -n 2 <<<"$told" | head -n 1)" = "섞는 중" ]; then
    pass "$what: its beginning was told just before, and none of its moves"
  else
    fail "$what: the last texts told are not the shuffle's beginning and end: $(tr '\n' '|' <<<"$told")"
  fi
  BOARD=$SEEN LAST=$words
}

# ---------------------------------------------------------------- the desktop

echo "== the desktop: an X server, a window manager, an accessibility bus"
start_own_xvfb 1280x1024 "$WORK/xvfb.log" || abort "Xvfb would not start"
openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
WM_PID=$!
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
until_ok 15 wm_ready || abort "openbox did not take the screen"
dbus-update-activation-environment DISPLAY || abort "the D-Bus session does not take the display"
A11Y_BUS=$(gdbus call --session -d org.a11y.Bus -o /org/a11y/bus -m org.a11y.Bus.GetAddress 2>&1) ||
  abort "no accessibility bus: $A11Y_BUS"
a11y_on_root() { xprop -root AT_SPI_BUS 2>/dev/null | grep -q 'unix:'; }
until_ok 15 a11y_on_root || abort "the accessibility bus is not announced on the root window"
pass "Xvfb on $DISPLAY, openbox, an accessibility bus: $A11Y_BUS"

# 250 x 150 at 50-pixel tiles is 5 x 3; at 30 it is 8 x 5, a board of more columns than the
# first, whose tiles the game makes after the first ones.
screen bmp "$WORK/picture.bmp" 250 150 >/dev/null || abort "cannot write the picture"
convert "$WORK/picture.bmp" -depth 8 "ppm:$WORK/picture.ppm" || abort "ImageMagick cannot read the picture"
PICTURE=$WORK/picture.ppm
(
  cd "$WORK" || exit 1
  exec env QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$JOGAK" picture.bmp
) >"$WORK/game.log" 2>&1 &
GAME_PID=$!
wait_main_window
HOME_LAYOUT=$(screen home --grid "$COLS,$ROWS")
wait_layout home "$HOME_LAYOUT" 15 || abort "the board shows $SEEN, expected $HOME_LAYOUT"
board_on_bus() { atspi order "$TILE" "$COLS" "$ROWS"; }
until_ok 20 board_on_bus || abort "the board is not on the accessibility bus in reading order: $(atspi order "$TILE" "$COLS" "$ROWS")"
check_order "$COLS" "$ROWS" "the board as built"

# ---------------------------------------------------------------- a game by the keyboard alone

echo "== Ctrl+S: the shuffle is heard"
LAST=$(heard)
key ctrl+s
shuffled "Ctrl+S"
check_order "$COLS" "$ROWS" "after the shuffle"

echo "== the arrows: every move is heard"
for i in 1 2 3; do arrow_move "arrow move $i"; done
check_order "$COLS" "$ROWS" "after the arrow moves"

echo "== U and R: the last move taken back and played again"
BEFORE_UNDO=$BOARD
LAST_BLANK=$(blank_of "$BOARD")
# The last move's piece goes back where it came from: the blank returns to its former cell.
played u "U" "$BOARD" "$PREVIOUS_BLANK"
played r "R" "$BOARD" "$LAST_BLANK"
expect "the board after U and R" "$BOARD" "$BEFORE_UNDO"

echo "== H until the picture is whole"
# The first viewable window of the game other than its main window.
dialog_up() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$GAME_PID" 2>/dev/null); do
    [ "$w" != "$WIN" ] && xwininfo -id "$w" 2>/dev/null | grep -q 'Map State: IsViewable' && echo "$w" && return 0
  done
  return 1
}
hints=0
BOX=
while [ "$hints" -lt 40 ]; do
  hints=$((hints + 1))
  played h "hint $hints" "$BOARD" || break
  if [ "$BOARD" = "$HOME_LAYOUT" ]; then
    until_ok 15 dialog_up && BOX=$(dialog_up)
    break
  fi
done
[ -n "$BOX" ] || abort "no completion question after $hints hints; the board shows $BOARD"
pass "the picture whole after $hints hints, every one heard; the completion question is up"
TREE=$(atspi tree)
if grep -q 'label "축하합니다.' <<<"$TREE"; then
  pass "the completion question reads \"축하합니다. ...\""
else
  fail "the completion question is not on the bus: $(grep label <<<"$TREE" | head -3)"
fi

echo "== Yes: another game, shuffled and heard"
press "$BOX" Return
until_ok 10 bash -c "! xwininfo -id $BOX 2>/dev/null | grep -q 'Map State: IsViewable'" || fail "the question is still open after Enter"
shuffled "another game"
arrow_move "a move of the second game"

# ---------------------------------------------------------------- the tile size panel

echo "== the tile size panel: its question, a refused size, a new size"
QUESTION="조각의 크기를 결정해 주세요."
key ctrl+d
if until_ok 10 heard_is "$QUESTION"; then pass "Ctrl+D: heard \"$QUESTION\""; else fail "Ctrl+D: heard \"$(heard)\""; fi
check_order 0 0 "while the panel is open, with every tile hidden"
key Tab
key ctrl+a
key 3
key 5
key Tab
key space
if until_ok 10 heard_is "$QUESTION 10의 배수만 됩니다."; then
  pass "35 refused: heard \"$(heard)\""
else
  fail "35 refused: heard \"$(heard)\""
fi
key shift+Tab
key ctrl+a
key 3
key 0
key Tab
key space
TILE=30 COLS=8 ROWS=5
if until_ok 10 heard_is "조각 크기 30, ${ROWS}행 ${COLS}열"; then
  pass "30 taken: heard \"$(heard)\""
else
  fail "30 taken: heard \"$(heard)\""
fi
HOME_LAYOUT=$(screen home --grid "$COLS,$ROWS")
if wait_layout size30 "$HOME_LAYOUT" 10; then pass "the board cut at 30: $SEEN"; else fail "at 30 the screen shows $SEEN"; fi
check_order "$COLS" "$ROWS" "after the tile size change"

echo "== a game at the new size"
LAST=$(heard)
key ctrl+s
shuffled "Ctrl+S at 30"
arrow_move "a move at 30"
check_order "$COLS" "$ROWS" "after a move at 30"

key ctrl+z
until_ok 10 bash -c "! kill -0 $GAME_PID" && pass "Ctrl+Z ended the game" || fail "the game still runs after Ctrl+Z"

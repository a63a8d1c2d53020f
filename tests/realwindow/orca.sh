#!/usr/bin/env bash
# What Orca itself says of a short game: the game in a real X window on an accessibility bus
# of its own, Orca reading it with speech-dispatcher's dummy module (no sound device), a few
# keys pressed, and the lines Orca spoke printed from its debug log. Run by hand: Orca
# handles events at its own pace and drops some when many come at once (as after a tile size
# change on a busy machine), so its log is a witness, not a check; spoken.sh checks the texts
# the game gives it.
#
# Usage: orca.sh PATH-TO-jogak
# Prints Orca's "SPEECH OUTPUT" lines; JOGAK_REALWINDOW_KEEP=1 keeps the logs.
set -uo pipefail
export PYTHONDONTWRITEBYTECODE=1

HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/../support/checks.sh"
jogak_argument "${1:-}"

# Everything runs inside a D-Bus session of its own (checks.sh says why).
jogak_own_session orca "$@"
for tool in Xvfb openbox xdotool orca gdbus; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done
[ -x /usr/lib/speech-dispatcher-modules/sd_dummy ] || { echo "FAIL: speech-dispatcher is not installed"; exit 1; }
PY=/usr/bin/python3
SHOTS=$WORK/shots
mkdir -p "$SHOTS"
# Orca and speech-dispatcher keep their settings under a home of their own here. The dummy
# module opens a sound device all the same: ALSA's null device takes it.
export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config
mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher" "$WORK/orca"
printf '%s\n' 'AddModule "dummy" "sd_dummy" ""' 'DefaultModule dummy' 'AudioOutputMethod "alsa"' \
  >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf"
printf 'pcm.!default { type null }\n' >"$HOME/.asoundrc"

WM_PID= ORCA_PID=
source "$HERE/../support/own_xvfb.sh"
finish() {
  trap - EXIT
  [ -n "$ORCA_PID" ] && kill "$ORCA_PID" 2>/dev/null && wait "$ORCA_PID" 2>/dev/null
  stop_game
  [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null && wait "$WM_PID" 2>/dev/null
  stop_own_xvfb
  if [ -n "${JOGAK_REALWINDOW_KEEP:-}" ]; then echo "logs: $WORK"; else rm -rf "$WORK"; fi
}
trap finish EXIT

start_own_xvfb 1280x1024 "$WORK/xvfb.log" || abort "Xvfb would not start"
openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
WM_PID=$!
dbus-update-activation-environment DISPLAY || abort "the D-Bus session does not take the display"
gdbus call --session -d org.a11y.Bus -o /org/a11y/bus -m org.a11y.Bus.GetAddress >/dev/null || abort "no accessibility bus"
(cd "$WORK" && exec env QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$JOGAK") >"$WORK/game.log" 2>&1 &
GAME_PID=$!
wait_main_window
LOG=$WORK/orca.log
orca --debug-file="$LOG" -u "$WORK/orca" >"$WORK/orca.out" 2>&1 &
ORCA_PID=$!
said() { grep -c "SPEECH OUTPUT: '$1" "$LOG" 2>/dev/null; }
at_least() { [ "$(said "$1")" -ge "$2" ]; }
until_ok 30 at_least "jogak frame" 1 || abort "Orca did not present the game's window"
key() {
  timeout 10 xdotool windowactivate --sync "$WIN" 2>/dev/null
  xdotool key --clearmodifiers "$1"
}
# KEY, then until Orca has spoken one notification more.
spoken_after() {
  local before
  before=$(said notification)
  key "$1"
  until_ok 15 at_least notification $((before + 1)) || echo "(Orca said nothing new after $1)"
  echo "after $1 the game told: $("$PY" "$HERE/atspi.py" heard)"
}
spoken_after ctrl+s
until_ok 15 at_least "notification 다 섞었습니다" 1
# Arrows that move a tile from where the blank is, as the tile buttons name the board.
for arrow in Left Up Right Down Left Up h; do
  layout=$("$PY" "$HERE/atspi.py" tiles 50)
  row=$(tr '/' '\n' <<<"$layout" | grep -n _ | cut -d: -f1)
  column=$(tr '/' '\n' <<<"$layout" | sed -n "${row}p" | tr ',' '\n' | grep -n _ | cut -d: -f1)
  case $arrow in
    Left) [ "$column" -lt 4 ] || continue ;;
    Right) [ "$column" -gt 1 ] || continue ;;
    Up) [ "$row" -lt 4 ] || continue ;;
    Down) [ "$row" -gt 1 ] || continue ;;
  esac
  spoken_after "$arrow"
done
spoken_after ctrl+d
key Tab
key ctrl+a
key 3
key 0
key Tab
spoken_after space
grep "SPEECH OUTPUT" "$LOG" | sed 's/^[0-9:.]* - //'

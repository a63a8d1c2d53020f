# Sourced by the shell tests that run the game (the real-window tests, the window's identity):
#   jogak_argument PATH   sets JOGAK to the game's absolute path; a usage error (exit 2) when
#                         PATH is no program
#   jogak_own_session NAME "$@"
#                         runs the script again inside a D-Bus session and a runtime directory
#                         of its own (once), and sets WORK to that run's folder
#   pass / fail / info    report a check; fail counts into $failures
#   expect WHAT SEEN WANTED
#   abort WHAT            fails a step the later steps cannot do without, and stops
#   until_ok SECONDS COMMAND...  runs the command until it succeeds or the time is up
#   stop_game             ends the game started as $GAME_PID, and only it
#   wait_main_window      sets WIN to the main window "jogak" of the game $GAME_PID once it is
#                         mapped; aborts when the game ends first or 30 s pass
#   now_ms                the clock in milliseconds
#   shot NAME             the whole screen into a new numbered PPM file in $SHOTS; SHOT names it

failures=0
GAME_PID=

jogak_argument() {
  JOGAK=${1:-}
  if [ -z "$JOGAK" ] || [ ! -x "$JOGAK" ]; then
    echo "usage: $0 PATH-TO-jogak" >&2
    exit 2
  fi
  JOGAK=$(cd "$(dirname "$JOGAK")" && pwd)/$(basename "$JOGAK")
}

# The accessibility bus launcher puts the bus's socket in the runtime directory (or ~/.cache
# when there is none) under a name that tells only the display apart, so runs side by side that
# shared one would take over and remove each other's bus. Nothing of an outer desktop's
# accessibility bus may leak in either.
jogak_own_session() {
  local name=$1
  shift
  if [ -z "${JOGAK_SESSION_WORK:-}" ]; then
    command -v dbus-run-session >/dev/null || { echo "FAIL: dbus-run-session is not installed"; exit 1; }
    JOGAK_SESSION_WORK=$(mktemp -d "${TMPDIR:-/tmp}/jogak-$name.XXXXXX") || exit 1
    mkdir -m 700 "$JOGAK_SESSION_WORK/run" || exit 1
    unset AT_SPI_BUS_ADDRESS WAYLAND_DISPLAY
    export JOGAK_SESSION_WORK XDG_RUNTIME_DIR=$JOGAK_SESSION_WORK/run
    exec dbus-run-session -- bash "$0" "$@"
  fi
  WORK=$JOGAK_SESSION_WORK
}

now_ms() { date +%s%3N; }
pass() { echo "PASS: $*"; }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
info() { echo "      $*"; }
expect() {
  if [ "$2" = "$3" ]; then
    pass "$1: $2"
    return 0
  fi
  fail "$1: saw $2, expected $3"
  return 1
}
abort() {
  fail "$*"
  echo "stopping here: the later steps depend on this one"
  exit 1
}
until_ok() {
  local deadline=$(($(now_ms) + $1 * 1000))
  shift
  while :; do
    "$@" >/dev/null 2>&1 && return 0
    [ "$(now_ms)" -ge "$deadline" ] && return 1
    sleep 0.1
  done
}
shot_n=0
SHOT=
shot() {
  shot_n=$((shot_n + 1))
  SHOT=$(printf '%s/%03d-%s.ppm' "$SHOTS" "$shot_n" "$1")
  import -window root -depth 8 "ppm:$SHOT" 2>/dev/null
}
wait_main_window() {
  local deadline=$(($(now_ms) + 30000))
  while :; do
    WIN=$(xdotool search --all --onlyvisible --pid "$GAME_PID" --name '^jogak$' 2>/dev/null | head -n 1)
    [ -n "$WIN" ] && return 0
    kill -0 "$GAME_PID" 2>/dev/null || abort "the game ended before showing its window"
    [ "$(now_ms)" -ge "$deadline" ] && abort "no window \"jogak\" of the game appeared within 30 s"
    sleep 0.1
  done
}
stop_game() {
  if [ -n "$GAME_PID" ] && kill -0 "$GAME_PID" 2>/dev/null; then
    kill "$GAME_PID" 2>/dev/null
    wait "$GAME_PID" 2>/dev/null
  fi
  GAME_PID=
}

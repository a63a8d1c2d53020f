# The desktop session that desktop.sh and spoken.sh share, sourced once WORK, HERE and PY
# are set: the screenshots' folder, the screen and accessibility-bus readers, an X server of
# the run's own, and the end of the run, which stops the game (the script's stop_game), the
# window manager and the X server, and keeps the screenshots and logs of a failed run.
SHOTS=$WORK/shots
mkdir -p "$SHOTS"
WM_PID=
WIN=

screen() { "$PY" "$HERE/screen.py" "$@"; }
atspi() { "$PY" "$HERE/atspi.py" "$@"; }
source "$HERE/../support/own_xvfb.sh"

finish() {
  local rc=$?
  trap - EXIT
  stop_game
  [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null && wait "$WM_PID" 2>/dev/null
  stop_own_xvfb
  [ "$failures" -gt 0 ] && rc=1
  if [ "$rc" -ne 0 ] || [ -n "${JOGAK_REALWINDOW_KEEP:-}" ]; then
    echo "screenshots and logs: $WORK"
    [ "$rc" -ne 0 ] && for log in "$WORK"/*.log; do echo "--- $log" && cat "$log"; done
  else
    rm -rf "$WORK"
  fi
  [ "$rc" -ne 0 ] && echo "FAILED ($failures failed check(s))" || echo "all checks passed"
  exit "$rc"
}
trap finish EXIT
trap 'echo "FAIL: interrupted"; exit 1' INT TERM

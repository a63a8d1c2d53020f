# Sourced by the scripts that want an X server of their own (the real-window tests and the
# benchmarks):
#   start_own_xvfb [WIDTHxHEIGHT [LOG]]  starts Xvfb with one screen of that size (1280x1024
#                                        unless told), its output in LOG (or nowhere); sets
#                                        and exports DISPLAY, sets OWN_XVFB_PID. When the server
#                                        cannot start, says so with its output and returns 1.
#   stop_own_xvfb                        ends that server, and only it.
#
# The server picks a free display number itself, binding its socket, and writes the number
# once it accepts clients; it closes the pipe unwritten if it cannot start. A number chosen
# here and then handed to the server could be taken by another server meanwhile, and asking
# a display whether it answers cannot tell our server from another one.
#
# The server never resets: by default it resets when its last client leaves, and a client that
# connects while the server is on its way there (a window manager started right after a quick
# query of the screen) is dropped with the rest, most often on a busy machine.

OWN_XVFB_PID=

start_own_xvfb() {
  local size=${1:-1280x1024} log=${2:-/dev/null} fifo n=
  fifo=$(mktemp -d "${TMPDIR:-/tmp}/jogak-xvfb.XXXXXX") || return 1
  mkfifo "$fifo/display" || { rm -rf "$fifo"; return 1; }
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$fifo/display" >"$log" 2>&1 &
  OWN_XVFB_PID=$!
  read -r -t 60 n <"$fifo/display"
  rm -rf "$fifo"
  if [ -z "$n" ] || ! kill -0 "$OWN_XVFB_PID" 2>/dev/null; then
    stop_own_xvfb
    echo "Xvfb did not start" >&2
    [ -f "$log" ] && cat "$log" >&2
    return 1
  fi
  export DISPLAY=":$n"
}

stop_own_xvfb() {
  if [ -n "$OWN_XVFB_PID" ]; then
    kill "$OWN_XVFB_PID" 2>/dev/null || true
    wait "$OWN_XVFB_PID" 2>/dev/null || true
    OWN_XVFB_PID=
  fi
}

# Sourced by the benchmark scripts: an Xvfb of our own on the first free display from :91.
#   bench_start_xvfb   sets DISPLAY and BENCH_XVFB_PID
#   bench_stop_xvfb    ends that Xvfb (and only it)

bench_start_xvfb() {
  local n
  for n in $(seq 91 140); do
    [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    BENCH_XVFB_PID=$!
    local i
    for i in $(seq 1 100); do
      if [[ -e /tmp/.X11-unix/X$n ]] && xdpyinfo -display ":$n" >/dev/null 2>&1; then
        export DISPLAY=":$n"
        export BENCH_XVFB_PID
        return 0
      fi
      kill -0 "$BENCH_XVFB_PID" 2>/dev/null || break
      sleep 0.05
    done
    kill "$BENCH_XVFB_PID" 2>/dev/null || true
    wait "$BENCH_XVFB_PID" 2>/dev/null || true
  done
  echo "could not start Xvfb" >&2
  return 1
}

bench_stop_xvfb() {
  if [[ -n "${BENCH_XVFB_PID:-}" ]]; then
    kill "$BENCH_XVFB_PID" 2>/dev/null || true
    wait "$BENCH_XVFB_PID" 2>/dev/null || true
    BENCH_XVFB_PID=
  fi
}

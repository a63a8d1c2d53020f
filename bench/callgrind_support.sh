# Sourced by the callgrind benchmarks: what counting a program's instructions up to a frame
# takes, with the probe on an Xvfb of our own.
#   callgrind_begin KEEP_DIR        checks valgrind, makes WORK (removed at exit) and OUT (KEEP_DIR,
#                                   or WORK), and ends our X server at exit
#   callgrind_wrap NAME PROGRAM OPTION...
#                                   WORK/NAME: a script that runs PROGRAM under callgrind with the
#                                   options, writing OUT/NAME.callgrind.N (the probe runs programs
#                                   by their path alone)
#   callgrind_display               $BENCH_DISPLAY if set, else an Xvfb of our own
#   callgrind_total FILE            the instructions a callgrind file counts

callgrind_here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$callgrind_here/../tests/support/own_xvfb.sh"

callgrind_begin() {
  command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 2; }
  WORK="$(mktemp -d)"
  OUT="${1:-$WORK}"
  mkdir -p "$OUT"
  trap 'stop_own_xvfb; rm -rf "$WORK"' EXIT
}

callgrind_wrap() {
  local name=$1 program=$2
  shift 2
  printf '#!/bin/sh\nexec valgrind --tool=callgrind' > "$WORK/$name"
  printf ' %q' "$@" --callgrind-out-file="$OUT/$name.callgrind" "$(realpath "$program")" >> "$WORK/$name"
  printf '\n' >> "$WORK/$name"
  chmod +x "$WORK/$name"
}

callgrind_display() {
  if [[ -n "${BENCH_DISPLAY:-}" ]]; then
    export DISPLAY="$BENCH_DISPLAY"
  else
    start_own_xvfb || exit 1
  fi
}

callgrind_total() { awk '/^(summary|totals):/ { print $2; exit }' "$1"; }

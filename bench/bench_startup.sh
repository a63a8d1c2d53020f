#!/usr/bin/env bash
# Start-up time and memory of the game against a bare Qt window, on an Xvfb of our own.
#   bench/bench_startup.sh [BUILD_DIR] [RUNS]
# With BENCH_DISPLAY set (as bench/run_all.sh does) the X server there is used instead.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build-bench}"
runs="${2:-9}"
probe="$build/bench/bench_startup"
game="$build/src/app/jogak"
bare="$build/bench/bare_window"
for f in "$probe" "$game" "$bare"; do
  [[ -x "$f" ]] || { echo "missing $f: build the targets bench_startup, bare_window and jogak" >&2; exit 2; }
done

source "$here/../tests/support/own_xvfb.sh"
if [[ -n "${BENCH_DISPLAY:-}" ]]; then
  export DISPLAY="$BENCH_DISPLAY"
else
  start_own_xvfb || exit 1
  trap stop_own_xvfb EXIT
fi
"$probe" --runs "$runs" "$game" "$bare"

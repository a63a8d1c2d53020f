#!/usr/bin/env bash
# Builds what is missing and runs every benchmark, printing all their figures.
#   bench/run_all.sh [BUILD_DIR] [ROUNDS]
# BUILD_DIR defaults to build-bench beside the sources (a RelWithDebInfo build); ROUNDS
# (9 unless told) is how many runs or motions each median is taken over. The real-window
# figures come from an Xvfb of our own, on a display number it picks itself, ended at the
# end. None of this is part of ./test.sh.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
src="$(cd "$here/.." && pwd)"
build="${1:-$src/build-bench}"
rounds="${2:-9}"

echo "== build ($build)"
if [[ ! -f "$build/build.ninja" && ! -f "$build/Makefile" ]]; then
  cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || exit 1
fi
cmake --build "$build" -j"$(nproc)" --target jogak bare_window bench_startup bench_slide bench_build bench_reader bench_solver || exit 1

source "$here/../tests/support/own_xvfb.sh"
start_own_xvfb || exit 1
trap stop_own_xvfb EXIT
export BENCH_DISPLAY="$DISPLAY" BENCH_XVFB_PID="$OWN_XVFB_PID"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
echo "machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(uname -sr); $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "X server: Xvfb on $DISPLAY (pid $BENCH_XVFB_PID)"

failed=0
run() {
  echo
  echo "== $1"
  shift
  "$@" || { echo "(failed: $*)"; failed=1; }
}

run "start-up: jogak against a bare Qt window (xcb)" "$here/bench_startup.sh" "$build" "$rounds"
run "slide and vanish (xcb)" env QT_QPA_PLATFORM=xcb "$build/bench/bench_slide" "$rounds"
run "slide and vanish (offscreen)" env QT_QPA_PLATFORM=offscreen "$build/bench/bench_slide" "$rounds"
run "board build (xcb)" env QT_QPA_PLATFORM=xcb "$build/bench/bench_build" "$rounds"
run "board build (offscreen)" env QT_QPA_PLATFORM=offscreen "$build/bench/bench_build" "$rounds"
run "picture reader against QImage" "$build/bench/bench_reader"
run "solver: fifty shortest, hint latency, tables" "$build/bench/bench_solver" "$src/../shared/boards/fifteen-shortest.txt" "$rounds"
exit $failed

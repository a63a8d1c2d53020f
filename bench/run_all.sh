#!/usr/bin/env bash
# Builds what is missing and runs every benchmark, printing all their figures.
#   bench/run_all.sh [BUILD_DIR] [ROUNDS]
# BUILD_DIR defaults to build-bench beside the sources (a RelWithDebInfo build); ROUNDS
# (9 unless told) is how many runs or motions each median is taken over. The real-window
# figures come from an Xvfb of our own, on a display number it picks itself, ended at the
# end. With BENCH_BASELINE set to another build's jogak (an earlier commit's, say), the
# start-up, the first tile size panel and the first whole-picture view of this build are
# also timed against that one's in the same run. None of this is part of ./test.sh.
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
run "start-up on a screen of twice the pixel density (xcb)" env QT_SCALE_FACTOR=2 "$here/bench_startup.sh" "$build" "$rounds"
if command -v valgrind >/dev/null; then
  run "instructions to the first frame (callgrind)" "$here/callgrind_startup.sh" "$build"
  run "instructions to the first frame, twice the pixel density" env QT_SCALE_FACTOR=2 "$here/callgrind_startup.sh" "$build"
fi
if [[ -n "${BENCH_BASELINE:-}" ]]; then
  game="$build/src/app/jogak"
  probe() { "$build/bench/bench_startup" --runs "$rounds" --names "this,baseline" "$@" "$game" "$BENCH_BASELINE"; }
  run "start-up: this build against $BENCH_BASELINE" probe
  run "start-up, twice the pixel density: this build against the baseline" env QT_SCALE_FACTOR=2 "$build/bench/bench_startup" --runs "$rounds" --names "this,baseline" "$game" "$BENCH_BASELINE"
  run "the first tile size panel (Ctrl+D): this build against the baseline" probe --then ctrl+d
  run "the first whole-picture view (Ctrl+V): this build against the baseline" probe --then ctrl+v
  if command -v valgrind >/dev/null; then
    for ratio in 1 2; do
      run "instructions of the first tile size panel, ratio $ratio" env QT_SCALE_FACTOR=$ratio \
        "$here/callgrind_first_use.sh" "$build" "$BENCH_BASELINE" ctrl+d TForm1::CellClick
      run "instructions of the first whole-picture view, ratio $ratio" env QT_SCALE_FACTOR=$ratio \
        "$here/callgrind_first_use.sh" "$build" "$BENCH_BASELINE" ctrl+v TForm1::N2Click
    done
  fi
fi
run "slide and vanish (xcb)" env QT_QPA_PLATFORM=xcb "$build/bench/bench_slide" "$rounds"
run "slide and vanish (offscreen)" env QT_QPA_PLATFORM=offscreen "$build/bench/bench_slide" "$rounds"
run "board build (xcb)" env QT_QPA_PLATFORM=xcb "$build/bench/bench_build" "$rounds"
run "board build (offscreen)" env QT_QPA_PLATFORM=offscreen "$build/bench/bench_build" "$rounds"
run "picture reader against QImage" "$build/bench/bench_reader"
run "solver: fifty shortest, hint latency, tables" "$build/bench/bench_solver" "$src/tests/data/fifteen-shortest.txt" "$rounds"
exit $failed

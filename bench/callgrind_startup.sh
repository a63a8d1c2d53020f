#!/usr/bin/env bash
# Instructions to the first frame, the game against the bare Qt window, counted by callgrind
# on an Xvfb of our own. Steadier than time on a busy machine.
#   bench/callgrind_startup.sh [BUILD_DIR] [GAME] [KEEP_DIR]
# GAME is the program to count instead of BUILD_DIR's jogak (another build, say). Callgrind
# writes its figures as the first frame leaves for the screen (the end of the first backing
# store flush), so what the program does after the frame counts for nothing, however long
# the probe takes to see the frame and end the program; with KEEP_DIR the callgrind files
# stay there for callgrind_annotate (NAME.callgrind.1 is the first frame).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build-bench}"
game="${2:-$build/src/app/jogak}"
keep="${3:-}"
probe="$build/bench/bench_startup"
bare="$build/bench/bare_window"
for f in "$probe" "$game" "$bare"; do
  [[ -x "$f" ]] || { echo "missing $f: build the targets bench_startup, bare_window and jogak" >&2; exit 2; }
done
source "$here/callgrind_support.sh"
callgrind_begin "$keep"
callgrind_wrap game "$game" --dump-after='QBackingStore::flush*'
callgrind_wrap bare "$bare" --dump-after='QBackingStore::flush*'
callgrind_display
"$probe" --runs 1 --warmup 0 --signal TERM --timeout 120 "$WORK/game" "$WORK/bare" > "$WORK/probe.log" \
  || { cat "$WORK/probe.log" >&2; exit 1; }

g=$(callgrind_total "$OUT/game.callgrind.1")
b=$(callgrind_total "$OUT/bare.callgrind.1")
awk -v g="$g" -v b="$b" 'BEGIN {
  printf "instructions to the first frame (callgrind)%s\n", (ENVIRON["QT_SCALE_FACTOR"] ? ", QT_SCALE_FACTOR=" ENVIRON["QT_SCALE_FACTOR"] : "")
  printf "  jogak        %8.1f M\n  bare window  %8.1f M\n", g / 1e6, b / 1e6
  printf "  jogak / bare %8.2f (%.1f M above the bare window)\n", g / b, (g - b) / 1e6
}'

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
command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 2; }

work="$(mktemp -d)"
out="${keep:-$work}"
mkdir -p "$out"
source "$here/../tests/support/own_xvfb.sh"
trap 'stop_own_xvfb; rm -rf "$work"' EXIT
# The probe runs a program by its path alone: each one is a script that execs callgrind on it.
for name in game bare; do
  program="$game"
  [[ $name == bare ]] && program="$bare"
  printf '#!/bin/sh\nexec valgrind --tool=callgrind --dump-after=%q --callgrind-out-file=%q/%s.callgrind %q\n' \
    'QBackingStore::flush*' "$out" "$name" "$(realpath "$program")" > "$work/$name"
  chmod +x "$work/$name"
done

if [[ -n "${BENCH_DISPLAY:-}" ]]; then
  export DISPLAY="$BENCH_DISPLAY"
else
  start_own_xvfb || exit 1
fi
"$probe" --runs 1 --warmup 0 --signal TERM --timeout 120 "$work/game" "$work/bare" > "$work/probe.log" \
  || { cat "$work/probe.log" >&2; exit 1; }

total() { awk '/^(summary|totals):/ { print $2; exit }' "$1"; }
g=$(total "$out/game.callgrind.1")
b=$(total "$out/bare.callgrind.1")
awk -v g="$g" -v b="$b" 'BEGIN {
  printf "instructions to the first frame (callgrind)%s\n", (ENVIRON["QT_SCALE_FACTOR"] ? ", QT_SCALE_FACTOR=" ENVIRON["QT_SCALE_FACTOR"] : "")
  printf "  jogak        %8.1f M\n  bare window  %8.1f M\n", g / 1e6, b / 1e6
  printf "  jogak / bare %8.2f (%.1f M above the bare window)\n", g / b, (g - b) / 1e6
}'

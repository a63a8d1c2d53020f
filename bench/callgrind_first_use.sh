#!/usr/bin/env bash
# Instructions that the first use of a command costs, this build's game against another's,
# counted by callgrind on an Xvfb of our own.
#   bench/callgrind_first_use.sh BUILD_DIR BASELINE_GAME KEY HANDLER [KEEP_DIR]
# KEY is typed half a second after the first frame (ctrl+d: the tile size panel, ctrl+v: the
# whole picture); HANDLER is the handler it runs (TForm1::CellClick, TForm1::N2Click). What is
# counted runs from the handler's start to the end of the next backing store flush: the
# command and the frame that shows it. With KEEP_DIR the callgrind files stay there.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
[[ $# -ge 4 ]] || { sed -n '2,9p' "$0" >&2; exit 2; }
build="$1"
baseline="$2"
key="$3"
handler="$4"
keep="${5:-}"
probe="$build/bench/bench_startup"
game="$build/src/app/jogak"
for f in "$probe" "$game" "$baseline"; do
  [[ -x "$f" ]] || { echo "missing $f" >&2; exit 2; }
done
command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 2; }

work="$(mktemp -d)"
out="${keep:-$work}"
mkdir -p "$out"
source "$here/../tests/support/own_xvfb.sh"
trap 'stop_own_xvfb; rm -rf "$work"' EXIT
for name in this baseline; do
  program="$game"
  [[ $name == baseline ]] && program="$baseline"
  printf '#!/bin/sh\nexec valgrind --tool=callgrind --dump-before=%q --dump-after=%q --callgrind-out-file=%q/%s.callgrind %q\n' \
    "$handler*" 'QBackingStore::flush*' "$out" "$name" "$(realpath "$program")" > "$work/$name"
  chmod +x "$work/$name"
done

if [[ -n "${BENCH_DISPLAY:-}" ]]; then
  export DISPLAY="$BENCH_DISPLAY"
else
  start_own_xvfb || exit 1
fi
"$probe" --runs 1 --warmup 0 --then "$key" --idle 3000 --signal TERM --timeout 120 "$work/this" "$work/baseline" \
  > "$work/probe.log" || { cat "$work/probe.log" >&2; exit 1; }

# The part that the handler's start opens ends with the flush after it.
counted() {
  local opened
  opened=$(grep -l -- '--dump-before' "$out/$1".callgrind.* | head -1)
  awk '/^(summary|totals):/ { print $2; exit }' "${opened%.*}.$(( ${opened##*.} + 1 ))"
}
t=$(counted this)
b=$(counted baseline)
awk -v t="$t" -v b="$b" -v key="$key" -v handler="$handler" 'BEGIN {
  printf "instructions from %s (%s) to its frame (callgrind)%s\n", handler, key, (ENVIRON["QT_SCALE_FACTOR"] ? ", QT_SCALE_FACTOR=" ENVIRON["QT_SCALE_FACTOR"] : "")
  printf "  this build   %8.3f M\n  baseline     %8.3f M\n  this / baseline %5.3f\n", t / 1e6, b / 1e6, t / b
}'

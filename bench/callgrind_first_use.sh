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
source "$here/callgrind_support.sh"
callgrind_begin "$keep"
callgrind_wrap this "$game" --dump-before="$handler*" --dump-after='QBackingStore::flush*'
callgrind_wrap baseline "$baseline" --dump-before="$handler*" --dump-after='QBackingStore::flush*'
callgrind_display
"$probe" --runs 1 --warmup 0 --then "$key" --idle 3000 --signal TERM --timeout 120 "$WORK/this" "$WORK/baseline" \
  > "$WORK/probe.log" || { cat "$WORK/probe.log" >&2; exit 1; }

# The part that the handler's start opens ends with the flush after it.
counted() {
  local opened
  opened=$(grep -l -- '--dump-before' "$OUT/$1".callgrind.* | head -1)
  callgrind_total "${opened%.*}.$(( ${opened##*.} + 1 ))"
}
t=$(counted this)
b=$(counted baseline)
awk -v t="$t" -v b="$b" -v key="$key" -v handler="$handler" 'BEGIN {
  printf "instructions from %s (%s) to its frame (callgrind)%s\n", handler, key, (ENVIRON["QT_SCALE_FACTOR"] ? ", QT_SCALE_FACTOR=" ENVIRON["QT_SCALE_FACTOR"] : "")
  printf "  this build   %8.3f M\n  baseline     %8.3f M\n  this / baseline %5.3f\n", t / 1e6, b / 1e6, t / b
}'

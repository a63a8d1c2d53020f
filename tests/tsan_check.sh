#!/usr/bin/env bash
# The solver's tables between threads under ThreadSanitizer: builds the board target and
# tests/tsan_driver.cpp with -fsanitize=thread in a folder of their own and runs the driver.
# The board target links nothing, so every report would be the solver's own.
#   tests/tsan_check.sh [BUILD_DIR]     (build-tsan beside the sources unless told)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build-tsan}
mkdir -p "$out/tables"
cxx=${CXX:-g++}
flags=(-std=c++17 -O1 -g -fsanitize=thread -fno-omit-frame-pointer -pthread -I"$root/src")
sources=("$root"/src/board/board.cpp "$root"/src/board/solver*.cpp "$root/tests/tsan_driver.cpp")
objects=()
pids=()
for source in "${sources[@]}"; do
  object="$out/$(basename "${source%.cpp}").o"
  objects+=("$object")
  "$cxx" "${flags[@]}" -c "$source" -o "$object" &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid"; done
"$cxx" "${flags[@]}" "${objects[@]}" -o "$out/tsan_driver"
# A report fails the run at once, with its own exit status.
TSAN_OPTIONS="halt_on_error=1 exitcode=66 ${TSAN_OPTIONS:-}" "$out/tsan_driver" "$out/tables"

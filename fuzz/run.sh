#!/usr/bin/env bash
# Fuzzes the picture readers for a while.
#   fuzz/run.sh [SECONDS] [BUILD_DIR]
# SECONDS defaults to 60. BUILD_DIR defaults to build-fuzz at the top of the work tree: a
# build of its own (clang++, libFuzzer, sanitizers) that leaves the ordinary builds alone.
# JOGAK_FUZZ_SOURCE_DIR may name another CMake project to configure instead of the work
# tree's top level (one that adds this folder with JOGAK_FUZZ on).
# The seed corpus is copied to a temporary folder, so the inputs the fuzzer adds never
# land in the tree; an input that crashes is kept in BUILD_DIR/artifacts/.
# JOGAK_FUZZ_WORKERS runs that many fuzzers side by side (libFuzzer's -jobs and -workers).
# Exits non-zero when the build fails or the fuzzer finds a crash.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
seconds="${1:-60}"
build="${2:-$here/../build-fuzz}"
source_dir="${JOGAK_FUZZ_SOURCE_DIR:-$here/..}"

cmake -S "$source_dir" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DJOGAK_FUZZ=ON -DJOGAK_SANITIZE=OFF -DJOGAK_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target fuzz_picture_reader -j "$(nproc)"
build="$(cd "$build" && pwd)"
binary="$build/fuzz/fuzz_picture_reader"
if [ ! -x "$binary" ]; then
  echo "run.sh: fuzz_picture_reader was not built" >&2
  exit 1
fi

corpus="$(mktemp -d)"
trap 'rm -rf "$corpus"' EXIT
cp "$here"/corpus/* "$corpus"/
mkdir -p "$build/artifacts"

# AddressSanitizer keeps 256 MB of freed memory in quarantine by default, which the memory
# limit below counts as the reader's: a long run then stops on an out-of-memory that is not
# one. A small quarantine still finds a use after free of the inputs' size.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=32"
workers=()
if [ -n "${JOGAK_FUZZ_WORKERS:-}" ]; then
  workers=(-jobs="$JOGAK_FUZZ_WORKERS" -workers="$JOGAK_FUZZ_WORKERS")
fi

status=0
# With workers, each writes its log (fuzz-N.log) to the folder it runs in: the build's.
cd "$build"
"$binary" "$corpus" "${workers[@]}" -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=512 \
  -print_final_stats=1 -artifact_prefix="$build/artifacts/" || status=$?
if [ "$status" -ne 0 ]; then
  echo "run.sh: the fuzzer stopped with status $status; see $build/artifacts/" >&2
fi
exit "$status"

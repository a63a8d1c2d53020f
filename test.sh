#!/usr/bin/env bash
# Set-up on a fresh Debian machine, build, and run the whole test suite: the offscreen
# tests, the real-window tests on Xvfb, the suite again under ASan + UBSan, and beside that
# a short fuzzing run of the picture reader.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
jogak_install_for_tests

# From here on the run has a home folder of its own, which nothing may write into: each
# test keeps to a home of its own (tests/support/own_home.sh), and the last step checks
# that this one is still empty. So the tester's own home is never touched by a test.
tester_home=$HOME
run_home=$(mktemp -d "${TMPDIR:-/tmp}/jogak-test-home.XXXXXX")
export HOME=$run_home XDG_CONFIG_HOME=$run_home/.config XDG_CACHE_HOME=$run_home/.cache \
  XDG_DATA_HOME=$run_home/.local/share XDG_STATE_HOME=$run_home/.local/state

jobs=$(nproc)
# The soak's shards spend about half their time waiting, on the game's paced animations and
# on the timers that answer its dialogs: twice as many tests as processors keep these busy.
test_jobs=$((2 * jobs))
failed=0

# Each ctest run gets an X server of its own. The server picks its display number itself:
# xvfb-run -a guesses a free number first, and two runs starting together can pick the same.
source tests/support/own_xvfb.sh
trap stop_own_xvfb EXIT
with_own_xvfb() {
  start_own_xvfb 1280x1024 || return 1
  local status=0
  "$@" || status=$?
  stop_own_xvfb
  return "$status"
}

# Each phase says how long it took, so that a slower suite shows where.
phase_start=$SECONDS
phase_name=
phase() {
  [ -n "$phase_name" ] && echo "-- $phase_name: $((SECONDS - phase_start)) s"
  phase_name=$1
  phase_start=$SECONDS
  [ -n "$phase_name" ] && echo "== $phase_name"
  return 0
}

# The options that make these builds what they are, given every time: a build folder kept
# from another configuration (a packager's, without tests) must not change what is tested.
phase "build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DJOGAK_BUILD_TESTS=ON -DJOGAK_SANITIZE=OFF >/dev/null
cmake --build build -j"$jobs"

phase "tests (offscreen and Xvfb)"
# Tests that need a real X server set QT_QPA_PLATFORM=xcb themselves; the rest run offscreen.
# A run that finds no test at all is a failure, not a pass.
with_own_xvfb ctest --test-dir build --output-on-failure --no-tests=error -j"$test_jobs" || failed=1

# The fuzzing minute runs beside the sanitizer build and its tests, in a build folder of its
# own (build-fuzz), a session of its own so that it can be ended with everything it started.
fuzz_pid=
stop_fuzz() {
  if [ -n "$fuzz_pid" ]; then
    kill -- -"$fuzz_pid" 2>/dev/null || true
    wait "$fuzz_pid" 2>/dev/null || true
    fuzz_pid=
  fi
}
trap 'stop_fuzz; stop_own_xvfb' EXIT
if [ -x fuzz/run.sh ]; then
  echo "(fuzzing the picture reader beside them for ${JOGAK_FUZZ_SECONDS:-60} s; its output in build-fuzz.log)"
  setsid fuzz/run.sh "${JOGAK_FUZZ_SECONDS:-60}" > build-fuzz.log 2>&1 &
  fuzz_pid=$!
fi

phase "build under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DJOGAK_BUILD_TESTS=ON -DJOGAK_SANITIZE=ON >/dev/null
cmake --build build-asan -j"$jobs"

phase "tests under AddressSanitizer and UndefinedBehaviorSanitizer"
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
with_own_xvfb ctest --test-dir build-asan --output-on-failure --no-tests=error -j"$test_jobs" -LE nosan || failed=1
unset ASAN_OPTIONS UBSAN_OPTIONS

phase "the solver's tables between threads, under ThreadSanitizer"
tests/tsan_check.sh build-tsan || failed=1

if [ -n "$fuzz_pid" ]; then
  phase "fuzzing the picture reader (what is left of it)"
  # The fuzzer's own progress lines go to the log; its summary and any crash are shown.
  fuzz_status=0
  wait "$fuzz_pid" || fuzz_status=$?
  fuzz_pid=
  if [ "$fuzz_status" -eq 0 ]; then
    grep -E '^(Done|#[0-9]+ +DONE)' build-fuzz.log | tail -2 || true
    tail -n 2 build-fuzz.log
  else
    tail -n 60 build-fuzz.log
    failed=1
  fi
fi
phase ""

left=$(cd "$run_home" && find . -mindepth 1 | head -20)
if [ -n "$left" ]; then
  echo "The run wrote into its home folder, which every test must leave alone:"
  printf '  %s\n' $left
  failed=1
else
  echo "The run's home folder is still empty: no test wrote into the tester's home ($tester_home)."
fi
rm -rf "$run_home"

if [ "$failed" -ne 0 ]; then
  echo "TESTS FAILED"
  exit 1
fi
echo "ALL TESTS PASSED"

#!/usr/bin/env bash
# Runs a command on an X server of its own with one screen of the given size: no other
# program's windows lie over the game's there or take its keyboard, and the screen may be
# smaller than the suite's.
#
# Usage: own_screen.sh WIDTHxHEIGHT COMMAND...
set -euo pipefail

size=$1
shift
source "$(cd "$(dirname "$0")" && pwd)/../support/own_xvfb.sh"
log=$(mktemp "${TMPDIR:-/tmp}/jogak-screen.XXXXXX")
cleanup() {
  stop_own_xvfb
  rm -f "$log"
}
trap cleanup EXIT

start_own_xvfb "$size" "$log" || exit 1
QT_QPA_PLATFORM=xcb "$@"

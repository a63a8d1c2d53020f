#!/usr/bin/env bash
# Set-up on a fresh Debian machine, build, and play.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
jogak_install "${JOGAK_PACKAGES[@]}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target jogak
exec ./build/src/app/jogak "$@"

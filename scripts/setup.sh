#!/usr/bin/env bash
# Installs what building, playing and testing Jogak need on Debian, skipping what is there.
# Sourced by run.sh and test.sh.
set -euo pipefail

JOGAK_PACKAGES=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libxkbcommon-dev
  qt6-wayland
  fonts-nanum fonts-dejavu-core
  qt6-translations-l10n  # Qt's own texts (the file dialog, the error report's button) in the desktop's language
)
JOGAK_TEST_PACKAGES=(
  xvfb xauth xdotool imagemagick x11-utils xclip
  clang clang-format python3  # clang's runtime for the fuzzer: jogak_clang_runtime below
  lld  # links the suite's many programs in a fraction of the time; used where installed
  desktop-file-utils appstream groff-base
  stress-ng  # to run the suite on a busy machine, as it must pass there too
  openbox dbus-daemon at-spi2-core python3-pyatspi python3-xlib  # the game on a desktop: window manager, screen reader's bus, drops
  libglib2.0-bin  # gdbus, which asks the session for the accessibility bus
  orca speech-dispatcher  # the screen reader itself, speaking to speech-dispatcher's dummy module: tests/realwindow/orca.sh
  optipng  # the README's screenshots, kept small
  time  # /usr/bin/time: the peak memory of board-solve on a long line (tests/solver_tool_check.sh)
  libtsan2  # the table thread under ThreadSanitizer (tests/tsan_check.sh); g++ 12's runtime
)

jogak_install() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# The clang runtime package (libFuzzer and the sanitizers for the fuzzer's build) has clang's
# major version in its name, and must be the one of the clang that compiles the fuzzer. Known
# only once clang is installed: a fresh machine gets clang from the test packages first.
jogak_clang_runtime() {
  local version
  if ! version=$(clang++ -dumpversion 2>/dev/null) || [ -z "$version" ]; then
    echo "jogak_clang_runtime: clang++ is not installed" >&2
    return 1
  fi
  echo "libclang-rt-${version%%.*}-dev"
}

# What the whole test suite needs: the packages of both lists, then clang's runtime.
jogak_install_for_tests() {
  jogak_install "${JOGAK_PACKAGES[@]}" "${JOGAK_TEST_PACKAGES[@]}"
  local runtime
  runtime=$(jogak_clang_runtime)
  jogak_install "$runtime"
}

#!/usr/bin/env bash
# Runs a command with a home folder of its own: HOME and the XDG folders in a fresh
# temporary folder, removed afterwards. The toolkit's own settings (the file dialog's
# history among them) and anything else a test saves land there, never in the tester's
# home, and no two tests running at once share them.
#
# Usage: own_home.sh COMMAND...
set -euo pipefail

home=$(mktemp -d "${TMPDIR:-/tmp}/jogak-home.XXXXXX")
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/.config" "$home/.cache" "$home/.local/share" "$home/.local/state" "$home/runtime"
chmod 700 "$home/runtime"
export HOME=$home
export XDG_CONFIG_HOME=$home/.config
export XDG_CACHE_HOME=$home/.cache
export XDG_DATA_HOME=$home/.local/share
export XDG_STATE_HOME=$home/.local/state
export XDG_RUNTIME_DIR=$home/runtime
status=0
"$@" || status=$?
exit "$status"

#!/usr/bin/env bash
# Installs what is missing, builds the game and its package, and starts it from the player's
# own folder, where "conf" and the saves live through rebuilds and cleans of build/.
# Arguments are passed to the game (for example -noaudio or -mono).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QV_BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"

home="${XDG_DATA_HOME:-$HOME/.local/share}/quorvantide"
mkdir -p "$home"
ln -sfn "$build/quorvantide.pak" "$home/quorvantide.pak"
cd "$home"
exec "$build/quorvantide" "$@"

#!/usr/bin/env bash
# Installs what the game needs to build, builds the game and its data package (not the tests)
# and starts it from the player's own folder, where "conf" and the saves live through rebuilds
# and cleans of build/.
# Arguments are passed to the game (for example -noaudio or -mono).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QV_BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
if [ ! -f "$build/build.ninja" ]; then
    QV_CMAKE_ARGS="-DBUILD_TESTING=OFF" "$root/scripts/build.sh" quorvantide package_data
else
    "$root/scripts/build.sh" quorvantide package_data
fi

home="${XDG_DATA_HOME:-$HOME/.local/share}/quorvantide"
mkdir -p "$home"
ln -sfn "$build/quorvantide.pak" "$home/quorvantide.pak"
cd "$home"
exec "$build/quorvantide" "$@"

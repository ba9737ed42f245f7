#!/usr/bin/env bash
# Installs what the game needs to build, builds the game, its data package and the attract
# mode's demos (not the tests) and starts it. The game finds its package beside the binary and keeps "conf", the saves and
# the screenshots in the player's own folders (README.md, "Files"), which survive a rebuild or a
# clean of build/. Arguments are passed to the game (for example -noaudio or -mono).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QV_BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
if [ ! -f "$build/build.ninja" ]; then
    QV_CMAKE_ARGS="-DBUILD_TESTING=OFF" "$root/scripts/build.sh" quorvantide package_data demos
else
    "$root/scripts/build.sh" quorvantide package_data demos
fi

# Earlier versions of this script ran the game in the data folder through a link to the package.
old_link="${XDG_DATA_HOME:-${HOME:-/nonexistent}/.local/share}/quorvantide/quorvantide.pak"
if [ -L "$old_link" ]; then rm -f "$old_link"; fi
# From a folder without a package of its own, which would make that folder a portable install.
cd "${HOME:-/}"
exec "$build/quorvantide" "$@"

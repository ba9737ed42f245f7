#!/usr/bin/env bash
# Installs what is missing for the game and the tests, builds everything with the tests and runs
# the suite. Arguments go to ctest (for example -L unit for the quick tests alone).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QV_BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh" debian-packages-test.txt
QV_CMAKE_ARGS="-DBUILD_TESTING=ON ${QV_CMAKE_ARGS:-}" "$root/scripts/build.sh"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
ctest --test-dir "$build" --output-on-failure --timeout 300 -j "${QV_TEST_JOBS:-$(nproc)}" "$@"

#!/usr/bin/env bash
# Configures (once, or again when QV_CMAKE_ARGS asks for options) and builds everything into
# build/: the game, its data package, the tests, the benchmarks and the tools.
# QV_BUILD_DIR picks another folder; QV_CMAKE_ARGS adds CMake options (-DQV_WERROR=ON ...).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QV_BUILD_DIR:-$root/build}"
if [ ! -f "$build/build.ninja" ] || [ -n "${QV_CMAKE_ARGS:-}" ]; then
    # shellcheck disable=SC2086
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${QV_CMAKE_ARGS:-}
fi
cmake --build "$build"

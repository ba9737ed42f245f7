#!/usr/bin/env bash
# Configures build/ (once, or again when QV_CMAKE_ARGS asks for options) and builds the targets
# named as arguments, or everything: the game, its data package, the desktop files and, as
# configured, the tests and benchmarks.
# QV_BUILD_DIR picks another folder; QV_CMAKE_ARGS adds CMake options (-DQV_WERROR=ON ...).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QV_BUILD_DIR:-$root/build}"
if [ ! -f "$build/build.ninja" ] || [ -n "${QV_CMAKE_ARGS:-}" ]; then
    # shellcheck disable=SC2086
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${QV_CMAKE_ARGS:-}
fi
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build "$build" "${targets[@]}"

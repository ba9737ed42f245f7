#!/usr/bin/env bash
# Builds everything with the benchmarks and runs every benchmark; each prints its figures as "name: value unit".
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QV_BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh" debian-packages-bench.txt
QV_CMAKE_ARGS="-DQV_BENCHMARKS=ON ${QV_CMAKE_ARGS:-}" "$root/scripts/build.sh"
# The scaled battles run in a second build of the game with a larger alien table (bench/CMakeLists.txt).
"$root/scripts/build.sh" battle_bench_wide
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
status=0
for source in "$root"/bench/*.cpp; do
    name="$(basename "$source" .cpp)"
    echo "== $name"
    (cd "$build" && "$build/bench/$name") || status=1
done
exit $status

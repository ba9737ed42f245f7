#!/usr/bin/env bash
# Builds everything with the benchmarks and runs every benchmark; each prints its figures as "name: value unit".
# The page's benchmark (bench/page_bench.mjs) runs too when there is a web build (QV_WEB_BUILD,
# default build-web: scripts/web.sh makes one, scripts/web.sh --test its save for the base screen).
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
web="${QV_WEB_BUILD:-$root/build-web}"
echo "== page_bench"
if [ -f "$web/quorvantide.html" ]; then
    "$root/scripts/install-deps.sh" "$root/tests/browser/debian-packages.txt"
    (cd "$root/tests/browser" && npm ci --no-audit --no-fund --loglevel=error)
    node "$root/bench/page_bench.mjs" "$web" || status=1
else
    echo "page_bench: no web build in $web (scripts/web.sh makes one)"
fi
exit $status

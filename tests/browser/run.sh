#!/usr/bin/env bash
# The browser tests (scripts/web.sh --test runs this): the native build plays the runs of
# tests/browser_runs.h and keeps their frames, then headless Chromium plays them in the web build
# and compares. Usage: tests/browser/run.sh WEB_BUILD NATIVE_BUILD
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
web="$(cd "$1" && pwd)"
native="$(cd "$2" && pwd)"

"$root/scripts/install-deps.sh" "$here/debian-packages.txt"
# Node from elsewhere than Debian brings its own npm; Debian's comes as a package of its own.
command -v npm >/dev/null || "$root/scripts/install-deps.sh" <(echo npm)
(cd "$here" && npm ci --no-audit --no-fund --loglevel=error)

echo "== the runs in the native build"
reference="$web/reference"
rm -rf "$reference" "$web/frames"
# The game too: the page's recordings are replayed by it.
cmake --build "$native" --target qv_tests quorvantide -j 4
(cd "$native" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QV_BROWSER_REFERENCE="$reference" \
    ./tests/qv_tests --gtest_filter='BrowserRuns.*' --gtest_brief=1)

echo "== the deployable page"
node "$root/web/dist.mjs" "$web" "$web/dist"

echo "== the runs and the game page in headless Chromium"
# One file at a time: the pages' frame rates are measured too.
QV_WEB_BUILD="$web" QV_WEB_DIST="$web/dist" QV_NATIVE_BUILD="$native" QV_BROWSER_REFERENCE="$reference" \
    QV_BROWSER_FRAMES="$web/frames" node --test --test-concurrency=1 --test-reporter=tap "$here"/*.test.mjs

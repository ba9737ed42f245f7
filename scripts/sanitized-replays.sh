#!/usr/bin/env bash
# Builds the game alone with AddressSanitizer and UndefinedBehaviorSanitizer and plays every
# recording the build made with it (the attract mode's demos and the tests' recordings), headless
# and fast: each must come to its recorded end and checksum, with nothing reported. The build's
# id comes from the sources, so both builds play the same recordings. Needs build/ built first.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QV_BUILD_DIR:-$root/build}"
sanitized="${QV_SANITIZED_BUILD_DIR:-$build-sanitized}"
QV_BUILD_DIR="$sanitized" QV_CMAKE_ARGS="-DQV_SANITIZE=ON -DBUILD_TESTING=OFF" "$root/scripts/build.sh" quorvantide
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
cd "$build"
status=0
for recording in demos/*.qvr recordings/*.qvr; do
    if output="$("$sanitized/quorvantide" --replay "$recording" --fast 2>&1)" &&
        grep -q ', as recorded;' <<<"$output"; then
        echo "$recording: $(grep '^Checksum' <<<"$output")"
    else
        echo "$recording did not play back under the sanitizers:"
        echo "$output"
        status=1
    fi
done
exit $status

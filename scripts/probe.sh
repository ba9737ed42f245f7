#!/usr/bin/env bash
# Flies every mission three ways with the autopilot (with cheats on seed 1, without on seeds 1 and
# 2), in parallel, and prints one line a run with the result and the hash of the save its win wrote,
# then the hash of the whole table. A change that must not alter play leaves this output as it was:
#   scripts/probe.sh > before.txt; (change); scripts/probe.sh > after.txt; diff before.txt after.txt
# QV_BUILD_DIR picks the build (default build/); QV_PROBE_JOBS how many run at once.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QV_BUILD_DIR:-$root/build}"
jobs="${QV_PROBE_JOBS:-$(nproc)}"
work="$(mktemp -d "${TMPDIR:-/tmp}/qv-probe.XXXXXX")"
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QV_AUTOPILOT_PROBE="$work"
seq 0 27 | xargs -P "$jobs" -I{} sh -c \
    'QV_AUTOPILOT_MISSIONS={} "$0/tests/qv_tests" --gtest_filter=Autopilot.ProbeOfEveryMission > "$1/out-{}.txt" 2>&1 \
     || { echo "probe: mission {} failed to run" >&2; cat "$1/out-{}.txt" >&2; exit 255; }' "$build" "$work"
table="$work/table.txt"
for out in "$work"/out-*.txt; do grep '^probe m' "$out"; done | sort | while read -r _ mission way rest; do
    save=$(find "$work/$mission-$way" -name 'save01.dat' -print -quit)
    hash=none
    [ -n "$save" ] && hash=$(sha256sum "$save" | cut -c1-16)
    echo "$mission $way $rest save $hash"
done > "$table"
cat "$table"
echo "probe table: $(sha256sum < "$table" | cut -c1-64)"

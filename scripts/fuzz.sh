#!/usr/bin/env bash
# Fuzzes every parser of outside input for SECONDS each (default 20) and fails on any finding.
#
#   scripts/fuzz.sh [SECONDS]
#
# Builds the game's package (build/, as scripts/build.sh) and the fuzz targets with clang and
# libFuzzer, ASan and UBSan (build-fuzz/), writes each target's seed corpus from the package, then
# runs the targets a few at a time. A crash, a leak, a hang of more than ten seconds on one input
# or a sanitizer report is a finding: its input is kept in build-fuzz/findings/ and the script
# fails. Prints the executions of every target as "fuzz <target>: N executions".
#   QV_FUZZ_JOBS     targets run at once (default: half the cores, at most 4)
#   QV_FUZZ_TARGETS  the targets to run (default: all)
#   QV_BUILD_DIR     the ordinary build folder whose package is read (default: build)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-20}"
build="${QV_BUILD_DIR:-$root/build}"
fuzzbuild="$root/build-fuzz"
cores="$(nproc)"
jobs="${QV_FUZZ_JOBS:-$(( cores / 2 < 1 ? 1 : (cores / 2 > 4 ? 4 : cores / 2) ))}"

"$root/scripts/install-deps.sh" debian-packages-test.txt debian-packages-fuzz.txt
QV_BUILD_DIR="$build" "$root/scripts/build.sh" > /dev/null
if [ ! -f "$fuzzbuild/build.ninja" ]; then
    CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$fuzzbuild" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DQV_FUZZ=ON -DQV_FUZZ_PACKAGE="$build/quorvantide.pak" > /dev/null
fi
# Quiet when it builds; the compiler's words when it does not.
if ! cmake --build "$fuzzbuild" --target qv_fuzz_targets > "$fuzzbuild/build.log" 2>&1; then
    tail -40 "$fuzzbuild/build.log"
    echo "fuzz: the targets did not build (all of it in $fuzzbuild/build.log)"
    exit 1
fi

work="$fuzzbuild/run"
findings="$fuzzbuild/findings"
rm -rf "$work"
mkdir -p "$work" "$findings"
"$fuzzbuild/fuzz/fuzz_seeds" "$work/seeds" > /dev/null
# Recordings are seeded with the tests' own and the demos the build flew.
mkdir -p "$work/seeds/recording"
cp "$root"/tests/recordings/*.qvr "$build"/demos/*.qvr "$work/seeds/recording/"
targets="${QV_FUZZ_TARGETS:-$(cd "$work/seeds" && ls)}"

run_target() {
    local target="$1" corpus="$work/corpus/$1" log="$work/$1.log"
    mkdir -p "$corpus"
    cp "$work/seeds/$target"/* "$corpus/"
    # Numbers at the edges of their types reach the parsers sooner from the dictionary.
    local status=0
    mkdir -p "$work/tmp/$target"
    TMPDIR="$work/tmp/$target" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
        "$fuzzbuild/fuzz/${target}_fuzz" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
        -dict="$root/fuzz/numbers.dict" -artifact_prefix="$findings/$target-" "$corpus" > "$log" 2>&1 || status=$?
    local runs
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
    echo "fuzz $target: ${runs:-0} executions"
    if [ "$status" -ne 0 ]; then
        echo "fuzz $target: FINDING (status $status), input kept in $findings:"
        grep -E "ERROR|SUMMARY|runtime error|#[0-9]+ 0x" "$log" | head -20
        return 1
    fi
}
export -f run_target
export work findings seconds fuzzbuild root

echo "== fuzzing $(echo "$targets" | wc -w) targets for ${seconds}s each, $jobs at a time"
echo "$targets" | xargs -n 1 -P "$jobs" bash -c 'run_target "$0"'

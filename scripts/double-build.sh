#!/usr/bin/env bash
# Builds the game twice, from two copies of the tree in folders of different names, in different
# time zones, locales and umasks, with Debian's default compiler flags (dpkg-buildflags, the
# hardening of the Debian package) and warnings as errors; installs each and compares every
# installed file, its mode and its bytes. Fails on any difference. The first build goes through
# scripts/run.sh, as a player's does, and must leave the attract mode's demos built.
# QV_DOUBLE_BUILD_DIR picks the work folder (default build-double/, emptied first).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
work="${QV_DOUBLE_BUILD_DIR:-$root/build-double}"
"$root/scripts/install-deps.sh" debian-packages-double.txt
rm -rf "$work"
mkdir -p "$work"

# in_surroundings SOURCE TZ LOCALE UMASK COMMAND...: runs the command in SOURCE with Debian's
# flags for that folder (their -ffile-prefix-map names it), in that time zone, locale and umask.
in_surroundings() {
    local source="$1" zone="$2" locale="$3" mask="$4"
    shift 4
    (
        cd "$source"
        umask "$mask"
        export TZ="$zone" LC_ALL="$locale" LANG="$locale" DEB_BUILD_MAINT_OPTIONS=hardening=+all
        eval "$(dpkg-buildflags --export=sh)"
        # CMake takes no CPPFLAGS; Debian's own cmake builds fold them in the same way.
        export CFLAGS="$CFLAGS $CPPFLAGS" CXXFLAGS="$CXXFLAGS $CPPFLAGS"
        "$@"
    )
}

configure() {
    cmake -S . -B build -G Ninja -DBUILD_TESTING=OFF -DQV_WERROR=ON -DCMAKE_INSTALL_PREFIX=/usr \
        -DQV_INSTALL_BINDIR=games -DQV_INSTALL_DATADIR=share/games/quorvantide > /dev/null
}

build_and_install() {
    cmake --build build
    DESTDIR="$1" cmake --install build > /dev/null
}

# run.sh's own path: it builds what it needs (the game, the package and the demos) and starts
# the game, here only to ask its version.
first_build() {
    configure
    QV_BUILD_DIR="$PWD/build" scripts/run.sh --version
    for demo in build/demos/demo1.qvr build/demos/demo2.qvr build/demos/demo3.qvr; do
        [ -s "$demo" ] || { echo "double-build: scripts/run.sh did not build $demo" >&2; exit 1; }
    done
    build_and_install "$work/one-installed"
    # A build without the suite still has a test step, which passes with nothing to run.
    ctest --test-dir build > /dev/null
}

second_build() {
    configure
    build_and_install "$work/two-installed"
}

echo "== double build: the first, through scripts/run.sh"
"$root/scripts/copy-tree.sh" "$work/one"
in_surroundings "$work/one" UTC0 C 022 first_build
echo "== double build: the second, in another folder, time zone and locale"
"$root/scripts/copy-tree.sh" "$work/the-second-tree"
in_surroundings "$work/the-second-tree" XST-13:45 C.UTF-8 002 second_build

# Every file and link with its type and mode; the bytes of each file.
listing() {
    (cd "$1" && find . -printf '%y %m %p -> %l\n' | LC_ALL=C sort)
    (cd "$1" && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum)
}
listing "$work/one-installed" > "$work/one.txt"
listing "$work/two-installed" > "$work/two.txt"
if ! diff -u "$work/one.txt" "$work/two.txt"; then
    echo "double-build: the two builds differ (above); the trees are in $work" >&2
    exit 1
fi
echo "double build: $(grep -c '^f ' "$work/one.txt") installed files, identical in both builds"
rm -rf "$work"

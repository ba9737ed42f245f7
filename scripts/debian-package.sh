#!/usr/bin/env bash
# Builds the Debian packages from packaging/debian/ with `dpkg-buildpackage -us -uc -b`, without
# network where the machine lets it take the network away, and checks them with lintian: any
# error or warning fails (the overrides in packaging/debian/ say why each is there). Prints what
# each package installs, and starts the game unpacked from them. The packages are left in
# QV_DEBIAN_DIR (default build-debian/): quorvantide_VERSION_ARCH.deb, the game in /usr/games,
# and quorvantide-data_VERSION_all.deb, its package, demos and icons.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${QV_DEBIAN_DIR:-$root/build-debian}"
"$root/scripts/install-deps.sh" debian-packages-debian.txt
version="$(dpkg-parsechangelog -l "$root/packaging/debian/changelog" -S Version)"
upstream="${version%-*}"
source="$out/quorvantide-$upstream"
rm -rf "$out"
"$root/scripts/copy-tree.sh" "$source"
# debian/ as a distribution's tools expect it, with the copyright file the link points at.
cp -rL "$root/packaging/debian" "$source/debian"

offline=()
if unshare --net true 2> /dev/null; then offline=(unshare --net); fi
echo "== dpkg-buildpackage -us -uc -b${offline:+ (without network)}"
(cd "$source" && "${offline[@]}" dpkg-buildpackage -us -uc -b)

changes="$(ls "$out"/quorvantide_"$version"_*.changes)"
game="$(ls "$out"/quorvantide_"$version"_*.deb)"
data="$out/quorvantide-data_${version}_all.deb"
for deb in "$out"/*.deb; do
    echo "== $(basename "$deb")"
    dpkg-deb --field "$deb" Package Architecture Depends
    dpkg-deb --contents "$deb" | awk '{ printf "%s %10s %s %s %s\n", $1, $3, $6, $7, $8 }'
done

# expect DEB PATH...: each path is in the package.
expect() {
    local deb="$1" path
    shift
    for path in "$@"; do
        dpkg-deb --contents "$deb" | awk '{ print $6 }' | grep -qx "$path" ||
            { echo "debian-package: $(basename "$deb") lacks $path" >&2; exit 1; }
    done
}
expect "$game" ./usr/games/quorvantide ./usr/share/man/man6/quorvantide.6.gz \
    ./usr/share/applications/org.tavrenholt.Quorvantide.desktop
expect "$data" ./usr/share/games/quorvantide/quorvantide.pak ./usr/share/games/quorvantide/demos/demo1.qvr \
    ./usr/share/icons/hicolor/256x256/apps/org.tavrenholt.Quorvantide.png

# Both unpacked into a folder, the game must find its data there and reach its title; SDL turns
# the signal of timeout into the quit request, and the game ends as the player would end it.
unpacked="$out/unpacked"
mkdir -p "$unpacked/root" "$unpacked/home"
dpkg-deb -x "$game" "$unpacked/root"
dpkg-deb -x "$data" "$unpacked/root"
echo "== the unpacked game, for five seconds"
(cd "$unpacked/home" && HOME="$unpacked/home" XDG_DATA_HOME= XDG_CONFIG_HOME= XDG_DATA_DIRS=/nowhere \
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout --preserve-status 5 "$unpacked/root/usr/games/quorvantide" \
    > "$unpacked/output.txt" 2>&1) || { cat "$unpacked/output.txt"; echo "debian-package: the game failed" >&2; exit 1; }
[ -s "$unpacked/home/.config/quorvantide/conf" ] ||
    { cat "$unpacked/output.txt"; echo "debian-package: the game did not reach its title" >&2; exit 1; }
echo "the unpacked game found its data beside it (../share/games/quorvantide) and ended cleanly"

echo "== lintian"
lintian --info --display-info --fail-on error,warning "$changes"
echo "lintian: no error or warning"

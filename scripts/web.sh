#!/usr/bin/env bash
# The game in a web browser: builds it with emscripten into build-web/ (quorvantide.html, .js,
# .wasm and .data, the package and the demos the page preloads, its manifest, icons and service
# worker). On a fresh Debian 12 machine it installs what it needs, fetches Debian's source
# packages of the libraries the game links (SDL2, libxmp, libpng with zlib, libjpeg-turbo) and
# builds them once into a cache folder outside the repository; the package, the demos and the
# icons come from a native build.
#
#   scripts/web.sh            build
#   scripts/web.sh --dist     build, then make dist/web/ (index.html and only the files the page
#                             needs, each with .br and .gz copies) and dist/quorvantide-web.zip
#   scripts/web.sh --serve    build and make dist/, then serve dist/web/ on http://127.0.0.1:8080/
#   scripts/web.sh --test     build, then run the browser tests in headless Chromium
#
# QV_WEB_CACHE    the library cache (default ${XDG_CACHE_HOME:-~/.cache}/quorvantide-web)
# QV_WEB_BUILD    the web build folder (default build-web)
# QV_HOST_BUILD   the native build whose package and demos the page uses (default
#                 build-web/host; CI passes its own build/), configured here when it is not
# QV_WEB_DIST     where --dist and --serve put the deployable page (default dist)
# QV_WEB_PORT     the port --serve listens on (default 8080)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
web="${QV_WEB_BUILD:-$root/build-web}"
host="${QV_HOST_BUILD:-$web/host}"
cache="${QV_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quorvantide-web}"
dist="${QV_WEB_DIST:-$root/dist}"
jobs=4

mode=build
case "${1:-}" in
"") ;;
--dist) mode=dist ;;
--serve) mode=serve ;;
--test) mode=test ;;
*)
    echo "usage: scripts/web.sh [--dist | --serve | --test]" >&2
    exit 2
    ;;
esac

# Bump when the way the libraries are built changes, so that every cache builds them anew. Each
# recipe's libraries have a prefix of their own: worktrees and CI on different recipes share one
# cache, and one of them building its own must not take away the files another is linking with.
LIBRARY_RECIPE=3
prefix="$cache/prefix-$LIBRARY_RECIPE"
SOURCE_PACKAGES=(libsdl2 libxmp libjpeg-turbo zlib libpng1.6)

"$root/scripts/install-deps.sh" debian-packages-web.txt
# emcc's JavaScript tools need acorn, which Debian installs where this node does not look.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"

# A private apt state in the cache reads the source packages of the archives apt already uses,
# without touching the system's configuration.
apt_private() {
    apt-get -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$cache/apt/sources" \
        -o Dir::State::Lists="$cache/apt/lists" -o Dir::Cache="$cache/apt/cache" \
        -o APT::Sandbox::User="$(id -un)" "$@"
}

fetch_sources() {
    rm -rf "$cache/apt" "$cache/src"
    mkdir -p "$cache/apt/sources" "$cache/apt/lists/partial" "$cache/apt/cache/archives/partial" "$cache/src"
    local file
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] && sed 's/^Types:.*/Types: deb-src/' "$file" >"$cache/apt/sources/$(basename "$file")"
    done
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$file" ] && sed -n 's/^deb /deb-src /p' "$file" >"$cache/apt/sources/$(basename "$file" .list)-src.list"
    done
    # An archive without sources only warns; the fetch below says what is missing.
    apt_private update -qq || true
    (cd "$cache/src" && apt_private source -qq --download-only "${SOURCE_PACKAGES[@]}")
    local package
    for package in "${SOURCE_PACKAGES[@]}"; do
        dpkg-source -x "$(ls "$cache/src/${package}"_*.dsc | tail -1)" "$cache/src/$package" >>"$cache/src/unpack.log" 2>&1
    done
}

build_libraries() {
    local builds="$cache/build"
    local common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF
        -DCMAKE_POSITION_INDEPENDENT_CODE=OFF -DCMAKE_PREFIX_PATH="$prefix"
        -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_INSTALL_PREFIX="$prefix")
    rm -rf "$prefix" "$builds"
    mkdir -p "$builds"

    echo "== SDL2 for the browser (its configure takes a few minutes)"
    emcmake cmake -S "$cache/src/libsdl2" -B "$builds/sdl2" "${common[@]}" \
        -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF >"$builds/sdl2.log"
    ninja -C "$builds/sdl2" -j $jobs install >>"$builds/sdl2.log"

    echo "== libxmp for the browser"
    # The plain configure tries to run the test programs it builds; naming the host stops that.
    cp -r "$cache/src/libxmp" "$builds/xmp"
    (cd "$builds/xmp" &&
        emconfigure ./configure --host=wasm32-unknown-emscripten --disable-shared --enable-static \
            --prefix="$prefix" >"$builds/xmp.log" &&
        emmake make -j $jobs >>"$builds/xmp.log" && emmake make install >>"$builds/xmp.log")

    echo "== libjpeg-turbo for the browser"
    # Its size checks misread emscripten's objects; the sizes of wasm32 are known.
    emcmake cmake -S "$cache/src/libjpeg-turbo" -B "$builds/jpeg" "${common[@]}" \
        -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF \
        -DHAVE_SIZE_T=TRUE -DSIZE_T=4 -DHAVE_UNSIGNED_LONG=TRUE -DUNSIGNED_LONG=4 >"$builds/jpeg.log"
    ninja -C "$builds/jpeg" -j $jobs install >>"$builds/jpeg.log"

    echo "== zlib for the browser"
    cp -r "$cache/src/zlib" "$builds/zlib"
    (cd "$builds/zlib" && emconfigure ./configure --static --prefix="$prefix" >"$builds/zlib.log" &&
        emmake make -j $jobs libz.a >>"$builds/zlib.log" && emmake make install >>"$builds/zlib.log")

    echo "== libpng for the browser"
    emcmake cmake -S "$cache/src/libpng1.6" -B "$builds/png" "${common[@]}" \
        -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_FRAMEWORK=OFF \
        -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DZLIB_LIBRARY="$prefix/lib/libz.a" \
        -DZLIB_INCLUDE_DIR="$prefix/include" >"$builds/png.log"
    ninja -C "$builds/png" -j $jobs install >>"$builds/png.log"

    rm -rf "$builds"
}

prepare_libraries() {
    mkdir -p "$cache"
    # One build at a time per cache; a second run waits and then finds the libraries made.
    exec 9>"$cache/lock"
    flock 9
    local ready="$prefix/ready"
    if [ ! -f "$ready" ]; then
        fetch_sources
        build_libraries
        touch "$ready"
    fi
    flock -u 9
}

prepare_package() {
    if [ ! -f "$host/quorvantide.pak" ]; then
        echo "== the data package and the demos, from a native build in $host"
        "$root/scripts/install-deps.sh"
        [ -f "$host/build.ninja" ] || cmake -S "$root" -B "$host" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
    fi
    # Also rebuilds them when their sources changed.
    cmake --build "$host" --target package_data demos web_icons -j $jobs
}

build_pages() {
    emcmake cmake -S "$root" -B "$web" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DQV_WEB_LIBS="$prefix" -DQV_HOST_PAK="$host/quorvantide.pak" >/dev/null
    cmake --build "$web" -j $jobs
}

prepare_libraries
prepare_package
build_pages
echo "== built: $web/quorvantide.html"

case "$mode" in
dist)
    node "$root/web/dist.mjs" "$web" "$dist"
    ;;
serve)
    node "$root/web/dist.mjs" "$web" "$dist"
    port="${QV_WEB_PORT:-8080}"
    echo "== playing at http://127.0.0.1:$port/ (Ctrl+C stops the server)"
    exec node "$root/web/serve.mjs" "$dist/web" "$port"
    ;;
test)
    exec "$root/tests/browser/run.sh" "$web" "$host"
    ;;
esac

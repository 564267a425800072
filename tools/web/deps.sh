#!/usr/bin/env bash
# Builds the libraries the browser build links, for WebAssembly, from Debian's own source
# packages (emscripten's ports download from the internet, which we cannot): SDL2, FreeType,
# SDL2_ttf and Box2D, static and single-threaded, into one prefix.
#
#   tools/web/deps.sh PREFIX
#
# SDL2's configure alone takes about four minutes (every check is a serial emcc link), so the
# prefix is kept: under out/ for this checkout, and a copy in the user's cache keyed by the
# emscripten version, the source versions and this script, which a fresh clone on the same
# machine picks up instead of building again.
set -euo pipefail
prefix=${1:?usage: tools/web/deps.sh PREFIX}
mkdir -p "$(dirname "$prefix")"
prefix=$(cd "$(dirname "$prefix")" && pwd)/$(basename "$prefix")
here=$(cd "$(dirname "$0")" && pwd)
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
export NODE_PATH=/usr/share/nodejs

src_packages=(libsdl2 libsdl2-ttf freetype box2d)
# The versions that decide the build: what apt would give as source, the compiler, this script.
key_of() {
    {
        dpkg-query -W -f='${Version}\n' emscripten
        for p in "${src_packages[@]}"; do apt-cache showsrc "$p" 2>/dev/null | sed -n 's/^Version: //p' | head -1; done
        sha256sum "$here/deps.sh" | cut -d' ' -f1
    } | sha256sum | cut -c1-16
}

# apt-get source needs deb-src entries; Debian images usually ship binary ones only.
ensure_deb_src() {
    if apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Version:'; then return; fi
    if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
    local changed=0 f
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        if grep -q '^Types: deb$' "$f"; then "${sudo[@]}" sed -i 's/^Types: deb$/Types: deb deb-src/' "$f"; changed=1; fi
    done
    if [ -f /etc/apt/sources.list ] && grep -q '^deb ' /etc/apt/sources.list && ! grep -q '^deb-src ' /etc/apt/sources.list; then
        sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | "${sudo[@]}" tee -a /etc/apt/sources.list > /dev/null
        changed=1
    fi
    [ "$changed" -eq 0 ] || "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -q
}

ensure_deb_src
key=$(key_of)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/coilgate/web-deps-$key
if [ -f "$prefix/.key" ] && [ "$(cat "$prefix/.key")" = "$key" ]; then exit 0; fi
if [ -f "$cache/.key" ]; then
    echo "web libraries: from $cache"
    rm -rf "$prefix" && mkdir -p "$(dirname "$prefix")" && cp -a "$cache" "$prefix"
    exit 0
fi

work=$(dirname "$prefix")/deps-work
rm -rf "$work" "$prefix"
mkdir -p "$work/src" "$work/build"
echo "web libraries: building SDL2, FreeType, SDL2_ttf and Box2D for wasm (about 5 minutes)"
(cd "$work/src" && apt-get source "${src_packages[@]}" > apt-source.log 2>&1) ||
    { cat "$work/src/apt-source.log"; exit 1; }
sdl=$(ls -d "$work"/src/libsdl2-2.*/)
ttf=$(ls -d "$work"/src/libsdl2-ttf-*/)
ft=$(ls -d "$work"/src/freetype-2.*/)
b2=$(ls -d "$work"/src/box2d-*/)
common=(-DCMAKE_BUILD_TYPE=Release "-DCMAKE_INSTALL_PREFIX=$prefix" -DBUILD_SHARED_LIBS=OFF)

build() {  # build NAME SOURCE [cmake args...]
    local name=$1 source=$2
    shift 2
    local b=$work/build/$name
    mkdir -p "$b"
    (cd "$b" && emcmake cmake "$source" "${common[@]}" "$@" > cfg.log 2>&1 && emmake make -j"$jobs" > make.log 2>&1 &&
        make install > install.log 2>&1) || { echo "web libraries: $name failed; logs in $b"; tail -20 "$b"/*.log; exit 1; }
}
build sdl2 "$sdl" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
build freetype "$ft" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BROTLI=ON
build sdl2_ttf "$ttf" "-DCMAKE_PREFIX_PATH=$prefix" "-DCMAKE_FIND_ROOT_PATH=$prefix" "-DSDL2_DIR=$prefix/lib/cmake/SDL2" \
    -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF
build box2d "$b2" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF

echo "$key" > "$prefix/.key"
rm -rf "$work"
mkdir -p "$(dirname "$cache")" && rm -rf "$cache.tmp" && cp -a "$prefix" "$cache.tmp" && mv "$cache.tmp" "$cache" || true
echo "web libraries: built into $prefix"

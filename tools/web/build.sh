#!/usr/bin/env bash
# The browser build: the same game compiled to WebAssembly with Debian's emscripten, for
# phones to play full screen in the browser.
#
#   bash tools/web/build.sh        installs what it needs, builds the wasm libraries once
#                                  (tools/web/deps.sh), then the game in out/web/build, and
#                                  puts the site in out/web/site: index.html host.js
#                                  coilgate.js coilgate.wasm coilgate.data
#
#   bash tools/web/build.sh --deps-only   only what it installs and the wasm libraries (the
#                                  test command starts this early, beside its other builds)
#
# Serve that folder over http (e.g. `python3 -m http.server -d out/web/site 8000`) and open
# it; file:// pages cannot load the wasm. tools/web/test.sh plays it in headless Chromium.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

packages=(emscripten nodejs chromium cmake make nlohmann-json3-dev libstb-dev fonts-wqy-microhei python3-fonttools)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -q
    "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${missing[@]}"
fi

# emcc's optimiser needs node's acorn, which Debian keeps there.
export NODE_PATH=/usr/share/nodejs
prefix=$root/out/web/prefix
JOBS=$jobs bash "$root/tools/web/deps.sh" "$prefix"
[ "${1:-}" = --deps-only ] && exit 0

# The game's font cut to the characters it shows: a few dozen KB instead of 5 MB to download.
font=$root/out/web/font/wqy-microhei.ttf
mkdir -p "$(dirname "$font")"
bash "$root/tools/web/subset-font.sh" /usr/share/fonts/truetype/wqy/wqy-microhei.ttc "$font" 2> /dev/null

build=$root/out/web/build
emcmake cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release "-DCOILGATE_WEB_PREFIX=$prefix" "-DCOILGATE_WEB_FONT=$font" \
    ${WEB_CMAKE_ARGS:-} > "$root/out/web/configure.log" 2>&1 || { cat "$root/out/web/configure.log"; exit 1; }
cmake --build "$build" -j "$jobs" --target coilgate_web
# The site is those files alone: the build folder also holds what a server must not show.
site=$root/out/web/site
rm -rf "$site" && mkdir -p "$site"
cp "$build"/coilgate.js "$build"/coilgate.wasm "$build"/coilgate.data "$root"/web/* "$site"/
# The service worker's cache is named after the build's files, so a new build is taken whole.
version=$(cat "$site"/coilgate.js "$site"/coilgate.wasm "$site"/coilgate.data "$root"/web/* | sha256sum | cut -c1-12)
sed -i "s/@VERSION@/$version/" "$site/sw.js"
ls -l "$site"

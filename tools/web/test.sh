#!/usr/bin/env bash
# Builds the browser build (tools/web/build.sh) and plays it in headless Chromium through
# playwright-core (tests/web/play.mjs): menu, touch, a win, saves across a reload, portrait.
# Screenshots land in out/web/shots.
#   bash tools/web/test.sh         the test
#   bash tools/web/test.sh bench   frame times instead, walking and idle (tests/web/bench.mjs)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bash "$root/tools/web/build.sh"

# playwright-core alone: it drives Debian's chromium and never downloads a browser.
node_dir=$root/out/web/node
if [ ! -d "$node_dir/node_modules/playwright-core" ]; then
    mkdir -p "$node_dir"
    (cd "$node_dir" && npm install --no-audit --no-fund --silent playwright-core@1.66.1 > npm.log 2>&1) ||
        { cat "$node_dir/npm.log"; exit 1; }
fi
script=play
[ "${1:-}" = bench ] && script=bench
cp "$root/tests/web/$script.mjs" "$node_dir/$script.mjs"

# A port of its own, served from the build folder only, on the loopback address.
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()')
python3 -m http.server "$port" --bind 127.0.0.1 -d "$root/out/web/site" > "$root/out/web/http.log" 2>&1 &
server=$!
trap 'kill $server 2> /dev/null || true' EXIT
for _ in $(seq 50); do
    python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/index.html')" 2> /dev/null && break
    sleep 0.1
done
mkdir -p "$root/out/web/shots"
node "$node_dir/$script.mjs" "http://127.0.0.1:$port/index.html" "$root/out/web/shots" "$root/assets/guide.txt"

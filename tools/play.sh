#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it. Flags go to `coilgate play`.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
mkdir -p out
cmake -S . -B out/build -DCMAKE_BUILD_TYPE=RelWithDebInfo > out/build.configure.log 2>&1 ||
    { cat out/build.configure.log; exit 1; }
cmake --build out/build -j "$(nproc 2>/dev/null || echo 2)" --target coilgate
exec out/build/coilgate play "$@"

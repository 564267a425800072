#!/usr/bin/env bash
# The whole test suite, as CI runs it: installs what is missing, then builds and
# runs every test twice, in a normal build and in an ASan+UBSan build; then the kill
# test on the normal build's game, and each fuzz harness for a few seconds in a clang
# build (tools/fuzz.sh check); last the browser build, played in headless Chromium
# (tools/web/test.sh). Warnings are errors in all three builds here, and every
# C++ file must be in the house style (tools/format.sh --check) before anything builds.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
mkdir -p out

# The browser build's libraries take minutes, most of them SDL2's serial configure checks:
# they are built beside the other builds from the start, and the browser test waits for them.
JOBS=1 bash tools/web/build.sh --deps-only > out/web-deps.log 2>&1 &
web_deps=$!
trap 'kill "$web_deps" 2> /dev/null || true' EXIT

# The window tests want a display; without one they run in a virtual X server.
display=()
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run > /dev/null; then display=(xvfb-run -a); fi

# Line tables only (-g1): every failure and sanitizer report still names file and line, and
# the builds take about a sixth less time on a small machine than with full debug information.
run_suite() {
    local dir=$1 opt=$2
    shift 2
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$opt -g1" \
        -DCOILGATE_WERROR=ON "$@" > "$dir.configure.log" 2>&1 ||
        { cat "$dir.configure.log"; return 1; }
    cmake --build "$dir" -j "$jobs"
    "${display[@]}" ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

echo "== house style =="
bash tools/format.sh --check

echo "== normal build =="
run_suite out/build -O2
echo "== kill test: progress saved across 50 kills =="
bash tools/kill-test.sh 50 out/build/coilgate
echo "== sanitizer build (ASan+UBSan) =="
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_suite out/build-asan -O1 -DCOILGATE_SANITIZE=ON -DCOILGATE_BENCH=OFF
echo "== fuzz harnesses (clang, libFuzzer, ASan+UBSan), a few seconds each =="
FUZZ_JOBS=$jobs FUZZ_CMAKE_ARGS=-DCOILGATE_WERROR=ON bash tools/fuzz.sh check
echo "== browser build (wasm) played in headless Chromium =="
wait "$web_deps" || { cat out/web-deps.log; echo "the browser build's libraries failed (above)"; exit 1; }
JOBS=$jobs bash tools/web/test.sh

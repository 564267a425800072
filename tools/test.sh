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

# The window tests want a display; without one they run in a virtual X server.
display=()
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run > /dev/null; then display=(xvfb-run -a); fi

run_suite() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCOILGATE_WERROR=ON "$@" > "$dir.configure.log" 2>&1 ||
        { cat "$dir.configure.log"; return 1; }
    cmake --build "$dir" -j "$jobs"
    "${display[@]}" ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

echo "== house style =="
bash tools/format.sh --check

mkdir -p out
echo "== normal build =="
run_suite out/build
echo "== kill test: progress saved across 50 kills =="
bash tools/kill-test.sh 50 out/build/coilgate
echo "== sanitizer build (ASan+UBSan) =="
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_suite out/build-asan -DCOILGATE_SANITIZE=ON -DCOILGATE_BENCH=OFF
echo "== fuzz harnesses (clang, libFuzzer, ASan+UBSan), a few seconds each =="
FUZZ_JOBS=$jobs FUZZ_CMAKE_ARGS=-DCOILGATE_WERROR=ON bash tools/fuzz.sh check
echo "== browser build (wasm) played in headless Chromium =="
JOBS=$jobs bash tools/web/test.sh

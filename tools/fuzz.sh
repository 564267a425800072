#!/usr/bin/env bash
# The fuzz harnesses (fuzz/): a clang build in out/build-fuzz and libFuzzer runs.
#
#   tools/fuzz.sh build                 configure and build out/build-fuzz
#   tools/fuzz.sh check                 build, replay fuzz/regressions, run each harness briefly
#                                       (FUZZ_SECONDS each, default 5; what tools/test.sh runs),
#                                       then play every level's hint with this build's game
#   tools/fuzz.sh run [SECONDS] [NAME]  long runs by hand: each harness (or NAME) for SECONDS
#                                       (default 600); FUZZ_FORK=N runs N fuzzing processes each,
#                                       FUZZ_IGNORE_CRASHES=1 with it goes on past crashes (triage
#                                       out/build-fuzz/artifacts/NAME afterwards)
#   tools/fuzz.sh replay                only the regression inputs
#   tools/fuzz.sh run-one BINARY NAME [SECONDS]   one harness (ctest calls this)
#
# Corpora: fuzz/corpus/NAME holds small hand-made seeds, the shipped assets add theirs
# at run time, and what long runs find goes to out/build-fuzz/corpus/NAME (brief runs
# start afresh from the seeds each time). FUZZ_CMAKE_ARGS adds configure options
# (the test command passes -DCOILGATE_WERROR=ON). Crashing inputs
# land in out/build-fuzz/artifacts/NAME; a minimized one belongs in fuzz/regressions/NAME.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/out/build-fuzz
jobs=${FUZZ_JOBS:-$(nproc 2>/dev/null || echo 2)}

# The clang build's whole configuration lives here, so every use of out/build-fuzz
# (the fuzz runs, and any later check that wants a clang build) gets the same one.
# -O1 with line tables only: quick to build on a small machine, still fast to run, and
# every sanitizer report names file and line. It is also the libc++ build: the browser
# build's standard library is libc++, so the game must build and run on it too.
configure() {
    mkdir -p "$root/out"
    CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_FLAGS="-stdlib=libc++" -DCMAKE_EXE_LINKER_FLAGS="-stdlib=libc++" \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DCOILGATE_FUZZ=ON -DCOILGATE_BENCH=OFF ${FUZZ_CMAKE_ARGS:-} "$@" > "$build.configure.log" 2>&1 ||
        { cat "$build.configure.log"; return 1; }
}

build_all() {
    configure "$@"
    cmake --build "$build" -j "$jobs"
}

# Symbolized stacks, a leak check at exit, and an abort on the first report of any sanitizer.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export COILGATE_ASSETS=${COILGATE_ASSETS:-$root/assets}
# The harnesses write scratch files for every input; memory is much quicker than a disk that syncs.
scratch_parent=${TMPDIR:-/tmp}
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then scratch_parent=/dev/shm; fi
if command -v llvm-symbolizer > /dev/null; then export ASAN_SYMBOLIZER_PATH=${ASAN_SYMBOLIZER_PATH:-$(command -v llvm-symbolizer)}; fi

# The shipped files each harness starts from, besides fuzz/corpus/NAME.
asset_seeds() {
    local a=$COILGATE_ASSETS
    case $1 in
        level) ls "$a"/levels/*.txt ;;
        scene) ls "$a"/scenes/*.json ;;
        template) ls "$a"/templates/*.json ;;
        animator) ls "$a"/animators/*.json ;;
        hints) echo "$a/guide.txt" ;;
        *) ;;
    esac
}

# Options that suit a harness: scene files are large, the live scene is slow to load.
harness_options() {
    case $1 in
        scene) echo "-max_len=65536 -timeout=30" ;;
        host_messages) echo "-max_len=2048 -timeout=30" ;;
        *) echo "-max_len=8192 -timeout=10" ;;
    esac
}

run_one() {
    local bin=$1 name=$2 seconds=${3:-${FUZZ_SECONDS:-5}}
    local corpus=$build/corpus/$name artifacts=$build/artifacts/$name
    # A brief run starts from the seeds alone, in a fresh folder, so that what long runs
    # have gathered does not stretch it: libFuzzer reads its whole corpus before it counts time.
    if [ -z "${3:-}" ]; then
        corpus=$build/brief-corpus/$name
        rm -rf "$corpus"
    fi
    mkdir -p "$corpus" "$artifacts"
    local seeds=()
    [ -d "$root/fuzz/corpus/$name" ] && seeds+=("$root/fuzz/corpus/$name")
    local f
    for f in $(asset_seeds "$name"); do cp -f "$f" "$corpus/asset-$(basename "$f")"; done
    # A crashing input ends its process before the harness can tidy up, so each run gets
    # a scratch folder of its own that goes with the run.
    local scratch status=0
    scratch=$(mktemp -d "$scratch_parent/coilgate-fuzz-run-XXXXXX")
    # Every input that once broke a harness must stay mended; fuzzing goes on either way.
    local replay=0
    if [ -d "$root/fuzz/regressions/$name" ] && [ -n "$(ls -A "$root/fuzz/regressions/$name")" ]; then
        TMPDIR=$scratch "$bin" $(harness_options "$name") "$root/fuzz/regressions/$name"/* || replay=1
    fi
    local dict=()
    [ -f "$root/fuzz/dict/$name.dict" ] && dict=(-dict="$root/fuzz/dict/$name.dict")
    local fork=()
    [ -n "${FUZZ_FORK:-}" ] && fork=(-fork="$FUZZ_FORK" -ignore_crashes="${FUZZ_IGNORE_CRASHES:-0}")
    # shellcheck disable=SC2046
    TMPDIR=$scratch "$bin" $(harness_options "$name") "${dict[@]}" "${fork[@]}" -max_total_time="$seconds" \
        -print_final_stats=1 -rss_limit_mb=2048 -artifact_prefix="$artifacts/" "$corpus" "${seeds[@]}" || status=$?
    rm -rf "$scratch"
    [ "$status" -eq 0 ] || return "$status"
    [ "$replay" -eq 0 ] || { echo "fuzz $name: an input of fuzz/regressions/$name breaks the harness again (above)"; return 1; }
}

harnesses() {
    local src
    for src in "$root"/fuzz/*.cpp; do basename "$src" .cpp; done
}

case ${1:-check} in
    build)
        shift
        build_all "$@"
        ;;
    check)
        build_all
        ctest --test-dir "$build" --output-on-failure -j "$jobs"
        # The game itself on libc++ and under the sanitizers: every level's packaged hint must win.
        while IFS=/ read -r key moves; do
            [ -n "$moves" ] || continue
            level=${key%.guide}
            level=${level#level}
            out=$("$build/coilgate" sim --level "$level" --moves "$moves")
            case $out in
                *'"status":"won"'*) ;;
                *) echo "libc++ build: level $level's hint does not win: $out"; exit 1 ;;
            esac
        done < "$COILGATE_ASSETS/guide.txt"
        echo "libc++ build: every level's hint wins"
        ;;
    run)
        seconds=${2:-600}
        names=("${@:3}")
        [ ${#names[@]} -eq 0 ] && mapfile -t names < <(harnesses)
        build_all
        for n in "${names[@]}"; do
            echo "== $n: $seconds s =="
            run_one "$build/fuzz/fuzz_$n" "$n" "$seconds"
        done
        ;;
    replay)
        build_all
        failed=0
        for n in $(harnesses); do
            d=$root/fuzz/regressions/$n
            if [ -d "$d" ] && [ -n "$(ls -A "$d")" ]; then
                scratch=$(mktemp -d "$scratch_parent/coilgate-fuzz-run-XXXXXX")
                TMPDIR=$scratch "$build/fuzz/fuzz_$n" $(harness_options "$n") "$d"/* || failed=1
                rm -rf "$scratch"
            fi
        done
        exit "$failed"
        ;;
    run-one)
        run_one "$2" "$3" "${4:-}"
        ;;
    *)
        sed -n '2,16p' "$0"
        exit 2
        ;;
esac

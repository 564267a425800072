#!/usr/bin/env bash
# Holds the solver's model to the engine over many random levels (the test command
# plays 250): tools/model-check.sh [LEVELS [SEED [SPEED]]], default 5000 levels from
# seed 1 at the levels' default head speed.
# Needs a build in out/build (cmake --build out/build --target app_tests).
set -euo pipefail
cd "$(dirname "$0")/.."
levels="${1:-5000}"
seed="${2:-1}"
speed="${3:-0}"
[[ "$levels" =~ ^[0-9]+$ && "$seed" =~ ^[0-9]+$ && "$speed" =~ ^[0-9]+$ ]] ||
    { echo "usage: tools/model-check.sh [LEVELS [SEED [SPEED]]]" >&2; exit 2; }
bin=out/build/app_tests
[[ -x "$bin" ]] || { echo "model-check: build $bin first" >&2; exit 2; }
COILGATE_MODEL_LEVELS="$levels" COILGATE_MODEL_SEED="$seed" COILGATE_MODEL_SPEED="$speed" "$bin" --gtest_filter='ModelAgrees.*'

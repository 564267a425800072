#!/usr/bin/env bash
# Kill test: wins levels in a loop on one data folder and kills the game (SIGKILL) at
# random moments, then checks what a player would find on the next start:
#   - the preference file, if there is one, parses as a JSON object and was never set aside;
#   - "ReachedLevels" and "Diamond" never go back;
#   - diamonds never grow without "ReachedLevels" growing with them: every newly reached
#     level brings exactly 5, so Diamond - 5 x ReachedLevels stays what it was at the start
#     (a first win of the last level marks every level completed and unlocks nothing, so
#     ReachedLevels one past the last level brings no diamonds).
#
#   tools/kill-test.sh [KILLS] [BINARY]     (defaults: 50, out/build/coilgate)
#
# Each run plays from the level reached through every later level by the packaged hints,
# pressing Next after each win. Once the last level is reached the folder starts afresh.
# Fixed seed by default (KILL_SEED), so a failure can be replayed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kills=${1:-50}
bin=${2:-$root/out/build/coilgate}
assets=${COILGATE_ASSETS:-$root/assets}
RANDOM=${KILL_SEED:-11}
[ -x "$bin" ] || { echo "kill test: no game binary at $bin" >&2; exit 1; }
command -v python3 > /dev/null || { echo "kill test: needs python3" >&2; exit 1; }

data=$(mktemp -d "${TMPDIR:-/tmp}/coilgate-kill-XXXXXX")
trap 'rm -rf "$data"' EXIT
prefs=$data/prefs.json

# The hint of each level, by number, from the packaged records file.
mapfile -t hints < <(sed -n 's/^level\([0-9]*\)\.guide\/\(.*\)$/\2/p' "$assets/guide.txt")

# Prints "reached diamond" from the preference file (0 0 when there is none yet), or fails.
read_prefs() {
    python3 - "$prefs" << 'PY'
import json, os, sys
path = sys.argv[1]
if not os.path.exists(path):
    print(0, 0); sys.exit(0)
try:
    with open(path, encoding="utf-8") as f:
        doc = json.load(f)
except Exception as e:
    print("the preference file does not parse:", e, file=sys.stderr); sys.exit(1)
if not isinstance(doc, dict):
    print("the preference file is not an object", file=sys.stderr); sys.exit(1)
print(doc.get("ReachedLevels", 0), doc.get("Diamond", 0))
PY
}

fail() {
    echo "kill test: $*" >&2
    echo "-- after kill $kill (pause ${pause}ms, from level $level); files:" >&2
    ls -la "$data" >&2
    [ -f "$prefs" ] && cat "$prefs" >&2
    exit 1
}

# The packaged file ends with an empty record past the last level.
last=$((${#hints[@]} - 2))
reached=0 diamond=0 offset=0 level=0 pause=0 completed=0 kill=0
for ((kill = 1; kill <= kills; ++kill)); do
    level=$reached
    moves=()
    for ((l = level; l < ${#hints[@]} - 1; ++l)); do
        [ -n "${hints[$l]}" ] && moves+=("${hints[$l]}" next)
    done
    [ ${#moves[@]} -eq 0 ] && moves=("${hints[0]}")
    list=$(IFS=,; echo "${moves[*]}")
    # A whole run from level 0 takes a few hundred milliseconds; most kills land inside it.
    pause=$((RANDOM % 400))
    "$bin" sim --data-dir "$data" --level "$level" --moves "$list" --max-frames 100000 > /dev/null 2>&1 &
    pid=$!
    sleep "$(printf '0.%03d' "$pause")"
    if kill -KILL "$pid" 2> /dev/null; then wait "$pid" 2> /dev/null || true; else
        wait "$pid" || fail "the game exited with an error"
        completed=$((completed + 1))
    fi

    ls "$data" | grep -q damaged && fail "a preference file was set aside: a killed save damaged it"
    read -r r d < <(read_prefs) || fail "the preference file cannot be read back"
    [ "$r" -ge "$reached" ] || fail "ReachedLevels went back from $reached to $r"
    [ "$d" -ge "$diamond" ] || fail "Diamond went back from $diamond to $d"
    rewarded=$((r < last ? r : last))
    [ $((d - 5 * rewarded)) -eq "$offset" ] ||
        fail "diamonds and progress went apart: Diamond $diamond -> $d while ReachedLevels $reached -> $r"
    reached=$r diamond=$d
    if [ "$reached" -ge $((${#hints[@]} - 2)) ]; then
        rm -rf "${data:?}"/*
        reached=0 diamond=0
    fi
done
echo "kill test: $kills kills ($completed runs ended by themselves before their kill), progress and diamonds kept together"

#!/usr/bin/env bash
# Writes assets/guide.txt anew from the solver: for every packaged level, a shortest winning
# move list (coilgate solve), so the hints a player is shown are optimal. A level's hint that
# is already as short as the solver's, and still wins, is kept as it is (authors may prefer one shortest
# solution to another; the test command checks that each hint wins at that length). The
# table keeps the game's layout: one "levelN.guide/moves" line per level, then an empty
# record after the last level.
#
#   bash tools/make-hints.sh [COILGATE]   (default out/build/coilgate)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
game=${1:-$root/out/build/coilgate}
# The source tree's levels, not the copy a build made of them.
export COILGATE_ASSETS=$root/assets
levels=$(ls "$root"/assets/levels/level*.txt | wc -l)
out=$(mktemp)
trap 'rm -f "$out"' EXIT
for ((n = 0; n < levels; n++)); do
    json=$("$game" solve --level "$n" --json)
    moves=$(printf '%s' "$json" | python3 -c 'import json, sys; d = json.load(sys.stdin); print(",".join(d["moves"]) if d["solved"] else "")')
    [ -n "$moves" ] || { echo "level $n has no solution: $json" >&2; exit 1; }
    kept=$(sed -n "s/^level$n\.guide\///p" "$root/assets/guide.txt" | head -1)
    # A kept hint must still win: a level redrawn to the same shortest length makes an old one stale.
    if [ -n "$kept" ] && [ "$(tr -cd , <<< "$kept" | wc -c)" -eq "$(tr -cd , <<< "$moves" | wc -c)" ] &&
        "$game" sim --level "$n" --moves "$kept" 2> /dev/null | grep -q '"status":"won"'; then
        moves=$kept
    fi
    echo "level$n.guide/$moves" >> "$out"
done
printf 'level%d.guide/\n' "$levels" >> "$out"
cp "$out" "$root/assets/guide.txt"
echo "wrote assets/guide.txt: $levels levels"

#!/usr/bin/env bash
# Writes docs/levels.md: the shipped levels as `coilgate check` sees them (its table, with
# the warnings it gives), each level's one-line idea (the comment its file starts with),
# and a picture of each level's start (coilgate shot, 640x360) in docs/levels/levelN.png.
# Run it again whenever the levels change.
#
#   bash tools/levels-doc.sh [COILGATE]   (default out/build/coilgate)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
game=${1:-$root/out/build/coilgate}
levels=$(ls "$root"/assets/levels/level*.txt | wc -l)
pictures=$root/docs/levels
mkdir -p "$pictures"
json=$(mktemp)
trap 'rm -f "$json"' EXIT
# The packaged folder of the source tree (not the build's copy): its levels and its hints.
export COILGATE_ASSETS=$root/assets
"$game" check --json > "$json"
for ((n = 0; n < levels; n++)); do
    "$game" shot --level "$n" --size 640x360 --lang en --out "$pictures/level$n.png" > /dev/null
done

python3 - "$json" "$root" "$levels" > "$root/docs/levels.md" << 'PY'
import json, sys
rows, root, count = json.load(open(sys.argv[1])), sys.argv[2], int(sys.argv[3])
def idea(n):
    with open(f"{root}/assets/levels/level{n}.txt") as f:
        first = f.readline().strip()
    return first[2:].strip() if first.startswith("//") else "(no idea line)"
print("# The levels")
print()
print("Written by `bash tools/levels-doc.sh` from `coilgate check` over the shipped levels")
print("(assets/levels); run it again when they change. Lv1 is level0.txt. Columns: the")
print("shortest win's moves, how many move lists of that length win, the rests reachable,")
print("the dead ends among them, the decision points on the shortest win, the mechanics no")
print("win can do without, whether walking greedily toward the gate wins, the share of 1000")
print("seeded random tries of up to 200 moves that win, and the packaged hint's check.")
print()
print("| level | file | moves | shortest | states | dead ends | decisions | needs | greedy | random | hint |")
print("|---|---|---:|---:|---:|---:|---:|---|---|---:|---|")
for n, r in enumerate(rows):
    name = r["level"].split("/")[-1]
    if "error" in r:
        print(f"| Lv{n + 1} | {name} | {r['error']} | | | | | | | | |")
        continue
    print(f"| Lv{n + 1} | {name} | {r.get('length', '-')} | {r.get('solutions', '-')} | {r.get('states')} "
          f"| {r.get('deadEnds')} | {r.get('decisionPoints')} | {r.get('needs') or '-'} "
          f"| {'yes' if r.get('greedyWins') else 'no'} | {100 * r.get('randomWinRate', 0):.1f}% | {r.get('hint')} |")
warnings = [(r["level"].split("/")[-1], w) for r in rows for w in r.get("warnings", [])]
print()
if warnings:
    print("Warnings (a reachable rest under the top bar or the pad):")
    print()
    for name, w in warnings:
        print(f"- {name}: {w}")
else:
    print("No warnings: no reachable rest puts the snake, a box or a level piece under the top bar or the pad, or off the screen.")
for n in range(count):
    print()
    print(f"## Lv{n + 1} (level{n}.txt)")
    print()
    print(idea(n))
    print()
    print(f"![Lv{n + 1}](levels/level{n}.png)")
PY
echo "wrote docs/levels.md and $levels pictures in docs/levels"

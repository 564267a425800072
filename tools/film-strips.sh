#!/usr/bin/env bash
# The film strips in docs/film: the snake's motions frame by frame (coilgate film), to look
# at how a turn, an eat, a tail's turn, a fall and a gate entry read at 60 frames a second.
#
#   bash tools/film-strips.sh [COILGATE]   (default out/build/coilgate; writes docs/film/*.png)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
game=${1:-$root/out/build/coilgate}
out=$root/docs/film
mkdir -p "$out"
# The levels the moves were written for: the tests' frozen copies, not the shipped set.
film() {  # NAME LEVEL MOVES FROM TO [EVERY]
    "$game" film --out "$out/$1.png" --level "$2" --level-file "$root/tests/fixtures/levels/level$2.txt" --moves "$3" --from "$4" --to "$5" --every "${6:-1}" \
        --columns 8 --size 240x135 --zoom 4 --lang en
}
film turn 1 right,right,up 76 107
film tail-turn 1 right,right,up,right,right 104 150 2
film fall 2 right,right,right 38 69
film eat 10 right,right,right,right,up,right,up,up,right,right,right 222 245
film gate 0 right,right,right,right,right,right 190 285 3

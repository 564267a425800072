#!/usr/bin/env bash
# The browser build's font: the game's own CJK font cut down to the characters the game
# can show (every printable ASCII character, for numbers and names the host sends, and
# every other character in the game's texts: assets/ and the code's own words). The
# whole font is 5 MB, which a phone would download before the first picture; the cut
# one is a small part of that.
#
#   tools/web/subset-font.sh FONT OUT
set -euo pipefail
font=${1:?usage: tools/web/subset-font.sh FONT OUT}
out=${2:?usage: tools/web/subset-font.sh FONT OUT}
root=$(cd "$(dirname "$0")/../.." && pwd)
text=$(mktemp)
trap 'rm -f "$text"' EXIT
# Debian's python3, where python3-fonttools lives, whatever python3 the PATH finds first.
/usr/bin/python3 - "$root" > "$text" << 'PY'
import pathlib, sys
root = pathlib.Path(sys.argv[1])
chars = {chr(c) for c in range(0x20, 0x7F)}
files = [p for d in ("assets", "game", "app", "engine") for p in (root / d).rglob("*") if p.is_file()]
for p in files:
    if p.suffix in (".json", ".txt", ".cpp", ".h", ".md"):
        chars.update(c for c in p.read_text(encoding="utf-8", errors="ignore") if ord(c) > 0x7F)
# Keep the odd letters of a mailbox name or a player-facing number safe too.
chars.update("…·—–“”‘’，。：；！？、（）《》【】")
sys.stdout.write("".join(sorted(chars)))
PY
/usr/bin/python3 -m fontTools.subset "$font" --font-number=0 --text-file="$text" --output-file="$out" \
    --layout-features='*' --no-hinting
echo "font: $(wc -c < "$font") bytes -> $(wc -c < "$out") ($(wc -m < "$text") characters)"

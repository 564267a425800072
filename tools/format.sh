#!/usr/bin/env bash
# The house style of every C++ file, held by clang-format and .clang-format.
#   bash tools/format.sh          rewrite the files that differ
#   bash tools/format.sh --check  list the files that differ and fail (the test command runs this)
# Pinned to clang-format 14, Debian's, because another version lays out a few lines differently.
set -euo pipefail
cd "$(dirname "$0")/.."

tool=clang-format-14
command -v "$tool" > /dev/null || { echo "$tool is missing: bash tools/install-deps.sh" >&2; exit 1; }
mapfile -t files < <(git ls-files -- '*.cpp' '*.h')

if [ "${1:-}" = "--check" ]; then
    bad=()
    for f in "${files[@]}"; do
        "$tool" --dry-run -Werror "$f" > /dev/null 2>&1 || bad+=("$f")
    done
    if [ ${#bad[@]} -gt 0 ]; then
        printf 'not in the house style (bash tools/format.sh rewrites them):\n' >&2
        printf '  %s\n' "${bad[@]}" >&2
        exit 1
    fi
    echo "all ${#files[@]} C++ files are in the house style"
else
    printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc 2>/dev/null || echo 2)" -n 20 "$tool" -i
fi

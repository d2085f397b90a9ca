#!/usr/bin/env bash
# Fails when an include runs up the floors of the game:
# platform/core < platform < shell < world < frontend < app; tools use
# platform/core only. The linker catches calls; this catches the includes
# of headers whose code is inline.
set -euo pipefail
cd "$(dirname "$0")/.."
up() {
    local from=$1; shift
    local pattern
    pattern=$(printf '|%s' "$@"); pattern=${pattern:1}
    grep -rn -E "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"($pattern)" "$from" || true
}
found=$(
    up platform/core platform/http platform/gfx platform/graphics platform/input platform/audio platform/notice platform/event platform/instance shell/ world/ frontend/ app/ tools/
    up platform shell/ world/ frontend/ app/ tools/
    up shell world/ frontend/ app/
    up world frontend/ app/
    up frontend app/
    up tools platform/audio platform/graphics platform/input shell/ world/ frontend/ app/
)
if [ -n "$found" ]; then
    echo "These includes run up the floors:"
    echo "$found"
    exit 1
fi
echo "The floors hold: no include runs up."

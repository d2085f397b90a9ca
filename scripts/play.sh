#!/usr/bin/env bash
# Quick start: installs what is missing, builds the game and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh --target zarnok data
# Where the kernel gives transparent huge pages on request, the C library
# backs the game's heap with them: far fewer page faults on the way to the
# first frame. It reads the setting only as a program starts. A hugetlb
# setting of the player's own is kept, and ZARNOK_HUGE_PAGES=0 leaves it off.
if [ "${ZARNOK_HUGE_PAGES:-1}" != 0 ] &&
    grep -q '\[madvise\]' /sys/kernel/mm/transparent_hugepage/enabled 2>/dev/null &&
    [[ "${GLIBC_TUNABLES:-}" != *glibc.malloc.hugetlb=* ]]; then
    export GLIBC_TUNABLES="${GLIBC_TUNABLES:+$GLIBC_TUNABLES:}glibc.malloc.hugetlb=1"
fi
exec build/game/zarnok "$@"

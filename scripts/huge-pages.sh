# Sourced by the scripts that start the game or time it. Where the kernel
# gives transparent huge pages on request, the C library backs the game's
# heap with them: far fewer page faults where fresh memory is touched (on
# the way to the first frame, and in the first frame of a crowded arena).
# The C library reads the setting only as a program starts. A hugetlb
# setting of the player's own is kept, and ZARNOK_HUGE_PAGES=0 leaves it off.
if [ "${ZARNOK_HUGE_PAGES:-1}" != 0 ] &&
    grep -q '\[madvise\]' /sys/kernel/mm/transparent_hugepage/enabled 2>/dev/null &&
    [[ "${GLIBC_TUNABLES:-}" != *glibc.malloc.hugetlb=* ]]; then
    export GLIBC_TUNABLES="${GLIBC_TUNABLES:+$GLIBC_TUNABLES:}glibc.malloc.hugetlb=1"
fi

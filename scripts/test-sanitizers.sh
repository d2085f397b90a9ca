#!/usr/bin/env bash
# Builds the unit tests (and the game's code they link) with AddressSanitizer
# and UndefinedBehaviorSanitizer into build-sanitize/ and runs them; nothing
# else is built there (no game binary, display tests or benchmarks).
# Any finding (memory error, undefined behaviour, a leak of ours) fails.
# Leaks inside system libraries are listed in tests/sanitizers/lsan.supp.
#
#   scripts/test-sanitizers.sh [ctest options]   build, then run
#   scripts/test-sanitizers.sh --build-only      build only
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${ZARNOK_JOBS:-$(nproc 2>/dev/null || echo 2)}
build_only=""
if [ "${1:-}" = "--build-only" ]; then
  build_only=1
  shift
fi

# The normal build's data.big is copied rather than built again.
data=$root/build/game/data.big
[ -f "$data" ] || scripts/build.sh data

flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0
export ZARNOK_NO_MESSAGE_BOXES=1

# -O1, the level the sanitizers are meant for, with line tables, which is
# all their stack traces need: about half the compile time of -O2 -g.
opt="-O1 -g1 -DNDEBUG"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZARNOK_BENCH=OFF \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="$opt" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$opt" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DZARNOK_PREBUILT_DATA="$data" -DZARNOK_TEST_TIMEOUT=1500 >/dev/null
cmake --build build-sanitize -j"$jobs" --target unit_tests
[ -z "$build_only" ] || exit 0
cd build-sanitize
ctest -L unit --output-on-failure -j"$jobs" "$@"

#!/usr/bin/env bash
# Builds the libFuzzer harnesses of tests/fuzz/ with clang, AddressSanitizer
# and UndefinedBehaviorSanitizer into build-fuzz/, then runs each one on its
# seed corpus (tests/fuzz/corpus/<name>/).
#
#   scripts/fuzz.sh                 CI: replay the corpus, then a fixed number
#                                   of executions per harness (ZARNOK_FUZZ_RUNS,
#                                   default 3000)
#   scripts/fuzz.sh --time 600      each harness for 600 seconds
#   scripts/fuzz.sh --time 600 png  only the named harnesses
#   scripts/fuzz.sh --build-only     build the harnesses, run none
#
# New inputs found go to build-fuzz/corpus/<name>/, never into the repository;
# a crash leaves its input in build-fuzz/findings/ and fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${ZARNOK_JOBS:-$(nproc 2>/dev/null || echo 2)}

seconds=""
build_only=""
if [ "${1:-}" = "--build-only" ]; then
  build_only=1
  shift
fi
if [ "${1:-}" = "--time" ]; then
  seconds=${2:?"--time needs a number of seconds"}
  shift 2
fi
runs=${ZARNOK_FUZZ_RUNS:-3000}

harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
  for src in tests/fuzz/fuzz_*.cpp; do
    name=$(basename "$src" .cpp)
    harnesses+=("${name#fuzz_}")
  done
fi

flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DZARNOK_TESTS=OFF -DZARNOK_BENCH=OFF -DZARNOK_FUZZ=ON >/dev/null
targets=()
for h in "${harnesses[@]}"; do targets+=("fuzz_$h"); done
cmake --build build-fuzz -j"$jobs" --target "${targets[@]}"
[ -z "$build_only" ] || exit 0

export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Harnesses that put checksums right say what share of inputs got past them.
export ZARNOK_FUZZ_STATS=1
export LSAN_OPTIONS=suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0
mkdir -p build-fuzz/findings
failed=0
for h in "${harnesses[@]}"; do
  seeds=$root/tests/fuzz/corpus/$h
  work=$root/build-fuzz/corpus/$h
  mkdir -p "$work"
  # The CI replay keeps inputs small so that every harness ends in seconds.
  if [ -n "$seconds" ]; then limit=(-max_total_time="$seconds" -max_len=65536); else limit=(-runs="$runs" -max_len=4096); fi
  echo "== fuzz_$h"
  if ! "build-fuzz/fuzz/fuzz_$h" "${limit[@]}" -timeout=20 -rss_limit_mb=2048 \
      -artifact_prefix="$root/build-fuzz/findings/$h-" -print_final_stats=1 "$work" "$seeds" \
      >"build-fuzz/fuzz_$h.log" 2>&1; then
    echo "fuzz_$h FAILED:"
    tail -n 60 "build-fuzz/fuzz_$h.log"
    failed=1
  else
    grep -E "^stat::number_of_executed_units|^Done|^reach:" "build-fuzz/fuzz_$h.log" || true
    # A harness that fixes checksums must get at least a third of its inputs
    # past them, or it no longer reaches the code it is for.
    share=$(sed -n 's/^reach: .*(\([0-9]*\) %)$/\1/p' "build-fuzz/fuzz_$h.log" | tail -n 1)
    if [ -n "$share" ] && [ "$share" -lt 33 ]; then
      echo "fuzz_$h: only $share % of inputs got past the checksums"
      failed=1
    fi
  fi
done
exit $failed

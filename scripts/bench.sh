#!/usr/bin/env bash
# Runs the benchmarks once and prints their figures (reported, never
# asserted). The drawing benchmarks run twice, with 2 and with 8 threads of
# Mesa's software rasteriser. Expects the build from scripts/build.sh and an
# X display; without one it starts its own test services.
#
#   scripts/bench.sh           the full run
#   scripts/bench.sh --short   every scene and figure once, with as many
#                              rasteriser threads as processors: what CI runs
#                              to show the benchmarks build and run; its
#                              figures are too few to compare
set -uo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ] && [ -z "${ZARNOK_SERVICES:-}" ]; then
  export ZARNOK_SERVICES=1
  exec scripts/test-services.sh "$0" "$@"
fi
short=0
if [ "${1:-}" = "--short" ]; then
  short=1
  export ZARNOK_BENCH_SHORT=1
  # One start of the scenes (no fresh starts to take the least time of).
  export ZARNOK_SCENES_FRESH_STARTS=1
fi
export LIBGL_ALWAYS_SOFTWARE=1
export ZARNOK_NO_MESSAGE_BOXES=1
bench=build/bench
status=0

# The least time a benchmark of Google's library runs for: the seconds given,
# or a moment in the short run.
min_time() { if [ "$short" = 1 ]; then echo 0.01; else echo "$1"; fi; }

# A run may take `limit` seconds (120 unless set for it).
run() {
  local label=$1
  shift
  echo "=== $label"
  local start=$SECONDS
  if ! timeout "${limit:-120}" "$@" --benchmark_color=false; then
    echo "=== $label: FAILED"
    status=1
  fi
  echo "=== $label: $((SECONDS - start)) s"
}

echo "=== machine: $(nproc) processors, $(uname -m), load $(cut -d' ' -f1-3 /proc/loadavg)"
run "launch to the first frame (returning player, re-seed)" "$bench/bench_launch"
run "main loop: frames per second and processor time per state" "$bench/bench_loop_states"
# The scenes start without the code Mesa kept on disk from earlier runs, as
# on a player's first start, so that a drawing state met first in a run
# shows, and with the heap scripts/play.sh gives the game. The scene
# benchmark starts itself afresh twice more and reports each pass at the
# least time of the three starts.
source scripts/huge-pages.sh
thread_counts=(2 8)
[ "$short" = 1 ] && thread_counts=("$(nproc)")
for threads in "${thread_counts[@]}"; do
  export LP_NUM_THREADS=$threads
  MESA_SHADER_CACHE_DISABLE=true limit=400 run "real scenes, $threads rasteriser threads" "$bench/bench_world_scenes"
  run "static heavy frame, $threads rasteriser threads" "$bench/bench_world_frame" --benchmark_min_time="$(min_time 0.5)"
  run "draw batching, $threads rasteriser threads" "$bench/bench_gl_draws" --benchmark_min_time="$(min_time 0.3)"
done
# The same scenes with draw batching on, against the default (off) above:
# one start, set against the first start's figures of that run.
threads=${thread_counts[-1]}
export LP_NUM_THREADS=$threads
ZARNOK_SCENES_FRESH_STARTS=1 ZARNOK_DRAW_BATCHING=1 MESA_SHADER_CACHE_DISABLE=true limit=400 run "real scenes, $threads rasteriser threads, draw batching on" "$bench/bench_world_scenes"
MESA_SHADER_CACHE_DISABLE=true run "lit Pestilence cells: one by one against the sheet, $threads rasteriser threads" "$bench/bench_pestilence_cells"
unset LP_NUM_THREADS
run "the world tick as the arena fills (headless)" "$bench/bench_arena_growth"
run "particles" "$bench/bench_particles" --benchmark_min_time="$(min_time 0.2)"
run "life and water backdrops: steps and draws (headless)" "$bench/bench_cell_backdrops" --benchmark_min_time="$(min_time 0.2)"
run "blur" "$bench/bench_blur" --benchmark_min_time="$(min_time 0.2)"
run "Pestilence nodes: the generated bank and a frame of their drawing (headless)" "$bench/bench_pestilence_node" --benchmark_min_time="$(min_time 0.2)"
run "audio" "$bench/bench_audio" --benchmark_min_time="$(min_time 0.2)"
exit $status

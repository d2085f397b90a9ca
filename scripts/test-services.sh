#!/usr/bin/env bash
# Runs a command with the services the tests need: a virtual X display (Xvfb)
# and a PulseAudio server with a null sink, started here and stopped after.
# Each run has a folder of its own (its logs and the sound server's runtime
# folder), so that runs started side by side never meet; it is removed when
# the command passes and kept, with its path printed, when it fails.
set -uo pipefail

for tool in Xvfb; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "test-services: $tool is not installed (scripts/install-deps.sh installs it)" >&2
    exit 1
  fi
done

run=$(mktemp -d "${TMPDIR:-/tmp}/zarnok-services-XXXXXX") || exit 1
pids=()
keep_run=0
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
  if [ "$keep_run" = 1 ]; then
    echo "test-services: the services' logs are in $run" >&2
  else
    rm -rf "$run"
  fi
}
trap cleanup EXIT

# The X server picks a free display itself and writes its number to the
# pipe once it takes connections; the pipe ends without one if it stops.
mkfifo "$run/display"
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$run/display" >"$run/xvfb.log" 2>&1 &
xvfb=$!
pids+=("$xvfb")
disp=""
read -r -t 120 disp <"$run/display"
if [ -z "$disp" ] || ! kill -0 "$xvfb" 2>/dev/null; then
  echo "test-services: Xvfb did not start:" >&2
  cat "$run/xvfb.log" >&2
  keep_run=1
  exit 1
fi
export DISPLAY=":$disp"
export LIBGL_ALWAYS_SOFTWARE=1

# Sound: a private PulseAudio with a null sink, so the audio path really runs.
if command -v pulseaudio >/dev/null 2>&1; then
  export XDG_RUNTIME_DIR="$run/runtime"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit \
    -L "module-null-sink sink_name=zarnok_null" -L "module-native-protocol-unix" \
    >"$run/pulse.log" 2>&1 &
  pulse=$!
  pids+=("$pulse")
  # Its socket appears once it takes clients (looked for up to a minute);
  # the tests that need sound skip without it, so a server that did not
  # come up is reported, not fatal.
  for _ in $(seq 1 600); do
    [ -e "$XDG_RUNTIME_DIR/pulse/native" ] || ! kill -0 "$pulse" 2>/dev/null && break
    sleep 0.1
  done
  if [ ! -e "$XDG_RUNTIME_DIR/pulse/native" ]; then
    echo "test-services: PulseAudio did not come up (the sound tests will skip):" >&2
    cat "$run/pulse.log" >&2
  fi
fi

if ! kill -0 "$xvfb" 2>/dev/null; then
  echo "test-services: Xvfb on $DISPLAY stopped:" >&2
  cat "$run/xvfb.log" >&2
  keep_run=1
  exit 1
fi

"$@"
status=$?
if ! kill -0 "$xvfb" 2>/dev/null; then
  echo "test-services: Xvfb on $DISPLAY stopped during the run (see $run/xvfb.log)" >&2
  status=1
fi
[ "$status" = 0 ] || keep_run=1
exit "$status"

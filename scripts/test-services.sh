#!/usr/bin/env bash
# Runs a command with the services the tests need: a virtual X display (Xvfb)
# and a PulseAudio server with a null sink, started here and stopped after.
set -uo pipefail

for tool in Xvfb; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "test-services: $tool is not installed (scripts/install-deps.sh installs it)" >&2
    exit 1
  fi
done

pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
}
trap cleanup EXIT

# A free display number.
disp=90
while [ -e "/tmp/.X11-unix/X$disp" ] || [ -e "/tmp/.X$disp-lock" ]; do disp=$((disp + 1)); done
Xvfb ":$disp" -screen 0 1366x768x24 -nolisten tcp >/tmp/zarnok-xvfb.log 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do [ -e "/tmp/.X11-unix/X$disp" ] && break; sleep 0.1; done
if [ ! -e "/tmp/.X11-unix/X$disp" ]; then
  echo "test-services: Xvfb did not start on :$disp (see /tmp/zarnok-xvfb.log)" >&2
  exit 1
fi
export DISPLAY=":$disp"
export LIBGL_ALWAYS_SOFTWARE=1

# Sound: a private PulseAudio with a null sink, so the audio path really runs.
if command -v pulseaudio >/dev/null 2>&1; then
  export XDG_RUNTIME_DIR
  XDG_RUNTIME_DIR=$(mktemp -d /tmp/zarnok-run-XXXXXX)
  chmod 700 "$XDG_RUNTIME_DIR"
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit \
    -L "module-null-sink sink_name=zarnok_null" -L "module-native-protocol-unix" \
    >/tmp/zarnok-pulse.log 2>&1 &
  pids+=($!)
  for _ in $(seq 1 50); do [ -e "$XDG_RUNTIME_DIR/pulse/native" ] && break; sleep 0.1; done
fi

"$@"

#!/usr/bin/env bash
# Builds everything and runs every test. Without a display it starts its own
# test services (Xvfb, PulseAudio) for the run.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ] && [ -z "${ZARNOK_SERVICES:-}" ]; then
  export ZARNOK_SERVICES=1
  exec scripts/test-services.sh "$0" "$@"
fi
scripts/install-deps.sh
scripts/build.sh
export ZARNOK_NO_MESSAGE_BOXES=1
jobs=$(nproc 2>/dev/null || echo 2)
cd build
ctest --output-on-failure -j"$jobs" "$@"

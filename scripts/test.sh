#!/usr/bin/env bash
# Builds everything and runs every test. Installs what is missing first;
# without a display it then starts its own test services (Xvfb, PulseAudio)
# for the run, so a fresh machine passes in one run.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${ZARNOK_DEPS_CHECKED:-}" ]; then
  scripts/install-deps.sh
  export ZARNOK_DEPS_CHECKED=1
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${ZARNOK_SERVICES:-}" ]; then
  export ZARNOK_SERVICES=1
  exec scripts/test-services.sh "$0" "$@"
fi
scripts/build.sh
export ZARNOK_NO_MESSAGE_BOXES=1
jobs=$(nproc 2>/dev/null || echo 2)
cd build
ctest --output-on-failure -j"$jobs" "$@"

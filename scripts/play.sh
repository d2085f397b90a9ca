#!/usr/bin/env bash
# Quick start: installs what is missing, builds the game and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh --target zarnok data
source scripts/huge-pages.sh
exec build/game/zarnok "$@"

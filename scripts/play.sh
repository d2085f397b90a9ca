#!/usr/bin/env bash
# Quick start: installs what is missing, builds the game (the launcher
# zarnok and the game binary zarnok-game beside it) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh --target zarnok zarnok_game data
exec build/game/zarnok

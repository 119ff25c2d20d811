#!/usr/bin/env bash
# Sets up what is missing, builds the game (release) and runs it. Arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target crossway
exec ./build/release/src/crossway "$@"

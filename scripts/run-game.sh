#!/usr/bin/env bash
# Sets up, builds and runs the game on the demo data: with a display at its front end, headless as a
# tour of the interface that ends by itself; "-demo" plays the scripted demo campaign instead. Only the
# game, its tools and the demo data are built; the test command builds the tests and benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh game
exec "${QM_BUILD_DIR:-build}/core/gamecore/quellmoor" "$@"

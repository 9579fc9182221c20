#!/usr/bin/env bash
# Sets up, builds and runs the game on the demo data (headless where there is no display).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
exec "${QM_BUILD_DIR:-build}/core/gamecore/quellmoor" "$@"

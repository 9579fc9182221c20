#!/usr/bin/env bash
# Plays the demo campaign as a network game of 2 and of 4 copies on the loopback address, each copy
# dropping a tenth of the datagrams it receives, for 1,000 turns (or the number given): every turn's
# world checksum must agree between the copies, and all copies end on the last turn with the same
# shared world checksum. The test suite plays the same game for a few turns.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh test_gamecore
QM_NETWORK_RUN_TURNS=${1:-1000} exec "${QM_BUILD_DIR:-build}/tests/test_gamecore" --gtest_filter='Peers/LossyNetworkGame.*'

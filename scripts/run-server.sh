#!/usr/bin/env bash
# Sets up, builds and starts the online service server on the loopback address with its defaults
# (port 17171, data in $XDG_DATA_HOME/quellmoor-online). Arguments go to the server: --help lists them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh quellmoor-online
exec "${QM_BUILD_DIR:-build}/server/quellmoor-online" "$@"

#!/usr/bin/env bash
# Sets up, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
build="${QM_BUILD_DIR:-build}"
if ! ctest --test-dir "$build" --output-on-failure -j"$(nproc)"; then
  # The failures' output again at the very end, where a log's tail shows it (in a parallel run it is
  # interleaved far up).
  log="$build/Testing/Temporary"
  while IFS=: read -r _ name; do
    echo "==== output of the failed test $name"
    awk -v name="$name" '$0 ~ "Test: " && $NF == name {on = 1} on {print} on && index($0, "\"" name "\" end time") {exit}' \
      "$log/LastTest.log" | tail -n 60
  done < "$log/LastTestsFailed.log"
  exit 1
fi

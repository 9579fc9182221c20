#!/usr/bin/env bash
# Installs the Debian packages, configures and builds into build/ (or $QM_BUILD_DIR). Arguments that
# start with -D configure the build; other arguments name the targets to build (default: everything).
# The package check runs again only when the package list changed, and cmake configures only a build
# folder without a cache or when given settings (ninja re-runs cmake itself when a CMake file changed).
# QM_JOBS caps the parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${QM_BUILD_DIR:-build}
settings=()
targets=()
for argument in "$@"; do
  case "$argument" in
    -D*) settings+=("$argument") ;;
    *) targets+=(--target "$argument") ;;
  esac
done

mkdir -p "$build"
stamp="$build/.install-deps.sha256"
if ! sha256sum --status -c "$stamp" 2>/dev/null; then
  bash scripts/install-deps.sh
  sha256sum scripts/install-deps.sh >"$stamp"
fi
if [ ! -f "$build/CMakeCache.txt" ] || [ ${#settings[@]} -gt 0 ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${settings[@]}" >/dev/null
fi
cmake --build "$build" -j"${QM_JOBS:-$(nproc)}" "${targets[@]}"

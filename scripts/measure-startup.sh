#!/usr/bin/env bash
# Measures whole-process starts of the scripted demo ("-demo"): seconds from launch to "Quellmoor: started."
# and to the first world turn (the demo's first console command runs in turn 1), for a cold start (an
# empty shader cache of the GL driver) followed by warm starts. Stops each game as soon as its first turn
# has run. Usage: scripts/measure-startup.sh [warm runs, default 3]; builds the game first.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh game >/dev/null
game="${QM_BUILD_DIR:-build}/core/gamecore/quellmoor"
runs=${1:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Mesa keeps what it compiles (GLSL and the software rasteriser's machine code) in this folder.
export MESA_SHADER_CACHE_DIR="$work/shader-cache"
mkdir -p "$MESA_SHADER_CACHE_DIR"

now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.2f", b - a }'; }

measure() {
  local kind=$1 start line started=- turn=- pid
  mkfifo "$work/out"
  start=$(now)
  stdbuf -oL "$game" -demo >"$work/out" 2>/dev/null &
  pid=$!
  while IFS= read -r line; do
    case "$line" in
      "Quellmoor: started.") started=$(since "$start") ;;
      Settings.Set*) turn=$(since "$start"); kill -TERM "$pid"; break ;;
    esac
  done <"$work/out"
  wait "$pid" || true
  rm -f "$work/out"
  printf '%-5s start-up %s s, first world turn %s s\n' "$kind" "$started" "$turn"
}

measure cold
for ((i = 0; i < runs; ++i)); do
  measure warm
done

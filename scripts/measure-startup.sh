#!/usr/bin/env bash
# Measures whole-process starts of the scripted demo ("-demo"): seconds from launch to "Quellmoor: started."
# and to the first world turn (the demo's first console command runs in turn 1), for a cold start (an
# empty shader cache of the GL driver) followed by warm starts of a returning player and as many first
# starts of a new player (an empty user folder: settings, output and caches made anew). Stops each game
# as soon as its first turn has run. Usage: scripts/measure-startup.sh [warm runs, default 3]; builds the
# game first.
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

# A user folder of its own for the run: its settings name an output folder inside it.
new_user_folder() {
  local home="$work/user-$1"
  rm -rf "$home"
  mkdir -p "$home/config/quellmoor" "$home/runtime" "$home/state" "$home/output"
  chmod 700 "$home/runtime"
  printf '[Software\\Ostrel Works\\Quellmoor\\FileSystem]\n"OutputDir" string "%s"\n' \
    "${home//\//\\\\}\\\\output" >"$home/config/quellmoor/settings.hive"
  echo "$home"
}

measure() {
  local kind=$1 home=$2 start line started=- turn=- pid
  mkfifo "$work/out"
  start=$(now)
  XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/runtime" XDG_STATE_HOME="$home/state" \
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

returning=$(new_user_folder returning)
measure cold "$returning"
for ((i = 0; i < runs; ++i)); do
  measure warm "$returning"
done
for ((i = 0; i < runs; ++i)); do
  measure first "$(new_user_folder "first-$i")"
done

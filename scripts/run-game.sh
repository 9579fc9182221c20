#!/usr/bin/env bash
# Sets up, builds and runs the game on the demo data: with a display at its front end, headless as a
# tour of the interface that ends by itself; "-demo" plays the scripted demo campaign instead. Only the
# game, its tools and the demo data are built; the test command builds the tests and benchmarks.
#
# A headless tour logs in to the online service, so the project's server runs beside it on the loopback
# address with a data folder of the run's own, and the game gets settings of the run's own too: a
# server the tour adds or an account it makes must not change the next run's path. The server is stopped
# when the game ends, however it ends.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${QM_BUILD_DIR:-build}"
bash scripts/build.sh game
game="$build/core/gamecore/quellmoor"

# A copy with a home of its own (QM_HOME) keeps its settings, its lock, its logs and its output (saves,
# screenshots, the last frame) there, so a second copy runs beside the first without touching its files.
if [ -n "${QM_HOME:-}" ]; then
    mkdir -p "$QM_HOME/config/quellmoor" "$QM_HOME/runtime" "$QM_HOME/state" "$QM_HOME/output"
    chmod 700 "$QM_HOME/runtime"
    QM_HOME="$(cd "$QM_HOME" && pwd)"
    export XDG_CONFIG_HOME="$QM_HOME/config" XDG_RUNTIME_DIR="$QM_HOME/runtime" XDG_STATE_HOME="$QM_HOME/state"
    hive="$XDG_CONFIG_HOME/quellmoor/settings.hive"
    # The hive's folders are the file system's ("\" separators, doubled inside its quoted strings).
    [ -f "$hive" ] || printf '[Software\\Ostrel Works\\Quellmoor\\FileSystem]\n"OutputDir" string "%s"\n' \
        "${QM_HOME//\//\\\\}\\\\output" >"$hive"
fi
tours() {
    [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || return 1
    for argument in "$@"; do
        case "${argument,,}" in -demo | -benchmarkscript | -host | -join | -login) return 1 ;; esac
    done
}
if ! tours "$@"; then
    exec "$game" "$@"
fi

run="$(mktemp -d "${TMPDIR:-/tmp}/quellmoor-tour.XXXXXX")"
server=""
stop_server() {
    if [ -n "$server" ]; then
        kill -TERM "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
    rm -rf "$run"
}
trap stop_server EXIT
trap 'exit 130' INT TERM

mkdir -p "$run/online" "$run/config/quellmoor"
mkfifo "$run/online.out"
"$build/server/quellmoor-online" --address 127.0.0.1 --port 0 --data-folder "$run/online" >"$run/online.out" &
server=$!
exec 3<"$run/online.out"
# The server's first line names the port it listens on, its second the certificate the game trusts;
# what it says later goes on to standard error.
read -r -u 3 listening
read -r -u 3 certificate
cat <&3 >&2 &
exec 3<&-
[[ "$listening" =~ listening\ on\ [0-9.]+:([0-9]+), ]] || { echo "quellmoor-online did not start: $listening" >&2; exit 1; }
port="${BASH_REMATCH[1]}"
certificate="${certificate#certificate }"
certificate="${certificate%%, SHA-256*}"

# Every tour is a first start: its player, saves and pictures go to a user folder of its own, emptied
# first, and the data folder is the demo data alone (a player an earlier run made would change the path).
data="$(cd "$build/data" && pwd)"
output="$(cd "$build" && pwd)/tour"
rm -rf "$output"
mkdir -p "$output"
{
    echo '[Software\Ostrel Works\Quellmoor\FileSystem]'
    echo "\"DataPath\" string \"${data//\//\\\\}\""
    echo "\"OutputDir\" string \"${output//\//\\\\}\""
    echo '[Software\Ostrel Works\Quellmoor\Network]'
    echo "\"ZarnoNet_ServerPort\" dword $port"
    echo "\"ZarnoNet_TrustedCertificate\" string \"$certificate\""
} >"$run/config/quellmoor/settings.hive"
# No one watches a tour: the game's clock skips the waits between its frames and turns ("-hurry").
XDG_CONFIG_HOME="$run/config" "$game" -hurry "$@"

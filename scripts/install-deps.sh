#!/usr/bin/env bash
# Installs every Debian package the build, the game and the tests need. Idempotent; runs as root
# (or through sudo when present). Nothing is downloaded from anywhere but Debian's archive.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config git lld
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libmimalloc-dev libunicorn-dev
  libsdl2-dev gcc-multilib valgrind
  libbullet-dev
  libepoxy-dev libstb-dev libgl1-mesa-dri libegl1 libegl-mesa0
  libopenal-dev libvorbis-dev libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
  libenet-dev libopus-dev
  libfreetype-dev fonts-dejavu-core
  lib3ds-dev
  libpng-dev
  libimath-dev
  fftw-dev
  libssl-dev libsqlite3-dev libsodium-dev
  libcurl4-openssl-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

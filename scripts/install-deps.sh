#!/usr/bin/env bash
# Installs every Debian package the game, its asset builder, the tests and CI
# need. Safe to run again; run as root on Debian 12.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config
  libsdl2-dev libgl-dev libgl1-mesa-dev libgl1-mesa-dri
  zlib1g-dev libminizip-dev libpng-dev
  libogg-dev libvorbis-dev librtaudio-dev
  libfreetype-dev fonts-dejavu-core
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libcurl4-openssl-dev python3
  xvfb xauth x11-utils pulseaudio vorbis-tools unzip
  clang libclang-rt-14-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

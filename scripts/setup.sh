#!/usr/bin/env bash
# Installs every Debian package the project builds, tests, benchmarks and fuzzes with (clang, its
# libFuzzer and sanitizer runtimes, and llvm-symbolizer for readable crash reports), and what the
# window needs: SDL2, OpenGL through libepoxy, FreeType with the DejaVu font, and Xvfb with Mesa's
# software renderer for its test; and rsvg-convert, which renders the art's SVGs into the sprite
# atlases at build time.
# Safe to run again; works as root or through sudo.
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config clang-format
  nlohmann-json3-dev libsqlite3-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libbullet-dev librecast-dev
  libcurl4-openssl-dev libpng-dev libturbojpeg0-dev libcpp-httplib-dev libssl-dev openssl
  clang libclang-rt-14-dev llvm-14
  libsdl2-dev libepoxy-dev libfreetype-dev fonts-dejavu-core
  librsvg2-bin
  xvfb xauth xdotool libgl1-mesa-dri
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
echo "setup: installed ${missing[*]}"

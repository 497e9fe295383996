#!/usr/bin/env bash
# Installs what the build and the tests need (Debian packages) and builds Tassel.
#   scripts/setup.sh [BUILD_DIR] [extra cmake arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  build-essential cmake ninja-build pkg-config g++ clang libclang-rt-dev clang-format-14
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev zlib1g-dev nlohmann-json3-dev
  libfluidsynth-dev fluid-soundfont-gm timgm6mb-soundfont libsndfile1-dev libmpg123-dev
  libpng-dev libimagequant-dev libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
  libfreetype-dev xfonts-shinonome xfonts-base xfonts-wqy xfonts-baekmuk
  libgtk-3-dev xvfb xauth libmimalloc-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

BUILD_DIR="${1:-build}"
shift || true
# The configure step's output ends with the tests it left out and why.
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$BUILD_DIR" -j "$(nproc)"

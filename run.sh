#!/usr/bin/env bash
# Sets everything up, builds, and runs Tassel on the bundled demo game or on the
# game folder given as the first argument. Further arguments go to the program.
#   ./run.sh [GAME_DIR] [tassel options...]
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh build
args=()
if [ $# -gt 0 ] && [ -d "$1" ]; then
  args+=(--game "$(cd "$1" && pwd)")
  shift
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # Without a display the run starts a new game at once, so that the screenshot shows it.
  echo "No display: running headless for 10 seconds, screenshot in build/run.png"
  exec build/tassel "${args[@]}" --new-game --headless --no-package-check --frames 600 --screenshot build/run.png "$@"
fi
exec build/tassel "${args[@]}" --window "$@"

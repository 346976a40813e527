#!/usr/bin/env bash
# Installs what is missing, builds the game (with its art, sounds and data check) and starts it
# (extra flags go to the game). Without a display it plays a headless demo of a run instead and
# writes its screenshot.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
zv_install_deps

# shellcheck disable=SC2046
cmake -S . -B build $(zv_generator) -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target zelvana

# The demo: a fresh first launch walks the first run and plays on into the traffic.
# Kept in step with the demo_headless test (tests/screens/CMakeLists.txt).
# The game itself says where its screenshot and its log went.
play_demo() {
  local dir=build/demo shot
  shot="$(pwd)/build/demo.png"
  rm -rf "$dir"
  ./build/zelvana --headless --cache-dir "$dir" --seed 7 --touches scripts/touches/demo_run.txt \
    --frames 1100 --screenshot "$shot" "$@"
}

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set): playing a headless demo run."
  play_demo "$@"
  exit 0
fi
rc=0
./build/zelvana "$@" || rc=$?
if [ "$rc" -eq 3 ]; then  # the game could not open a window
  echo "No window could be opened on this display: playing a headless demo run."
  play_demo "$@"
  exit 0
fi
exit "$rc"

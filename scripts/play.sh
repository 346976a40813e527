#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it (extra flags go to the game).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
zv_install_deps

# shellcheck disable=SC2046
cmake -S . -B build $(zv_generator) -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target zelvana
exec ./build/zelvana "$@"

#!/usr/bin/env bash
# Builds everything into build/ and runs every test; then again under ASan/UBSan in build-asan/;
# then builds the fuzz targets with clang and runs each briefly.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
zv_install_deps

jobs=${ZV_JOBS:-$(nproc)}  # ZV_JOBS caps the parallel jobs on a shared machine
# shellcheck disable=SC2046
cmake -S . -B build $(zv_generator) -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs" --timeout 300)

# The sanitizer build skips the desktop executable's window code paths and the benchmarks.
# It links the game as shared libraries: one copy instead of one per test binary.
# shellcheck disable=SC2046
cmake -S . -B build-asan $(zv_generator) -DCMAKE_BUILD_TYPE=Debug -DZV_SANITIZE=ON -DZV_BUILD_BENCH=OFF -DZV_SHARED_LIBS=ON
cmake --build build-asan -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && ctest --output-on-failure -j "$jobs" --timeout 600)

# A short soak of the whole game under the sanitizers: no report allowed.
ZV_JOBS=$jobs scripts/soak.sh 2 asan

# The fuzz targets, built with clang into build-fuzz/, each run briefly over its corpus, so none
# can rot unseen (scripts/fuzz.sh SECONDS runs them longer).
ZV_JOBS=$jobs bash scripts/fuzz.sh "${ZV_FUZZ_SECONDS:-10}"
echo "All tests passed (build/, build-asan/ and the fuzz targets in build-fuzz/)."

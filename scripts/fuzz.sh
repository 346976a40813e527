#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) into build-fuzz/ and runs each for
# SECONDS (default 60), starting from its committed corpus under fuzz/corpus/. New inputs go to
# build-fuzz/corpus/ (the committed corpora stay small); a crash stops the script with its input
# saved in build-fuzz/crashes/. Each target's inputs a second are reported at the end; the
# configuration-text and profile-load targets are built to keep above 1000.
#
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
zv_install_deps "${ZV_PACKAGES[@]}" "${ZV_FUZZ_PACKAGES[@]}"

seconds=${1:-60}
jobs=${ZV_JOBS:-$(( $(nproc) < 8 ? $(nproc) : 8 ))}  # ZV_JOBS caps the build's jobs
targets=(store_file profile_load config_text backend_replies upload_entries xml_store)

# shellcheck disable=SC2046
CC=clang CXX=clang++ cmake -S . -B build-fuzz $(zv_generator) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZV_FUZZ=ON -DZV_BUILD_BENCH=OFF -DZV_BUILD_APP=OFF
cmake --build build-fuzz -j "$jobs" --target game_resources $(printf 'zv_fuzz_%s ' "${targets[@]}")

export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p build-fuzz/crashes
rates=()
for t in "${targets[@]}"; do
  work=build-fuzz/corpus/$t
  mkdir -p "$work"
  echo "== $t: ${seconds}s"
  # at these targets' tens of thousands of features the entropic schedule and the leak retries
  # cost more time than the inputs themselves
  ./build-fuzz/fuzz/zv_fuzz_"$t" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 \
    -entropic=0 -detect_leaks=0 \
    -print_final_stats=1 -artifact_prefix=build-fuzz/crashes/"$t"- "$work" fuzz/corpus/"$t" \
    2>&1 | tee build-fuzz/"$t".log
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' build-fuzz/"$t".log | tail -1)
  rates+=("$t: ${rate:-?} inputs a second")
done
echo "Every fuzz target ran ${seconds}s without a crash."
printf '  %s\n' "${rates[@]}"

#!/usr/bin/env bash
# The soak: scripts/soak.sh MINUTES [both|release|asan]
#
# Plays the whole game headless for MINUTES in the release build (build/) and then in the
# ASan/UBSan build (build-asan/), building what is missing: a first launch, then run after run
# with every drone kind equipped, boss fights, the daily helicopter, deaths, revives, the result
# screen and the menus, chest and mission claims (tests/soak/soak.cpp). A session a sanitizer
# stops is counted and a new one plays the remaining time. Prints per build the frames, runs,
# bosses met, sanitizer reports and the resident memory after warm-up (a third of the way in) and
# at the end, with the growth between the two; exits non-zero on any report or failed session.
set -euo pipefail
cd "$(dirname "$0")/.."

minutes=${1:-}
which=${2:-both}
if ! [[ "$minutes" =~ ^[0-9]+([.][0-9]+)?$ ]] || [[ ! "$which" =~ ^(both|release|asan)$ ]]; then
    echo "usage: scripts/soak.sh MINUTES [both|release|asan]" >&2
    exit 2
fi
source scripts/deps.sh
zv_install_deps
jobs=${ZV_JOBS:-4}

build() {  # dir, cmake flags...
    local dir=$1
    shift
    if [[ ! -f "$dir/CMakeCache.txt" ]]; then
        # shellcheck disable=SC2046
        cmake -S . -B "$dir" $(zv_generator) "$@" > /dev/null
    fi
    cmake --build "$dir" -j "$jobs" --target zv_soak > /dev/null
}

# Sanitizer reports in a log: address and leak errors, undefined behaviour.
reports() {
    grep -cE "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:" "$1" || true
}

failed=0
soak() {  # name, dir
    local name=$1 dir=$2
    local logs="$dir/soak"
    rm -rf "$logs"
    mkdir -p "$logs"
    local end
    end=$(awk "BEGIN { print int($(date +%s) + $minutes * 60) }")
    local session=0 frames=0 runs=0 bosses=0 found=0
    echo "== $name: $minutes minutes"
    while :; do
        local left=$((end - $(date +%s)))
        ((left > 20 || session == 0)) || break
        ((left > 0)) || left=20
        session=$((session + 1))
        local log="$logs/session$session.log"
        local status=0
        ZV_SOAK_MINUTES=$(awk "BEGIN { print $left / 60 }") \
            ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
            "$dir/tests/soak/zv_soak" > "$log" 2>&1 || status=$?
        local n
        n=$(reports "$log")
        found=$((found + n))
        grep '^soak:' "$log" | grep -v '^soak: minute' | sed "s/^/  [$session] /" || true
        local last
        last=$(grep '^soak: frames' "$log" | tail -1 || true)
        if [[ -n "$last" ]]; then
            frames=$((frames + $(awk '{print $3}' <<< "$last")))
            runs=$((runs + $(awk '{print $5}' <<< "$last")))
            bosses=$((bosses + $(awk '{print $7}' <<< "$last")))
        fi
        if ((status != 0)); then
            echo "  [$session] ended with status $status and $n sanitizer report(s); log: $log"
            grep -E "ERROR: |runtime error:|Failure|FAILED" "$log" | head -5 | sed 's/^/    /' || true
            failed=1
        fi
    done
    # memory: the first session's resident size after its warm-up (a third of the way, the tenth
    # minute of thirty) and at its end
    local memory
    memory=$(grep '^soak: rss_after_warmup_kb ' "$logs/session1.log" | tail -1 || true)
    echo "  $name: frames $frames, runs $runs, bosses met $bosses, sanitizer reports $found, sessions $session"
    if [[ -n "$memory" ]]; then
        awk '{ printf "  %s: rss %d kB at minute %s, %d kB at minute %s: %+.1f %%\n", name, $3, $5, $7, $9,
                      ($7 - $3) * 100 / $3 }' name="$name" <<< "$memory"
    fi
    ((found == 0)) || failed=1
}

if [[ "$which" != asan ]]; then
    # shellcheck disable=SC2046
    build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
    soak release build
fi
if [[ "$which" != release ]]; then
    build build-asan -DCMAKE_BUILD_TYPE=Debug -DZV_SANITIZE=ON -DZV_BUILD_BENCH=OFF -DZV_SHARED_LIBS=ON
    soak asan build-asan
fi
exit $failed

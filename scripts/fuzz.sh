#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer + UBSan) and runs each for a bounded time
# (BROLT2_FUZZ_SECONDS, default 30) from its kept corpus, which holds every input that once found a fault.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${BROLT2_FUZZ_SECONDS:-30}"
export CCACHE_BASEDIR="$PWD"
# BROLT2_FUZZ_BUILD_DIR names a build already configured with BROLT2_FUZZ (the test script's sanitizer
# build); without it the targets get a build of their own.
build="${BROLT2_FUZZ_BUILD_DIR:-build/fuzz}"
if [[ -z "${BROLT2_FUZZ_BUILD_DIR:-}" ]]; then
    CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DBROLT2_FUZZ=ON -DBROLT2_BUILD_TESTS=OFF -DBROLT2_BUILD_BENCHMARKS=OFF
fi
cmake --build "$build" --parallel "$(nproc)" --target brolt2_fuzzers

status=0
for corpus in tests/fuzz/corpus/*/; do
    name="$(basename "$corpus")"
    target="$(realpath "$build")/tests/fuzz/fuzz${name//_/}"
    [[ -x "$target" ]] || { echo "no fuzz target for corpus $name"; status=1; continue; }
    work="$(mktemp -d)"
    cp -R "$corpus". "$work/"
    echo "== fuzzing $name for ${seconds}s"
    if ! (cd "$work" && "$target" -max_total_time="$seconds" -rss_limit_mb=4096 -timeout=20 \
            -print_final_stats=1 "$work" > "$work/log.txt" 2>&1); then
        tail -n 60 "$work/log.txt"
        echo "FUZZ FAILURE in $name (inputs kept in $work)"
        status=1
    else
        grep -E "^Done|stat::number_of_executed_units" "$work/log.txt" | tail -n 2
        rm -rf "$work"
    fi
done
exit $status

#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer + UBSan) and runs each for a bounded time
# (BROLT2_FUZZ_SECONDS, default 30) from its kept corpus, which holds every input that once found a fault.
# The targets run side by side, one per core, and each prints how many inputs it executed.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build-common.sh

seconds="${BROLT2_FUZZ_SECONDS:-30}"
# BROLT2_FUZZ_BUILD_DIR names a build already configured with BROLT2_FUZZ (the test script's sanitizer
# build); without it the targets get a build of their own.
build="${BROLT2_FUZZ_BUILD_DIR:-build/fuzz}"
if [[ -z "${BROLT2_FUZZ_BUILD_DIR:-}" ]]; then
    CC=clang-14 CXX=clang++-14 configure "$build" -DCMAKE_BUILD_TYPE=Debug \
        -DBROLT2_FUZZ=ON -DBROLT2_BUILD_TESTS=OFF -DBROLT2_BUILD_BENCHMARKS=OFF
fi
cmake --build "$build" --parallel "$(nproc)" --target brolt2_fuzzers

# Runs one target from a copy of its corpus; prints its figures, or its log and where its inputs are kept.
fuzz_one()
{
    local corpus="$1" name target work
    name="$(basename "$corpus")"
    target="$(realpath "$build")/tests/fuzz/fuzz${name//_/}"
    [[ -x "$target" ]] || { echo "no fuzz target for corpus $name"; return 1; }
    work="$(mktemp -d)"
    mkdir "$work/corpus"
    cp -R "$corpus". "$work/corpus/"
    # Every kept input runs whole first; the search then makes inputs of up to 4 KiB, ten times a typical
    # file and far past every limit the readers check (32 levels of nesting), where the kept inputs run to
    # 176 KiB and would slow every input made from them.
    if ! (cd "$work" && "$target" -runs=0 -rss_limit_mb=4096 -timeout=20 corpus > replay.txt 2>&1 \
            && "$target" -max_total_time="$seconds" -max_len=4096 -rss_limit_mb=4096 -timeout=20 \
                -print_final_stats=1 corpus > log.txt 2>&1); then
        tail -n 60 "$work/replay.txt" "$work/log.txt" 2>/dev/null
        echo "FUZZ FAILURE in $name (inputs kept in $work)"
        return 1
    fi
    local executed
    executed="$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log.txt")"
    printf '== fuzzed %-14s %7d inputs in %ds (%d a second)\n' "$name" "$executed" "$seconds" \
        $(( executed / seconds ))
    rm -rf "$work"
}

status=0
running=0
for corpus in tests/fuzz/corpus/*/; do
    if (( running >= $(nproc) )); then
        wait -n || status=1
        running=$(( running - 1 ))
    fi
    fuzz_one "$corpus" &
    running=$(( running + 1 ))
done
while (( running > 0 )); do
    wait -n || status=1
    running=$(( running - 1 ))
done
exit $status

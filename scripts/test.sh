#!/usr/bin/env bash
# Installs what the tests need, builds everything and runs every test (editor tests in a virtual display).
# BROLT2_SANITIZE=1 also builds and runs the unit tests under AddressSanitizer and UBSan, and the
# concurrency test under ThreadSanitizer;
# BROLT2_FUZZ_SECONDS=N also runs every fuzz target for N seconds.
# BROLT2_WINDOWS=1 also cross-builds the Windows bundle and runs the Windows-built tests under Wine.
# Each phase prints its elapsed time as it ends.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build-common.sh

if [[ "${BROLT2_WINDOWS:-0}" == "1" ]]; then
    scripts/install-deps.sh --tests --windows-tests
else
    scripts/install-deps.sh --tests
fi
phase_done "packages"
jobs="$(nproc)"
# -noreset: the server keeps its atoms when its last client leaves. Without it a test process that connects
# while the one before it disconnects can lose the window-manager atoms it has just made to a server reset, and
# JUCE's first window then sets a property with atom 0, a fatal X error.
server_options="-screen 0 3840x2160x24 -noreset"
display=(xvfb-run -a -s "$server_options")

# Runs a GoogleTest executable as one shard per core side by side, each on a virtual display of its own (a
# display has one clipboard, which some tests use), then prints each shard's output.
run_in_shards()
{
    local logs pids=() status=0 i
    logs="$(mktemp -d)"
    for (( i = 0; i < jobs; ++i )); do
        GTEST_TOTAL_SHARDS="$jobs" GTEST_SHARD_INDEX="$i" \
            xvfb-run -a -n $(( 150 + 10 * i )) -s "$server_options" "$@" > "$logs/$i.txt" 2>&1 &
        pids+=($!)
    done
    for i in "${!pids[@]}"; do
        wait "${pids[$i]}" || status=1
    done
    for (( i = 0; i < jobs; ++i )); do
        echo "---- shard $(( i + 1 )) of $jobs"
        cat "$logs/$i.txt"
    done
    rm -rf "$logs"
    return $status
}

configure build/test -DCMAKE_BUILD_TYPE=Release -DBROLT2_BUILD_TESTS=ON -DBROLT2_BUILD_BENCHMARKS=ON
cmake --build build/test --parallel "$jobs"
phase_done "Release build"
"${display[@]}" ctest --test-dir build/test --output-on-failure --no-tests=error --parallel "$jobs"
phase_done "Release tests"

if [[ "${BROLT2_SANITIZE:-0}" == "1" ]]; then
    # One clang build serves the unit tests and, when fuzzing is asked for, the fuzz targets: both want the
    # same AddressSanitizer and UBSan instrumentation, so JUCE and the product compile once for the two.
    fuzz=OFF
    targets=(brolt2_tests)
    if [[ "${BROLT2_FUZZ_SECONDS:-0}" != "0" ]]; then
        fuzz=ON
        targets+=(brolt2_fuzzers)
    fi
    CC=clang-14 CXX=clang++-14 configure build/sanitize -DCMAKE_BUILD_TYPE=Debug -DBROLT2_BUILD_TESTS=ON \
        -DBROLT2_SANITIZE=ON -DBROLT2_FUZZ="$fuzz"
    cmake --build build/sanitize --parallel "$jobs" --target "${targets[@]}"
    phase_done "ASan+UBSan build"
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    LSAN_OPTIONS="suppressions=$PWD/tests/support/lsan.supp" \
        run_in_shards build/sanitize/tests/brolt2_tests
    phase_done "ASan+UBSan unit tests"
    export BROLT2_FUZZ_BUILD_DIR=build/sanitize

    # The message thread changing state while the audio thread processes, under ThreadSanitizer.
    configure build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBROLT2_BUILD_TESTS=ON -DBROLT2_TSAN=ON
    cmake --build build/tsan --parallel "$jobs" --target brolt2_concurrency_tests
    phase_done "TSan build"
    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
        "${display[@]}" build/tsan/tests/brolt2_concurrency_tests --gtest_filter='*Concurrency*'
    phase_done "TSan concurrency tests"
fi

if [[ "${BROLT2_FUZZ_SECONDS:-0}" != "0" ]]; then
    scripts/fuzz.sh
    phase_done "fuzzing"
fi

# The Windows x64 bundle cross-built with MinGW-w64, and the Windows-built unit, host and real-time tests run
# under Wine, the host tests against the bundle (a build tree of its own, build/windows).
if [[ "${BROLT2_WINDOWS:-0}" == "1" ]]; then
    scripts/test-windows.sh
fi

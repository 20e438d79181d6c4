#!/usr/bin/env bash
# Installs what the tests need, builds everything and runs every test (editor tests in a virtual display).
# BROLT2_SANITIZE=1 also builds and runs the unit tests under AddressSanitizer and UBSan;
# BROLT2_FUZZ_SECONDS=N also runs every fuzz target for N seconds.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --tests
jobs="$(nproc)"
export CCACHE_BASEDIR="$PWD"

cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Release -DBROLT2_BUILD_TESTS=ON -DBROLT2_BUILD_BENCHMARKS=ON
cmake --build build/test --parallel "$jobs"
xvfb-run -a -s "-screen 0 2560x1600x24" \
    ctest --test-dir build/test --output-on-failure --no-tests=error --parallel "$jobs"

if [[ "${BROLT2_SANITIZE:-0}" == "1" ]]; then
    cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DBROLT2_BUILD_TESTS=ON -DBROLT2_SANITIZE=ON
    cmake --build build/asan --parallel "$jobs" --target brolt2_tests
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    LSAN_OPTIONS="suppressions=$PWD/tests/support/lsan.supp" \
        xvfb-run -a -s "-screen 0 2560x1600x24" build/asan/tests/brolt2_tests
fi

if [[ "${BROLT2_FUZZ_SECONDS:-0}" != "0" ]]; then
    scripts/fuzz.sh
fi

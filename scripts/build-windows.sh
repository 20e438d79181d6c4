#!/usr/bin/env bash
# Cross-builds the Release Windows x64 VST3 bundle with MinGW-w64 into build/windows (Debian 12; installs
# missing packages with apt-get) and says where it goes on Windows.
# --tests also builds the Windows unit, host and real-time tests (scripts/test-windows.sh runs them under Wine).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build-common.sh

tests=OFF
targets=(Brolt2_VST3)
if [[ "${1:-}" == "--tests" ]]; then
    tests=ON
    targets+=(brolt2_tests brolt2_host_tests brolt2_realtime_tests)
    scripts/install-deps.sh --windows-tests
else
    scripts/install-deps.sh --windows
fi

configure build/windows -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/tools/windows/mingw-w64-x86_64.cmake" \
    -DJUCE_DIR=/usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5 \
    -DBROLT2_BUILD_TESTS="$tests" -DBROLT2_BUILD_BENCHMARKS=OFF
cmake --build build/windows --parallel "$(nproc)" --target "${targets[@]}"

bundle="$PWD/build/windows/Brolt2_artefacts/Release/VST3/Brolt2.vst3"
echo "Built the Windows x64 bundle: $bundle"
echo "On Windows, copy the folder Brolt2.vst3 into C:\\Program Files\\Common Files\\VST3"

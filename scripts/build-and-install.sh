#!/usr/bin/env bash
# Sets up, builds the Release VST3, installs it into ~/.vst3 and shows what a host sees when it loads it.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/build-common.sh

scripts/install-deps.sh
configure build/release -DCMAKE_BUILD_TYPE=Release -DBROLT2_BUILD_TESTS=OFF
cmake --build build/release --parallel "$(nproc)" --target Brolt2_VST3 brolt2-host

mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Brolt2.vst3"
cp -R build/release/Brolt2_artefacts/Release/VST3/Brolt2.vst3 "$HOME/.vst3/"
echo "Installed $HOME/.vst3/Brolt2.vst3"

build/release/tools/brolt2-host "$HOME/.vst3/Brolt2.vst3"

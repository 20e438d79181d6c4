#!/usr/bin/env bash
# Installs the Debian 12 packages needed to build the plug-in (and, with --tests, to test it).
# --windows: what the Windows cross-build needs instead; --windows-tests: and what its tests under Wine need.
set -euo pipefail

case "${1:-}" in
    --windows|--windows-tests)
        packages=(cmake ninja-build patch ccache juce-modules-source juce-tools
                  g++-mingw-w64-x86-64-posix mingw-w64 libz-mingw-w64-dev)
        if [[ "$1" == "--windows-tests" ]]; then
            packages+=(googletest wine64 wine xvfb xauth)
        fi
        ;;
    *)
        packages=(cmake g++ make pkg-config ccache juce-modules-source juce-tools
                  libfreetype-dev libfontconfig1-dev libx11-dev libxcomposite-dev libxcursor-dev libxext-dev
                  libxinerama-dev libxrandr-dev libxrender-dev libcurl4-openssl-dev zlib1g-dev fonts-dejavu-core)
        if [[ "${1:-}" == "--tests" ]]; then
            packages+=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth python3 clang-14 libclang-rt-14-dev)
        fi
        ;;
esac

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if (( ${#missing[@]} )); then
    sudo=""
    [[ $(id -u) -eq 0 ]] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

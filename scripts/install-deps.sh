#!/usr/bin/env bash
# Installs the Debian 12 packages needed to build the plug-in. Options, any number of them:
# --tests: and to test it; --windows: to cross-build the Windows bundle (instead of the Linux one, unless
# --tests or --linux asks for that too); --windows-tests: and to run its tests under Wine.
set -euo pipefail

linux=(cmake ninja-build mold g++ make patch pkg-config ccache juce-modules-source juce-tools
       libfreetype-dev libfontconfig1-dev libx11-dev libxcomposite-dev libxcursor-dev libxext-dev
       libxinerama-dev libxrandr-dev libxrender-dev libcurl4-openssl-dev zlib1g-dev fonts-dejavu-core)
linux_tests=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth python3 clang-14 libclang-rt-14-dev)
windows=(cmake ninja-build patch ccache juce-modules-source juce-tools
         g++-mingw-w64-x86-64-posix mingw-w64 libz-mingw-w64-dev)
windows_tests=(googletest wine64 wine xvfb xauth)

packages=()
(( $# )) || set -- --linux
for option in "$@"; do
    case "$option" in
        --linux)         packages+=("${linux[@]}") ;;
        --tests)         packages+=("${linux[@]}" "${linux_tests[@]}") ;;
        --windows)       packages+=("${windows[@]}") ;;
        --windows-tests) packages+=("${windows[@]}" "${windows_tests[@]}") ;;
        *) echo "install-deps.sh: unknown option $option" >&2; exit 2 ;;
    esac
done

missing=()
for p in $(printf '%s\n' "${packages[@]}" | sort -u); do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if (( ${#missing[@]} )); then
    sudo=""
    [[ $(id -u) -eq 0 ]] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

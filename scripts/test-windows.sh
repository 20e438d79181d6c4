#!/usr/bin/env bash
# Cross-builds the Windows bundle and the Windows unit, host and real-time tests, makes a fresh Wine prefix in
# a temporary folder and runs them all under Wine, the host tests against the Windows bundle (editor tests in
# a virtual display), with the check of the bundle's DLL imports. Screenshots of the editor go to
# build/windows/test-artefacts.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build-common.sh

scripts/build-windows.sh --tests
phase_done "Windows build"

work="$(mktemp -d)"
export WINEPREFIX="$work/wine-prefix" WINEARCH=win64 WINEDEBUG=-all
mkdir -p "$WINEPREFIX"
# No Mono or Gecko: nothing here needs .NET or an HTML engine, and their installers would ask.
export WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64   # the "wine" wrapper asks for 32-bit Wine
wineserver=/usr/lib/wine/wineserver

cleanup()
{
    "$wineserver" -k 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The tests give each process data folders of its own: the prefix's shell folders AppData and Common AppData
# are made of the variables that the test main sets (tests/support/TestMain.cpp).
shell_folders='Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders'

xvfb-run -a -s "-screen 0 3840x2160x24" bash -c '
    set -euo pipefail
    "$2" -p    # one Wine server for the prefix and all the test processes
    "$1" wineboot -i
    "$1" reg add "HKCU\\$3" /v AppData /t REG_EXPAND_SZ /d "%BROLT2_TEST_APPDATA%" /f >/dev/null
    "$1" reg add "HKLM\\$3" /v "Common AppData" /t REG_EXPAND_SZ /d "%BROLT2_TEST_PROGRAMDATA%" /f >/dev/null
    # The virtual display has no window manager: windows Wine leaves to one wait two seconds for it each time
    # one is hidden (five for a dialog and its shadows), so Wine places the windows itself.
    "$1" reg add "HKCU\\Software\\Wine\\X11 Driver" /v Managed /d N /f >/dev/null
    # A few window tests depend on Wine handing focus and mouse to the right window in time, which it now and
    # then fails to do on a loaded machine: a shard that fails runs once more, and its first output stays in the log.
    ctest --test-dir build/windows --output-on-failure --no-tests=error --parallel "$(nproc)" --repeat until-pass:2
' _ "$wine" "$wineserver" "$shell_folders"
phase_done "Windows tests under Wine"

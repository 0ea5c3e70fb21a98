#!/bin/bash
# The Windows build's checks under Wine; tools/windows-check.sh runs it inside
# tools/wine-namespace.sh. Runs the Windows tests through CTest with two COM ports joined by a
# virtual null-modem cable (COM5, the program's, and COM6, the console's: wine-null-modem),
# then tries Quorvex-<version>-setup.exe (tools/wine-try-installer.sh). Given a folder, it first
# saves there the pictures of the windows (tools/screenshots.cpp) as the Windows build draws them
# with its own platform plug-in under Xvfb, and prints the start-up figures
# (tools/wine-startup.sh) and the press rows beside the Linux build's of the given Release
# build folder (tools/wine-press.sh).
# Usage: windows-wine.sh BUILD_FOLDER VERSION [PICTURES_FOLDER LINUX_BENCH_BUILD_FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
version=$2
pictures=${3-}
linux_bench=${4-}

if [[ -n $(find /dev -maxdepth 1 \( -name 'ttyS*' -o -name 'ttyUSB*' -o -name 'ttyACM*' \)) ]]; then
    echo "windows-wine: a serial device is visible; run me through tools/wine-namespace.sh" >&2
    exit 1
fi
export WINEPREFIX=$build/wine WINEDEBUG=-all
# No Mono or Gecko installer prompts when the prefix is made.
export WINEDLLOVERRIDES="mscoree,mshtml="
ports=$build/wine-ports
mkdir -p "$ports"

bridge=
cleanup() {
    wineserver -k 2>/dev/null || true
    [[ -z $bridge ]] || kill "$bridge" 2>/dev/null || true
}
trap cleanup EXIT

# A new prefix reports Windows 10. The ports, which the next session's mount manager links and
# lists under HARDWARE\DEVICEMAP\SERIALCOMM: COM5 and COM6 for the tests' null-modem pair, COM7
# for the press measurement's console (tools/wine-press.sh).
if [[ ! -f $WINEPREFIX/system.reg ]]; then
    wineboot --init >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine' /v Version /d win10 /f >/dev/null
fi
for port in 5 6 7; do
    grep -qF "\"COM$port\"=\"$ports/com$port\"" "$WINEPREFIX/system.reg" ||
        wine reg add 'HKLM\Software\Wine\Ports' /v "COM$port" /d "$ports/com$port" /f >/dev/null
done
wineserver -w
if ls "$WINEPREFIX/dosdevices" | grep -qi '^com1$'; then
    echo "windows-wine: the prefix has a COM1; not going on" >&2
    exit 1
fi

coproc modem { exec "$build/wine-null-modem" "$ports/com5" "$ports/com6"; }
bridge=$modem_PID
read -r ready <&"${modem[0]}"
[[ $ready == ready ]]

# CTest would hang if a test were the session's first Wine process.
# Its object dumps (on the hang-up of a pseudo-terminal it opened) go to a log.
wineserver -p 2>"$build/wineserver.log"
wine wineboot

status=0
log=$build/wine-tests.log
QUORVEX_TEST_PORT=COM5 QUORVEX_TEST_CONSOLE_PORT=COM6 \
    ctest --test-dir "$build" --output-on-failure -j "$(nproc)" 2>&1 | tee "$log" || status=1
passed=$(grep -c 'Test *#[0-9]*: .* Passed' "$log" || true)
total=$(grep -c 'Test *#[0-9]*: ' "$log" || true)
# CTest keeps every test's output there, passed or not.
cases=$( (grep -o 'Totals: [0-9]* passed' "$build/Testing/Temporary/LastTest.log" || true) |
    awk '{s += $2} END {print s + 0}')

if [[ -n $pictures ]]; then
    mkdir -p "$pictures"
    qt=$(sed -n 's/^CMAKE_CROSSCOMPILING_EMULATOR:[A-Z]*=.*;//p' "$build/CMakeCache.txt")
    QUORVEX_TEST_PORT=COM5 QUORVEX_TEST_CONSOLE_PORT=COM6 WINEQT_QPA_PLATFORM=windows \
        xvfb-run -a -s "-screen 0 1920x1080x24" tools/wine-launcher.sh "$qt" \
        "$build/quorvex-screenshots.exe" "Z:${pictures//\//\\}" || status=1
    figures=$(QUORVEX_TEST_PORT=COM5 bash tools/wine-startup.sh "$build" "$qt") || status=1
    presses=$(bash tools/wine-press.sh "$build" "$qt" "$linux_bench" COM7 "$ports/com7") || status=1
fi

setup=$build/Quorvex-$version-setup.exe
installer=$(bash tools/wine-try-installer.sh "$setup") || status=1

echo
echo "Windows build under Wine $(wine --version 2>/dev/null):"
echo "  tests: $passed of $total passed ($cases Qt Test cases passed)"
echo "  the installer:"
sed 's/^/    /' <<<"$installer"
echo "  packages: $build/Quorvex-$version-win64.zip, $setup"
if [[ -n $pictures ]]; then
    echo "  pictures of the windows: $pictures"
    sed 's/^/  /' <<<"$figures"
    sed 's/^/  /' <<<"$presses"
fi
exit $status

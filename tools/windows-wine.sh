#!/bin/bash
# The Windows build's checks under Wine; tools/windows-check.sh runs it inside
# tools/wine-namespace.sh. Runs the Windows tests through CTest with two COM ports joined by a
# virtual null-modem cable (COM5, the program's, and COM6, the console's: wine-null-modem),
# then installs Quorvex-<version>-setup.exe silently, starts the installed program and
# uninstalls it.
# Usage: windows-wine.sh BUILD_FOLDER VERSION
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
version=$2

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

# A new prefix reports Windows 10 and has the two ports, which the next session's mount
# manager links and lists under HARDWARE\DEVICEMAP\SERIALCOMM.
if [[ ! -f $WINEPREFIX/system.reg ]]; then
    wineboot --init >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine' /v Version /d win10 /f >/dev/null
    for port in 5 6; do
        wine reg add 'HKLM\Software\Wine\Ports' /v "COM$port" /d "$ports/com$port" /f >/dev/null
    done
    wineserver -w
fi
if ls "$WINEPREFIX/dosdevices" | grep -qi '^com1$'; then
    echo "windows-wine: the prefix has a COM1; not going on" >&2
    exit 1
fi

coproc modem { exec "$build/wine-null-modem" "$ports/com5" "$ports/com6"; }
bridge=$modem_PID
read -r ready <&"${modem[0]}"
[[ $ready == ready ]]

# CTest would hang if a test were the session's first Wine process.
wineserver -p
wine wineboot

status=0
log=$build/wine-tests.log
QUORVEX_TEST_PORT=COM5 QUORVEX_TEST_CONSOLE_PORT=COM6 \
    ctest --test-dir "$build" --output-on-failure -j "$(nproc)" 2>&1 | tee "$log" || status=1
passed=$(grep -c 'Test *#[0-9]*: .* Passed' "$log" || true)
total=$(grep -c 'Test *#[0-9]*: ' "$log" || true)
cases=$(grep -o 'Totals: [0-9]* passed' "$log" | awk '{s += $2} END {print s + 0}')

# The installer: silent install, the installed program started on its own DLLs, uninstall.
setup=$build/Quorvex-$version-setup.exe
installed=$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/Programs/Quorvex
menu=$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start\ Menu/Programs
install_checks=()
check() {
    if eval "$2"; then
        install_checks+=("ok: $1")
    else
        install_checks+=("FAILED: $1")
        status=1
    fi
}
wine "$setup" /S
check "installed Quorvex.exe" '[[ -f $installed/Quorvex.exe ]]'
check "Start-menu entry" '[[ -f $menu/Quorvex.lnk ]]'
check "uninstaller" '[[ -f $installed/uninstall.exe ]]'
rm -f "$installed/Quorvex.ini"
WINEQT_QPA_PLATFORM=offscreen timeout 60 wine "$installed/Quorvex.exe" &
program=$!
for _ in $(seq 600); do
    [[ -f $installed/Quorvex.ini ]] && break
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
done
check "installed program started and wrote its settings beside itself" \
    '[[ -f $installed/Quorvex.ini ]] && grep -q "com=COM1" "$installed/Quorvex.ini"'
wine taskkill /f /im Quorvex.exe >/dev/null 2>&1 || true
wait "$program" 2>/dev/null || true
wine "$installed/uninstall.exe" /S
wineserver -w
check "uninstalled: the program and the menu entry gone" \
    '[[ ! -f $installed/Quorvex.exe && ! -f $menu/Quorvex.lnk ]]'
check "uninstalled: the settings stay" '[[ -f $installed/Quorvex.ini ]]'

echo
echo "Windows build under Wine $(wine --version 2>/dev/null):"
echo "  tests: $passed of $total passed ($cases Qt Test cases passed)"
printf '  %s\n' "${install_checks[@]}"
echo "  packages: $build/Quorvex-$version-win64.zip, $setup"
exit $status

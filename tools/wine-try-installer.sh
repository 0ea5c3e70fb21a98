#!/bin/bash
# Tries the Windows installer under Wine: a silent per-user install, a start of the installed
# program (under Xvfb), a silent uninstall. Prints one line per check, "ok:" or
# "FAILED:", and exits non-zero when one failed.
# Run it in tools/wine-namespace.sh's namespace with WINEPREFIX set and a Wine session started.
# Usage: wine-try-installer.sh SETUP.exe
set -euo pipefail
setup=$1
user=$WINEPREFIX/drive_c/users/$(id -un)
installed=$user/AppData/Local/Programs/Quorvex
menu=$user/AppData/Roaming/Microsoft/Windows/Start\ Menu/Programs
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvex'

status=0
check() {
    if eval "$2"; then
        echo "ok: $1"
    else
        echo "FAILED: $1"
        status=1
    fi
}
# Waits (ten minutes at most, for a machine with every core busy) until the command succeeds.
await() {
    for _ in $(seq 1200); do
        eval "$1" && return 0
        sleep 0.5
    done
    return 1
}

# "start" runs the installer as Explorer would; "wine setup.exe" fails under Wine 8 with
# "ShellExecuteEx failed".
wine start /wait /unix "$setup" /S
check "installed Quorvex.exe" '[[ -f $installed/Quorvex.exe ]]'
check "Start-menu entry" '[[ -f $menu/Quorvex.lnk ]]'
check "uninstaller, registered for the user" \
    '[[ -f $installed/uninstall.exe ]] && wine reg query "$key" /v UninstallString >/dev/null'

# The installed copy as it is, with its own platform plug-in, on a virtual X screen. Where a
# file can be made beside the program, it keeps its settings there.
rm -f "$installed/Quorvex.ini"
xvfb-run -a -s "-screen 0 1280x800x24" wine "$installed/Quorvex.exe" >/dev/null 2>&1 &
program=$!
check "installed program started and wrote its settings beside itself" \
    'await "[[ -s \$installed/Quorvex.ini ]] || ! kill -0 $program 2>/dev/null" &&
     grep -q "com=COM1" "$installed/Quorvex.ini"'
check "installed program still running" 'kill -0 $program 2>/dev/null'
wine taskkill /f /im Quorvex.exe >/dev/null 2>&1 || true
wait "$program" 2>/dev/null || true

# The uninstaller runs from a copy of itself in the temporary folder and returns at once: its
# last step is removing the registry entry.
wine start /wait /unix "$installed/uninstall.exe" /S
check "uninstalled: the program, the menu entry and the registry entry gone" \
    'await "! wine reg query \"\$key\" >/dev/null 2>&1" &&
     [[ ! -f $installed/Quorvex.exe && ! -f $menu/Quorvex.lnk ]]'
check "uninstalled: the settings stay" '[[ -f $installed/Quorvex.ini ]]'
exit $status

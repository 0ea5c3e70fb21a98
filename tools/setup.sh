#!/bin/bash
# Installs what building, running and testing Quorvex need on Debian 12, when missing, and the
# packages named as arguments (what a script needs beyond that). Run as an ordinary user, it
# asks sudo for the installation only, and only when something is missing.
set -euo pipefail

packages=(
    cmake g++ make
    qt6-base-dev qt6-serialport-dev qt6-multimedia-dev libgl-dev
    # phones as buttons: the page, the WebSockets and the QR code of the page's address
    qt6-httpserver-dev qt6-websockets-dev libqrencode-dev
    fonts-liberation2 fonts-wine
    clang libclang-rt-14-dev
    # the package: dpkg-shlibdeps, and the checks of the desktop entry and the metainfo
    dpkg-dev file desktop-file-utils appstream
    # the README's network button of one's own, which the tests run
    python3-websockets
    # the phones' test of a network beyond the room's (namespaces and a virtual cable)
    iproute2
    # the sound test's own sound server and its recorder
    pulseaudio pulseaudio-utils
    # the Windows resource script's check
    binutils-mingw-w64-x86-64
    # the audience screen's test on two X screens
    xvfb
    # the phones' page's test and pictures: headless Chromium, driven through DevTools
    chromium
    "$@"
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    as_root=()
    if ((EUID != 0)); then
        echo "Installing with sudo: ${missing[*]}"
        as_root=(sudo)
    else
        echo "Installing: ${missing[*]}"
    fi
    # A fresh machine's own daily update may hold apt's locks for a while: wait for them (apt
    # itself waits for the package lock when asked, not for the lists' lock).
    wait_lock=(-o DPkg::Lock::Timeout=600)
    for ((try = 1; ; ++try)); do
        log=$("${as_root[@]}" apt-get update -q 2>&1) && break
        if ((try == 60)) || ! grep -q "Could not get lock" <<<"$log"; then
            echo "$log" >&2
            exit 1
        fi
        echo "apt is busy; waiting for it (try $try of 60)"
        sleep 10
    done
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get "${wait_lock[@]}" install -y -q --no-install-recommends "${missing[@]}"
fi

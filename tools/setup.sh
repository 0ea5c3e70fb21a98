#!/bin/bash
# Installs what building, running and testing Quorvex need on Debian 12, when missing, and the
# packages named as arguments (what a script needs beyond that). Run as an ordinary user, it
# asks sudo for the installation only, and only when something is missing.
set -euo pipefail

packages=(
    cmake g++ make
    qt6-base-dev qt6-serialport-dev qt6-multimedia-dev libgl-dev
    fonts-liberation2 fonts-wine
    clang libclang-rt-14-dev
    # the package: dpkg-shlibdeps, and the checks of the desktop entry and the metainfo
    dpkg-dev file desktop-file-utils appstream
    # the sound test's own sound server and its recorder
    pulseaudio pulseaudio-utils
    # the Windows resource script's check
    binutils-mingw-w64-x86-64
    # the audience screen's test on two X screens
    xvfb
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
    "${as_root[@]}" apt-get update -q
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

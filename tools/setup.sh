#!/bin/bash
# Installs what building, running and testing Quorvex need on Debian 12, when missing.
# Run as root (or through sudo).
set -euo pipefail

packages=(
    cmake g++ make
    qt6-base-dev qt6-serialport-dev qt6-multimedia-dev libgl-dev
    fonts-liberation2 fonts-wine
    clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    apt-get update -q
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The windows are laid out for Tahoma and Times New Roman. Wine's metric-compatible Tahoma
# is not on fontconfig's path by default; its bold face has no Cyrillic, so bold is drawn
# from the regular face. Liberation Serif stands in for Times New Roman through
# fontconfig's own aliases.
fontdir=/usr/local/share/fonts/quorvex
if [[ ! -e $fontdir/tahoma.ttf ]]; then
    mkdir -p "$fontdir"
    ln -sf /usr/share/wine/fonts/tahoma.ttf "$fontdir/"
    fc-cache -f "$fontdir" >/dev/null
fi

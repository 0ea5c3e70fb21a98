#!/bin/bash
# Installs the build into a scratch folder and checks that every file lands where a Linux
# desktop looks for it, and that AppStream accepts the installed tree.
# Usage: check-install.sh BUILD_FOLDER APP_ID
set -euo pipefail
build=$1
id=$2

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null

expected=(
    usr/bin/Quorvex
    usr/bin/quorvex-virtual-console
    "usr/share/applications/$id.desktop"
    "usr/share/metainfo/$id.metainfo.xml"
    usr/share/doc/quorvex/copyright.fonts-wine
    usr/share/doc/quorvex/copyright.fonts-liberation2
)
for size in 16 24 32 48 64 128 256; do
    expected+=("usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
done
status=0
for file in "${expected[@]}"; do
    if [[ ! -f $root/$file ]]; then
        echo "error: not installed: /$file"
        status=1
    fi
done
for size in 16 24 32 48 64 128 256; do
    icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png
    [[ -f $icon ]] && file -b "$icon" | grep -q "PNG image data, $size x $size," ||
        { echo "error: $icon is not a ${size}x${size} PNG picture"; status=1; }
done
unexpected=$(cd "$root" && find . -type f | sed 's|^\./||' | sort |
    grep -vxF -f <(printf '%s\n' "${expected[@]}") || true)
if [[ -n $unexpected ]]; then
    echo "error: installed beyond the list: $unexpected"
    status=1
fi
"$root/usr/bin/quorvex-virtual-console" --help | grep -q '^NAME' ||
    { echo "error: the installed virtual console has no manual in --help"; status=1; }
appstreamcli validate-tree --no-net "$root" || status=1
exit $status

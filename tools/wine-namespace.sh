#!/bin/bash
# Runs a command in a private mount namespace whose /dev holds no serial devices, for Wine.
# Wine's mount manager links COM1 to /dev/ttyS0 (and later COM names to ttyUSB and ttyACM
# devices) at every session start, and /dev/ttyS0 may be the machine's console: a Windows
# program opening COM1 there would take it over. Here /dev has only what Wine needs (null,
# zero, full, random, urandom, tty, the pseudo-terminals and shared memory), and the command
# starts only after checking that no serial node is visible.
# Usage: wine-namespace.sh COMMAND [ARGUMENT]...
set -euo pipefail

if [[ ${QUORVEX_WINE_NAMESPACE:-} != inside ]]; then
    enter=(unshare --mount --propagation private)
    # An ordinary user gets a user namespace of its own, where it may mount.
    ((EUID == 0)) || enter=(unshare --user --map-root-user --mount --propagation private)
    exec env QUORVEX_WINE_NAMESPACE=inside "${enter[@]}" bash "$0" "$@"
fi

dev=$(mktemp -d /tmp/quorvex-dev.XXXXXX)
mount -t tmpfs -o mode=755 quorvex-dev "$dev"
for node in null zero full random urandom tty; do
    touch "$dev/$node"
    mount --bind "/dev/$node" "$dev/$node"
done
mkdir "$dev/pts" "$dev/shm"
# Pseudo-terminals of the namespace's own.
mount -t devpts -o newinstance,ptmxmode=0666,mode=0620 quorvex-pts "$dev/pts"
ln -s pts/ptmx "$dev/ptmx"
mount -t tmpfs -o mode=1777 quorvex-shm "$dev/shm"
ln -s /proc/self/fd "$dev/fd"
ln -s /proc/self/fd/0 "$dev/stdin"
ln -s /proc/self/fd/1 "$dev/stdout"
ln -s /proc/self/fd/2 "$dev/stderr"
mount --move "$dev" /dev
rmdir "$dev" 2>/dev/null || true

serial=$(find /dev -maxdepth 1 \( -name 'ttyS*' -o -name 'ttyUSB*' -o -name 'ttyACM*' \) -print)
if [[ -n $serial ]]; then
    echo "wine-namespace: serial devices visible, not starting Wine: $serial" >&2
    exit 1
fi
unset QUORVEX_WINE_NAMESPACE
exec "$@"

#!/bin/bash
# Tries the Debian package from nothing: builds it, installs it with apt into a fresh Debian 12
# made by debootstrap, and there, as an ordinary user in the dialout group, starts the
# installed program headless with the installed virtual button console as its port. A driver
# loaded into the program for this check alone (dist/package-check/) types the console's
# port into the port box and applies the settings, clicks "Старт", has the console press
# button 1, waits for the verdict dialog and closes the window. Passes when the program took
# the press, wrote its settings in the user's folder (~/.config/Quorvex/Quorvex.ini) and exited
# cleanly. Needs root (debootstrap, chroot, mounts) and deb.debian.org; takes a few minutes.
# Everything lives in build-package/; the Debian root is made afresh each run.
set -euo pipefail
cd "$(dirname "$0")/.."

if ((EUID != 0)); then
    echo "package-check.sh needs root: sudo bash tools/package-check.sh" >&2
    exit 1
fi
started=$SECONDS

bash tools/setup.sh debootstrap

work=$PWD/build-package
root=$work/root

# Only the two programs are built, into $work/build; the package takes nothing else.
cmake --preset release
cmake --build --preset release -j "$(nproc)"
rm -f "$work/build"/quorvex_*.deb
(cd "$work/build" && cpack)
deb=$(echo "$work/build"/quorvex_*.deb)
cmake -S dist/package-check -B "$work/driver" -DCMAKE_BUILD_TYPE=Release
cmake --build "$work/driver"

unmount() {
    for mount in dev/shm dev/pts dev proc; do
        mountpoint -q "$root/$mount" && umount "$root/$mount"
    done
    return 0
}
console=
finish() {
    [[ -n $console ]] && kill "$console" 2>/dev/null
    unmount
}
trap finish EXIT

unmount
if findmnt -R -n -o TARGET "$root" >/dev/null 2>&1; then
    echo "something is still mounted under $root" >&2
    exit 1
fi
rm -rf "$root"
mkdir -p "$work/cache"
debootstrap --variant=minbase --cache-dir="$work/cache" bookworm "$root" http://deb.debian.org/debian

# A /dev of its own with no serial ports, so that nothing in the check can reach the
# machine's own; pseudo-terminals from a devpts instance of its own.
mount -t proc proc "$root/proc"
mount -t tmpfs -o mode=755 dev "$root/dev"
for node in "null c 1 3" "zero c 1 5" "full c 1 7" "random c 1 8" "urandom c 1 9" "tty c 5 0"; do
    read -r name type major minor <<<"$node"
    mknod -m 666 "$root/dev/$name" "$type" "$major" "$minor"
done
mkdir "$root/dev/pts" "$root/dev/shm"
mount -t devpts -o newinstance,ptmxmode=0666,mode=620,gid=5 devpts "$root/dev/pts"
ln -s pts/ptmx "$root/dev/ptmx"
mount -t tmpfs -o mode=1777 shm "$root/dev/shm"
cp /etc/resolv.conf "$root/etc/resolv.conf"

cp "$deb" "$work/driver/libquorvex-check.so" "$root/tmp/"
chroot "$root" apt-get update -q
chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "/tmp/${deb##*/}"
chroot "$root" useradd --create-home --groups dialout player
uid=$(chroot "$root" id -u player)
gid=$(chroot "$root" id -g player)
dialout=$(chroot "$root" getent group dialout | cut -d: -f3)

as_player() {
    chroot --userspec="$uid:$gid" --groups="$dialout" "$root" \
        env -i HOME=/home/player USER=player LOGNAME=player PATH=/usr/bin:/bin LANG=C.UTF-8 "$@"
}

# The console reads its commands from a pipe and names its port on another.
mkfifo -m 666 "$root/tmp/commands" "$root/tmp/port"
as_player /usr/bin/quorvex-virtual-console <"$root/tmp/commands" >"$root/tmp/port" \
    2>"$work/console.log" &
console=$!
exec 3>"$root/tmp/commands"
read -r -t 20 port <"$root/tmp/port"
echo "virtual button console on $port"

status=0
as_player QT_QPA_PLATFORM=offscreen LD_PRELOAD=/tmp/libquorvex-check.so \
    QUORVEX_CHECK_PORT="$port" QUORVEX_CHECK_CONSOLE=/tmp/commands \
    timeout 120 /usr/bin/Quorvex >"$work/program.log" 2>&1 || status=$?
grep '^check:' "$work/program.log" || true
exec 3>&-
wait "$console" || true
console=

failures=()
((status == 0)) || failures+=("the program exited with status $status")
grep -q '^check: the verdict dialog is shown' "$work/program.log" ||
    failures+=("the press never brought up the verdict dialog")
grep -q '^sent 1$' "$work/console.log" || failures+=("the console never sent the press")
settings=$root/home/player/.config/Quorvex/Quorvex.ini
if [[ ! -f $settings ]]; then
    failures+=("no settings in the user's folder (~/.config/Quorvex/Quorvex.ini)")
elif ! grep -qx "com=$port" "$settings"; then
    failures+=("the user's settings do not name the port $port")
fi

elapsed=$((SECONDS - started))
if ((${#failures[@]})); then
    printf 'package check: FAILED after %d s:\n' "$elapsed"
    printf '  %s\n' "${failures[@]}"
    exit 1
fi
printf 'package check: passed in %d s (%s, %s installed packages in the Debian root)\n' \
    "$elapsed" "${deb##*/}" "$(chroot "$root" dpkg-query -W | wc -l)"

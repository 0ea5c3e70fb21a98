#!/bin/bash
# Tries Quorvex without a button console: builds it, starts the virtual button console in this
# terminal and the program pointed at it. The program runs as a copy in a scratch folder with
# a settings file of its own there, so it never opens the machine's serial ports and leaves
# no settings or scores behind. Keys 1, 2 and 3 press the team buttons; q quits both, and so
# does closing the program's window.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh

cmake --preset normal
cmake --build --preset normal -j "$(nproc)" --target Quorvex quorvex-virtual-console

scratch=$(mktemp -d)
console=
program=
finish() {
    kill $program $console 2>/dev/null || true
    wait
    rm -rf "$scratch"
}
trap finish EXIT

# The settings file lives beside the executable, so the copy reads the one written here.
cp build/shell/Quorvex "$scratch/"
mkfifo "$scratch/port"
# The console keeps this terminal for its keys while it runs in the background.
exec 3<&0
build/tools/quorvex-virtual-console <&3 >"$scratch/port" &
console=$!
read -r port <"$scratch/port"
printf '[setting]\ncom=%s\n' "$port" >"$scratch/Quorvex.ini"

XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config" "$scratch/Quorvex" &
program=$!
# Whichever ends first ends the other.
wait -n "$console" "$program" || true

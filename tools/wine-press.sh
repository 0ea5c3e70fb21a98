#!/bin/bash
# The benchmark's press rows for the Windows build under Wine, beside the Linux build's measured
# on the same machine right before: a press from the byte written on the pseudo-terminal behind
# the program's port to the clock stopped (a) and to the verdict dialog shown (b), 1000 presses
# of bench/PressLatency.cpp's cycle, and the floor under them, 500 bytes read by a bare reader
# of the same kind of line. Under Wine the probes (bench/WinePressProbe.cpp,
# bench/WineFloorProbe.cpp) run the cycle and quorvex-bench-wine-press, a Linux program, writes
# the bytes on the pseudo-terminal that a COM port of Wine's registry leads to.
# Run it in tools/wine-namespace.sh's namespace with WINEPREFIX set and a Wine session started
# whose registry names LINK for the COM port PORT (HKLM\Software\Wine\Ports).
# Usage: wine-press.sh WINDOWS_BUILD_FOLDER QT_MINGW_PREFIX LINUX_BENCH_BUILD_FOLDER PORT LINK
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
qt=$2
linux=$3/bench
port=$4
link=$5
presses=1000
bytes=500
warmup=10

figures=$(mktemp -d /tmp/quorvex-wine-press.XXXXXX)
trap 'rm -rf "$figures"' EXIT
load() { awk '{print $1}' /proc/loadavg; }
began=$(load)

# measure FILE COMMAND [ARGUMENT]...: appends the command's figures to FILE; its messages are
# shown only when it fails.
measure() {
    local file=$1
    shift
    if ! "$@" >>"$file" 2>"$figures/messages"; then
        echo "wine-press: $* failed:" >&2
        cat "$figures/messages" >&2
        exit 1
    fi
}
export QT_QPA_PLATFORM=offscreen
measure "$figures/linux" "$linux/quorvex-bench" press
measure "$figures/linux" "$linux/quorvex-bench" pty-floor
measure "$figures/wine" "$linux/quorvex-bench-wine-press" "$link" floor. "$warmup" \
    bash tools/wine-launcher.sh "$qt" "$build/quorvex-bench-wine-floor-probe.exe" "$port" $((warmup + bytes))
measure "$figures/wine" "$linux/quorvex-bench-wine-press" "$link" press. "$warmup" \
    bash tools/wine-launcher.sh "$qt" "$build/quorvex-bench-wine-press-probe.exe" "$port" $((warmup + presses))

echo "Press rows, Linux build then Windows build under $(wine --version), $(nproc) cores, load average $began at the start, $(load) at the end:"
awk -v presses="$presses" -v bytes="$bytes" '
FNR == 1 { side++ }
{ value[side, $1] = $2 }
function spread(s, key) {
    return sprintf("%.3f / %.3f / %.3f ms", value[s, key ".p50"], value[s, key ".p99"], value[s, key ".max"])
}
function row(measure, linux, wine) { printf "| %-72s | %-32s | %-32s |\n", measure, linux, wine }
END {
    row("Measure", "Linux build", "Windows build under Wine")
    line = sprintf("|%74s|%34s|%34s|", "", "", "")
    gsub(/ /, "-", line)
    print line
    row("Press to clock stopped (a), p50 / p99 / max, " presses " presses",
        spread(1, "press.accepted"), spread(2, "press.accepted"))
    row("  of which the system waking the program", spread(1, "press.woken"), spread(2, "press.woken"))
    row("  of which the program'\''s own handling up to Timer1 stopped",
        spread(1, "press.handling"), spread(2, "press.accepted.after.woken"))
    row("Press to verdict dialog shown (b), p50 / p99 / max, " presses " presses",
        spread(1, "press.shown"), spread(2, "press.shown"))
    row("Floor: bytes spaced as the presses, read by a bare reader, " bytes " bytes",
        spread(1, "floor.woken"), spread(2, "floor.read"))
    printf "\nThe system waking the program: on Linux to the port'\''s socket notifier dispatched, under Wine to\n"
    printf "the reader thread'\''s notice dispatched. The bare reader: poll() and read() on Linux, an overlapped\n"
    printf "one-byte ReadFile under Wine. Every moment of the Windows probes lay between the write and the\n"
    printf "reading of its line on Linux'\''s CLOCK_MONOTONIC_RAW (smallest margins %.3f and %.3f ms).\n",
        value[2, "press.clock.before"] < value[2, "floor.clock.before"] ? value[2, "press.clock.before"] : value[2, "floor.clock.before"],
        value[2, "press.clock.after"] < value[2, "floor.clock.after"] ? value[2, "press.clock.after"] : value[2, "floor.clock.after"]
}' "$figures/linux" "$figures/wine"

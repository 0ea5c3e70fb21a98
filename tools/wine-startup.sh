#!/bin/bash
# The benchmark's start-up rows for the Windows build under Wine: the Quorvex start-up probe and
# the minimal Qt window (bench/StartupProbe.cpp, bench/MinimalWindow.cpp), in turns, 1 + 10
# runs each on the offscreen platform; prints the median time from starting "wine" to the window
# shown and the median peak resident memory of the program's process (VmHWM), against the minimal
# window as on Linux. The time includes Wine's own start of the process, in a running session.
# Run it in tools/wine-namespace.sh's namespace with WINEPREFIX set, a Wine session started and a
# COM port named by QUORVEX_TEST_PORT.
# Usage: wine-startup.sh BUILD_FOLDER QT_MINGW_PREFIX
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
qt=$2
runs=10

settings=$(mktemp -d /tmp/quorvex-startup.XXXXXX)
trap 'rm -rf "$settings"' EXIT
printf '[setting]\r\ncom=%s\r\nsound=1\r\ntime=60\r\ntype=1\r\n' "$QUORVEX_TEST_PORT" \
    >"$settings/Quorvex.ini"

# run NAME PROGRAM [ARGUMENT]...: one start; appends "milliseconds KiB" to $settings/NAME.
run() {
    local name=$1 started line shown= peak pid
    shift
    started=$(date +%s%N)
    coproc probe { QT_QPA_PLATFORM=offscreen exec bash tools/wine-launcher.sh "$qt" "$@" 2>/dev/null; }
    pid=$probe_PID
    while read -r line <&"${probe[0]}"; do
        if [[ $line == shown* ]]; then
            shown=$(date +%s%N)
            break
        fi
    done
    # The probe ends half a second after its window is shown.
    peak=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
    wait "$pid" || true
    if [[ -z $shown || -z $peak ]]; then
        echo "wine-startup: $1 did not show its window" >&2
        exit 1
    fi
    echo "$(((shown - started) / 1000000)) $peak" >>"$settings/$name"
}

for round in $(seq 0 $runs); do
    run quorvex "$build/quorvex-bench-startup.exe" "Z:${settings//\//\\}\\Quorvex.ini"
    run minimal "$build/quorvex-bench-minimal.exe"
done
median() { tail -n +2 "$settings/$1" | awk -v c="$2" '{print $c}' | sort -n | sed -n "$((runs / 2))p"; }
read -r qms minms qkib minkib < <(echo "$(median quorvex 1) $(median minimal 1) \
$(median quorvex 2) $(median minimal 2)")
awk -v q="$qms" -v m="$minms" -v qk="$qkib" -v mk="$minkib" -v n="$runs" 'BEGIN {
    printf "Start-up to window shown under Wine, median of %d, vs minimal Qt window: %d vs %d ms = %.2f x\n", n, q, m, q / m
    printf "Peak resident memory under Wine, vs minimal Qt window: %.1f vs %.1f MiB = %.2f x\n", qk / 1024, mk / 1024, qk / mk
}'

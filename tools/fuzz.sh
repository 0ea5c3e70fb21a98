#!/bin/bash
# Builds the fuzz targets with clang (build-fuzz/) and runs each for the given number of
# seconds, 60 by default, from the seed corpus in tests/fuzz/corpus/ and what earlier runs
# found (build-fuzz/corpus/). Prints the executions per target and exits non-zero on a
# finding: a crash, a sanitizer report, a broken check or a hang. The input that caused it
# is kept in build-fuzz/findings/; rerun it with build-fuzz/tests/fuzz/fuzz_<target> <file>.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}

bash tools/setup.sh

cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DQUORVEX_FUZZ=ON
cmake --build build-fuzz -j "$(nproc)"

# The settings target saves files, each flushed to disk: memory keeps it fast.
if [[ -d /dev/shm && -w /dev/shm ]]; then
    export TMPDIR=/dev/shm
fi

mkdir -p build-fuzz/findings
status=0
for target in profilefile integertext presspath portname buttonprotocol; do
    mkdir -p "build-fuzz/corpus/$target"
    log=build-fuzz/fuzz_$target.log
    if build-fuzz/tests/fuzz/fuzz_$target -max_total_time="$seconds" -timeout=10 \
        -print_final_stats=1 -artifact_prefix="build-fuzz/findings/$target-" \
        "build-fuzz/corpus/$target" "tests/fuzz/corpus/$target" >"$log" 2>&1; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        echo "fuzz_$target: $runs executions in $seconds s, no finding"
    else
        echo "fuzz_$target: FINDING (log: $log)"
        grep -E 'ERROR|SUMMARY|runtime error|broken|differ|refused|changed|does not' "$log" | head -20
        status=1
    fi
done
exit $status

#!/bin/bash
# Builds a Release build in build-bench/ and runs the benchmark, which prints one table of
# goals, measured values and pass/fail. Takes about five minutes.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh

cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release
cmake --build build-bench -j "$(nproc)" --target quorvex-bench quorvex-bench-startup quorvex-bench-minimal
QT_QPA_PLATFORM=offscreen build-bench/bench/quorvex-bench

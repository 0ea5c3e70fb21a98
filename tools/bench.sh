#!/bin/bash
# Builds the benchmark on a Release build in build-bench/ and runs it: press latency, countdown
# accuracy, start-up, idle and stuck-button cost, slide pace, printed as one table of goals.
# Takes about four minutes; exits non-zero when a goal is missed.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh

cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release
cmake --build build-bench -j "$(nproc)" --target quorvex-bench
exec build-bench/bench/quorvex-bench

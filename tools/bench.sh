#!/bin/bash
# Builds the benchmark on a Release build in build-bench/ and runs it: press latency of the
# console and of network buttons, countdown accuracy, start-up, idle and stuck-button cost, the
# cost of phones idle and pressing, slide pace, printed as one table of goals. Takes about eight
# minutes; exits non-zero when a goal is missed.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh

cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release
cmake --build build-bench -j "$(nproc)" --target quorvex-bench
exec build-bench/bench/quorvex-bench

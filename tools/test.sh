#!/bin/bash
# Builds Quorvex and runs the whole test suite: once as a normal build and once under
# AddressSanitizer and UndefinedBehaviorSanitizer, then runs the fuzz targets briefly. Exits
# non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh

jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

# Every fuzz target for a few seconds from its seed corpus, as a regression check.
bash tools/fuzz.sh 5

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DQUORVEX_SANITIZE=ON
cmake --build build-sanitize -j "$jobs"
ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

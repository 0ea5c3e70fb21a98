#!/bin/bash
# Builds Quorvex and starts it. The settings file Quorvex.ini lives beside the executable,
# in build/shell/.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target Quorvex
exec build/shell/Quorvex

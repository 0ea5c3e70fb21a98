#!/bin/bash
# Builds Quorvex and starts it. The settings file Quorvex.ini lives beside the executable,
# in build/shell/.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh

cmake --preset normal
cmake --build --preset normal -j "$(nproc)" --target Quorvex
exec build/shell/Quorvex

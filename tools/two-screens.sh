#!/bin/bash
# Checks the audience screen on a machine with two screens, on a virtual X server: Xvfb with
# two X screens (1280x800 for the host, 1920x1080 for a projector), which Qt's xcb platform
# sees as two QScreens. The screenshot tool opens the audience screen with a question under
# way and fails unless it fills the second screen; the picture of both screens goes to
# docs/two-screens.png.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh

cmake --preset normal >/dev/null
cmake --build --preset normal -j "$(nproc)" --target quorvex-screenshots

scratch=$(mktemp -d)
xvfb=
cleanup() {
    [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number to the descriptor given.
exec 3>"$scratch/display"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x800x24 -screen 1 1920x1080x24 &
xvfb=$!
exec 3>&-
for _ in $(seq 100); do
    [[ -s $scratch/display ]] && break
    sleep 0.1
done
display=$(cat "$scratch/display")

DISPLAY=":$display" QT_QPA_PLATFORM=xcb XDG_DATA_HOME="$scratch/data" \
    build/tools/quorvex-screenshots "$scratch"
cp "$scratch/two-screens.png" docs/
echo "docs/two-screens.png written"

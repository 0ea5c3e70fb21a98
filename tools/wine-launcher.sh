#!/bin/bash
# Runs a Windows program of the Windows build under Wine, the way CTest runs the Windows tests
# (CMAKE_CROSSCOMPILING_EMULATOR): Qt's DLLs and plug-ins from the given Qt for MinGW, and every
# QT_ variable passed on as Wine passes them, written WINEQT_.
# Run it in tools/wine-namespace.sh's namespace with WINEPREFIX set and a Wine session started.
# Usage: wine-launcher.sh QT_MINGW_PREFIX PROGRAM.exe [ARGUMENT]...
set -euo pipefail
qt=$1
shift

while IFS='=' read -r name value; do
    export "WINE$name=$value"
done < <(env | grep '^QT_' || true)
# Qt Test's output goes to the debugger's channel on Windows unless forced onto stderr.
export WINEQT_FORCE_STDERR_LOGGING=1
export WINEQT_PLUGIN_PATH="Z:${qt//\//\\}\\plugins"
# The offscreen platform reads font files from a folder: Wine's own, with Tahoma.
export WINEQT_QPA_FONTDIR=${WINEQT_QPA_FONTDIR:-Z:\\usr\\share\\wine\\fonts}
export WINEPATH="Z:${qt//\//\\}\\bin"
export WINEDEBUG=${WINEDEBUG:--all}
exec wine "$@"

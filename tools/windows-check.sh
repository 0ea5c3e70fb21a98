#!/bin/bash
# The Windows build, made and tested on this Debian machine: takes Qt for MinGW-w64 (the
# prebuilt copy at ../shared/qt-mingw, or built once from Debian's source), cross-builds
# Quorvex.exe and the Windows tests, runs the tests under Wine, packs the portable zip and the
# installer, and tries the installer under Wine (silent install, a start of the installed
# program, uninstall). Everything Wine does runs in tools/wine-namespace.sh's namespace, whose
# /dev has no serial device: Wine would give COM1 to /dev/ttyS0, this machine's console.
# Leaves build-windows/Quorvex-<version>-win64.zip and build-windows/Quorvex-<version>-setup.exe;
# with --extras, also the pictures of the windows as the Windows build draws them with its own
# platform plug-in under Xvfb, in build-windows/pictures (to set beside docs/), and the
# benchmark's start-up rows and press rows under Wine, the press rows beside the Linux build's
# (a Release build in build-bench/, as tools/bench.sh makes).
# Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build-windows
pictures=()
case "${1-}" in
"") ;;
--extras) pictures=("$build/pictures" "$root/build-bench") ;;
*)
    echo "usage: $0 [--extras]" >&2
    exit 2
    ;;
esac
key=qt-6.4.2+dfsg-10-mingw64-posix
# The prefix the copy was built for: its CMake files name this path.
cache=/var/cache/qt-mingw
qt=$cache/$key

bash tools/setup.sh g++-mingw-w64-x86-64-posix wine wine64 nsis ninja-build zip xauth

as_root() {
    if ((EUID == 0)); then "$@"; else sudo "$@"; fi
}

# Qt 6.4.2's qtbase cross-built from Debian's source, as ../shared/qt-mingw/README.md says.
build_qt() {
    local work patch
    work=$(mktemp -d /tmp/quorvex-qt.XXXXXX)
    # The source package through an apt configuration of its own, so that the machine's sources
    # (one-line or deb822, with or without a key named) are neither read nor changed.
    local apt=$work/apt
    mkdir -p "$apt"/{lists/partial,cache/archives/partial,parts}
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg]" \
        "http://deb.debian.org/debian bookworm main" >"$apt/sources.list"
    local options=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/parts"
        -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache")
    apt-get "${options[@]}" update -q
    (cd "$work" && apt-get "${options[@]}" source --download-only qt6-base=6.4.2+dfsg-10)
    mkdir "$work/src" "$work/build"
    tar -C "$work/src" --strip-components=1 -xJf "$work"/qt6-base_6.4.2+dfsg.orig.tar.xz
    tar -C "$work" -xJf "$work"/qt6-base_6.4.2+dfsg-10.debian.tar.xz
    for patch in cve-2023-32762.diff cve-2023-32763.diff cve-2023-33285.diff cve-2023-24607.patch; do
        patch -d "$work/src" -p1 <"$work/debian/patches/$patch"
    done
    # The DirectWrite font database without Direct2D, which Debian's repack cannot build.
    sed -i 's/CONDITION QT_FEATURE_direct2d AND QT_FEATURE_directwrite/CONDITION QT_FEATURE_directwrite/' \
        "$work/src/src/gui/CMakeLists.txt"
    sed -i 's/QT_CONFIG(directwrite) && QT_CONFIG(direct2d)/QT_CONFIG(directwrite)/g' \
        "$work/src/src/gui/text/windows/qwindowsfontdatabasebase.cpp" \
        "$work/src/src/gui/text/windows/qwindowsfontdatabase.cpp"
    as_root mkdir -p "$cache"
    as_root tee "$cache/mingw64-posix.cmake" >/dev/null <<'TOOLCHAIN'
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TOOLCHAIN_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER   /usr/bin/${TOOLCHAIN_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER /usr/bin/${TOOLCHAIN_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER  /usr/bin/${TOOLCHAIN_PREFIX}-windres)
set(CMAKE_AR           /usr/bin/${TOOLCHAIN_PREFIX}-ar)
set(CMAKE_RANLIB       /usr/bin/${TOOLCHAIN_PREFIX}-ranlib)
set(CMAKE_FIND_ROOT_PATH /usr/${TOOLCHAIN_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
TOOLCHAIN
    (cd "$work/build" && "$work/src/configure" -prefix "$qt" -release -shared \
        -qt-host-path /usr -nomake examples -nomake tests \
        -no-opengl -no-dbus -no-feature-sql -no-feature-printsupport \
        -no-feature-network -no-feature-concurrent -no-feature-xml \
        -no-feature-tabletevent -no-feature-direct2d -no-feature-vulkan \
        -no-feature-jpeg -no-icu \
        -qt-zlib -qt-pcre -qt-harfbuzz -qt-freetype -qt-libpng -qt-doubleconversion \
        -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$cache/mingw64-posix.cmake" \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake)
    cmake --build "$work/build" --parallel "$(nproc)"
    as_root cmake --install "$work/build"
    # The MinGW runtime beside Qt's DLLs, as in the prebuilt copy.
    as_root cp /usr/lib/gcc/x86_64-w64-mingw32/12-posix/{libstdc++-6.dll,libgcc_s_seh-1.dll} \
        /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll "$qt/bin/"
    rm -rf "$work"
}

if [[ ! -x $qt/bin/qt-cmake ]]; then
    supplied=$root/../shared/qt-mingw
    if [[ -f $supplied/$key.tar.xz ]]; then
        echo "Qt for MinGW: unpacking the supplied copy into $cache"
        (cd "$supplied" && sha256sum --check --quiet SHA256SUMS)
        as_root mkdir -p "$cache"
        as_root tar -C "$(dirname "$cache")" -xJf "$supplied/$key.tar.xz"
    else
        echo "Qt for MinGW: no supplied copy; building it from Debian's source into $cache"
        build_qt
    fi
fi

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
"$qt/bin/qt-cmake" -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQUORVEX_BUILD_BENCH=ON -DQUORVEX_BUILD_TOOLS=ON "${launcher[@]}" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$root/tools/wine-launcher.sh;$qt" >/dev/null
cmake --build "$build" -j "$(nproc)"
g++ -std=c++20 -O2 -Wall -Wextra -o "$build/wine-null-modem" testsupport/wine-null-modem.cpp
if ((${#pictures[@]})); then
    cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
    cmake --build build-bench -j "$(nproc)" --target quorvex-bench quorvex-bench-wine-press
fi

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
bash tools/windows-pack.sh "$build" "$qt" "$version"
exec bash tools/wine-namespace.sh bash tools/windows-wine.sh "$build" "$version" "${pictures[@]}"

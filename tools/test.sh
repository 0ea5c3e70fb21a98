#!/bin/bash
# Builds Quorvex and runs the whole test suite: once as a normal build and once under
# AddressSanitizer and UndefinedBehaviorSanitizer, then runs the fuzz targets briefly, then the
# Windows build and its tests under Wine (tools/windows-check.sh) where a Qt for MinGW is at
# hand. Exits non-zero on any failure.
#
# The tests run as an ordinary user, so that file permissions hold for them as for a player.
# Started as root, the script makes a throw-away user for them (removed at the end), hands it
# the build folders while they run, and runs only the tests labelled root as root (a private
# mount namespace). Started as an ordinary user, it runs everything else and says what it left.
#
# --busy: the same, with every core kept busy by a loop of the script's own all the while, as on
# a machine busy with other work; the loops end with the script, however it ends.
set -euo pipefail
cd "$(dirname "$0")/.."

busy=false
case "${1-}" in
"") ;;
--busy) busy=true ;;
*)
    echo "usage: $0 [--busy]" >&2
    exit 2
    ;;
esac

bash tools/setup.sh

jobs=$(nproc)

tester=
home=
loops=()
cleanup() {
    if ((${#loops[@]})); then
        kill "${loops[@]}" 2>/dev/null || true
        wait "${loops[@]}" 2>/dev/null || true
    fi
    if [[ -n $tester ]]; then
        userdel "$tester" || true
        rm -rf "$home"
    fi
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

if ((EUID == 0)); then
    tester=quorvex-test-$$
    home=$(mktemp -d /tmp/quorvex-test-home.XXXXXX)
    useradd --system --user-group --no-create-home --home-dir "$home" --shell /bin/bash "$tester"
    chown "$tester:" "$home"
fi

if $busy; then
    for ((core = 0; core < jobs; ++core)); do
        sh -c 'while :; do :; done' &
        loops+=($!)
    done
    echo "Every core busy: ${#loops[@]} loops (process ids ${loops[*]})."
fi

# run_tests BUILD_FOLDER: the tests of that build.
run_tests() {
    local build=$1
    if [[ -z $tester ]]; then
        ctest --test-dir "$build" --output-on-failure -j "$jobs" -LE root
        echo "Not run: the tests labelled root (ctest -L root); they need root, run this as root."
        return
    fi
    local owner status=0
    owner=$(stat -c %u:%g "$build")
    chown -R "$tester:" "$build"
    setpriv --reuid="$tester" --regid="$tester" --init-groups --reset-env \
        ctest --test-dir "$build" --output-on-failure -j "$jobs" -LE root || status=$?
    chown -R "$owner" "$build"
    ctest --test-dir "$build" --output-on-failure -L root || status=$?
    return $status
}

# The builds' folders and options are the presets' (CMakePresets.json); a compiler cache, where
# there is one, makes a second run build only what changed.
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake --preset normal "${launcher[@]}"
cmake --build --preset normal -j "$jobs"
run_tests build

# Every fuzz target for a few seconds from its seed corpus, as a regression check.
bash tools/fuzz.sh 5

cmake --preset sanitizer "${launcher[@]}"
cmake --build --preset sanitizer -j "$jobs"
run_tests build-sanitize

# The Windows build and its tests under Wine, wherever a Qt for MinGW is at hand: the supplied
# copy or one unpacked or built before.
if [[ -f ../shared/qt-mingw/qt-6.4.2+dfsg-10-mingw64-posix.tar.xz ||
    -x /var/cache/qt-mingw/qt-6.4.2+dfsg-10-mingw64-posix/bin/qt-cmake ]]; then
    bash tools/windows-check.sh
else
    echo "Not run: the Windows build and its tests (no Qt for MinGW at ../shared/qt-mingw or" \
        "/var/cache/qt-mingw; tools/windows-check.sh builds one from source)."
fi

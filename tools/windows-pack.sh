#!/bin/bash
# Packs the Windows build: Quorvex-<version>-win64.zip, the program with the Qt and MinGW DLLs
# and the plug-ins it loads, ready to unzip and run, and Quorvex-<version>-setup.exe, its
# installer (NSIS, dist/windows/installer.nsi).
# Usage: windows-pack.sh BUILD_FOLDER QT_MINGW_PREFIX VERSION
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
qt=$2
version=$3
name=Quorvex-$version

copy=$build/$name
rm -rf "$copy"
mkdir -p "$copy"/{platforms,styles,imageformats}
cp "$build/Quorvex.exe" "$copy/"
cp "$qt"/bin/{Qt6Core,Qt6Gui,Qt6Widgets}.dll "$qt"/bin/{libstdc++-6,libgcc_s_seh-1,libwinpthread-1}.dll \
    "$copy/"
cp "$qt/plugins/platforms/qwindows.dll" "$copy/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$copy/styles/"
cp "$qt"/plugins/imageformats/{qico,qgif}.dll "$copy/imageformats/"
x86_64-w64-mingw32-strip "$copy"/Quorvex.exe

rm -f "$build/$name-win64.zip"
(cd "$build" && zip -q -r -9 "$name-win64.zip" "$name")

# The uninstaller removes what the installer put, by name.
list=$build/installed-files.nsh
(
    cd "$copy"
    find . -type f | sed 's|^\./||; s|/|\\|g; s|.*|    Delete "$INSTDIR\\&"|'
    find . -mindepth 1 -type d | sort -r | sed 's|^\./||; s|/|\\|g; s|.*|    RMDir "$INSTDIR\\&"|'
) >"$list"
makensis -V2 -DVERSION="$version" -DSOURCE="$copy" -DICON="$PWD/resources/icons/MAINICON.ico" \
    -DFILELIST="$list" -DOUTFILE="$build/$name-setup.exe" dist/windows/installer.nsi
echo "Packed: $build/$name-win64.zip, $build/$name-setup.exe"

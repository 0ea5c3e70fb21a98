#!/bin/bash
# Compiles the Windows resource script with MinGW's windres as the Windows build would, then
# reads the compiled resources back and checks that the icon, the version and the manifest
# and the sounds are in them, and that the manifest asks for what the program needs.
# Usage: check-resources.sh RESOURCE_SCRIPT VERSION (as 1,0,0,0)
set -euo pipefail
rc=$1
version=$2
# MinGW's compiler would preprocess the script; the system's own C preprocessor does the same.
windres=(x86_64-w64-mingw32-windres --preprocessor=cpp --preprocessor-arg=-xc
    --preprocessor-arg=-DRC_INVOKED)

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"${windres[@]}" --input "$rc" --output "$out/quorvex.o"
"${windres[@]}" --input "$rc" --output "$out/quorvex.res" --output-format res
"${windres[@]}" --input "$out/quorvex.res" --output "$out/back.rc"

status=0
expect() {
    grep -q -- "$1" "$out/back.rc" || { echo "error: no $2 in the compiled resources"; status=1; }
}
expect '^"MAINICON" 14 /\* RT_GROUP_ICON' "program icon"
expect "FILEVERSION ${version//,/, }\$" "file version $version"
expect "PRODUCTVERSION ${version//,/, }\$" "product version $version"
expect '^1 24 /\* RT_MANIFEST' "manifest"
expect '^"START" "WAVE"' "start sound"
expect '^"BUTTON" "WAVE"' "button sound"

manifest=$(dirname "$0")/Quorvex.manifest
python3 - "$manifest" <<'PY' || status=1
import sys
import xml.etree.ElementTree as ET

root = ET.parse(sys.argv[1]).getroot()
found = {
    "common controls 6": any(
        e.get("name") == "Microsoft.Windows.Common-Controls" and e.get("version") == "6.0.0.0"
        for e in root.iter("{urn:schemas-microsoft-com:asm.v1}assemblyIdentity")),
    "asInvoker": any(
        e.get("level") == "asInvoker"
        for e in root.iter("{urn:schemas-microsoft-com:asm.v3}requestedExecutionLevel")),
    "per-monitor DPI awareness v2": any(
        (e.text or "").split(",")[0].strip() == "PerMonitorV2"
        for e in root.iter("{http://schemas.microsoft.com/SMI/2016/WindowsSettings}dpiAwareness")),
}
missing = [name for name, there in found.items() if not there]
for name in missing:
    print(f"error: the manifest does not ask for {name}")
sys.exit(1 if missing else 0)
PY
exit $status

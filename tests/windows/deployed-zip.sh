#!/usr/bin/env bash
# The deployable zip as a plant installs it: unpacked into an empty folder beside a host program,
# run in a fresh wine prefix with no other Qt on the path. r10.exe makes a demo day and prints its
# report to a file named the Windows way; the plain Win32 host, copied into the same folder as the
# plant's host program would be, drives the exports with real windows.
# usage: deployed-zip.sh EMULATOR ZIP HOST.exe WORK_DIR
set -euo pipefail
emulator=$1 zip=$2 host=$3 work=$4
rm -rf "$work"
mkdir -p "$work"
(cd "$work" && cmake -E tar xf "$zip")
folder=$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -n1)
[ -f "$folder/r10ph.dll" ] || { echo "deployed-zip: no r10ph.dll in the zip" >&2; exit 1; }
cp "$host" "$folder/host.exe"

# Nothing but the folder itself: a fresh prefix, no Qt from the build machine, no test fonts.
export R10_WINEPREFIX_ROOT="$work/prefix"
unset R10_MINGW_PREFIX R10_FONT_DIR QT_QPA_FONTDIR QT_PLUGIN_PATH
export R10_ROLE_PASSWORD=papel-zip
windows_path() { local p; p=$(cd "$(dirname "$1")" && pwd)/$(basename "$1"); echo "Z:${p//\//\\}"; }

"$emulator" "$folder/r10.exe" demo-db "$(windows_path "$work/plant.db")" --user QUALIDADE \
    --password senha-zip --date 15/03/2024 --head 40 --force
env -u QT_QPA_PLATFORM "$emulator" "$folder/r10.exe" report \
    --connection-file "$(windows_path "$work/plant.conn")" --date 15/03/2024 \
    --output "$(windows_path "$work/report.pdf")"
text=$(pdftotext -layout "$work/report.pdf" -)
grep -q "Registro de pH em Meias Carcaças" <<<"$text" ||
    { echo "deployed-zip: the report has no title text" >&2; exit 1; }
echo "deployed-zip: report of $(grep -c $'\f' <<<"$text") pages"

(cd "$folder" && env -u QT_QPA_PLATFORM "$emulator" ./host.exe r10ph.dll "$(windows_path "$work/plant.conn")" 1)

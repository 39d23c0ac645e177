#!/usr/bin/env bash
# The same request printed by the Linux r10 and by r10.exe under wine: the two PDFs hold the same
# text, page by page and line by line (pdftotext -layout), apart from the footers' emission stamp.
# usage: compare-report.sh LINUX_R10 EMULATOR WINDOWS_R10 WORK_DIR
set -euo pipefail
linux=$1 emulator=$2 windows=$3 work=$4
rm -rf "$work"
mkdir -p "$work"
export R10_ROLE_PASSWORD=role-demo
"$linux" demo-db "$work/plant.db" --user QUALIDADE --password senha-demo --date 15/03/2024 \
    --head 120 --force >/dev/null
request=(report --connection-file "$work/plant.conn" --date 15/03/2024)
"$linux" "${request[@]}" --output "$work/linux.pdf" >/dev/null
# r10.exe is given its output as a Windows user types it: drive letter and backslashes.
windows_output="Z:$(cd "$work" && pwd)/windows.pdf"
"$emulator" "$windows" "${request[@]}" --output "${windows_output//\//\\}" >/dev/null
"$(dirname "$0")/../support/same-report-text.sh" "$work/linux.pdf" "$work/windows.pdf"

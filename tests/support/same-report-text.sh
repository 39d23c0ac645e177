#!/usr/bin/env bash
# Two printings of one request hold the same text, page by page and line by line
# (pdftotext -layout). Only the emission stamp of the page footers, which says when each copy
# was printed, is masked; every other date and time must match.
# usage: same-report-text.sh LEFT.pdf RIGHT.pdf
set -euo pipefail
left=$1
right=$2
for side in "$left" "$right"; do
    pdftotext -layout "$side" - |
        sed -E 's#(Emissão: )[0-9]{2}/[0-9]{2}/[0-9]{4}( [0-9]{2}:[0-9]{2}(:[0-9]{2})?)?#\1(masked)#g' \
            >"$side.txt"
done
if [ ! -s "$left.txt" ]; then
    echo "same-report-text: $left has no text" >&2
    exit 1
fi
diff -u "$left.txt" "$right.txt"
echo "same report text: $(grep -c $'\f' "$left.txt") pages, $(grep -c . "$left.txt") lines"

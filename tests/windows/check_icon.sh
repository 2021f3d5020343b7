#!/bin/sh
# Pixsling.exe carries one icon group, 101, of three images: 16, 32 and 48
# pixels, and a version block: file and product version 1.05, its name and
# description.
set -eu
exe=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
groups=$(wrestool -l --type=14 "$exe")
echo "$groups"
[ "$(echo "$groups" | grep -c 'type=group_icon')" -eq 1 ] || { echo "want one icon group"; exit 1; }
echo "$groups" | grep -q -- '--name=101 ' || { echo "icon group is not 101"; exit 1; }
wrestool -x --type=14 --name=101 "$exe" -o "$work/group.ico"
sizes=$(icotool -l "$work/group.ico" | sed -n 's/.*--width=\([0-9]*\) --height=\([0-9]*\).*/\1x\2/p' | sort -n | tr '\n' ' ')
echo "images: $sizes"
[ "$sizes" = "16x16 32x32 48x48 " ] || { echo "want images of 16, 32 and 48 pixels"; exit 1; }
echo "icon group 101 with 16, 32 and 48 pixel images"

# ---- The version block (resource type 16) --------------------------------
wrestool -x --raw --type=16 "$exe" -o "$work/version.res"
[ -s "$work/version.res" ] || { echo "no version resource"; exit 1; }
# The fixed part: signature FEEF04BD, structure version 1.0, then file and
# product version 1.5.0.0 (1.05), each as two little-endian 32-bit words.
fixed=$(od -An -v -tx1 "$work/version.res" | tr -d ' \n')
echo "$fixed" | grep -q "bd04effe00000100050001000000000005000100" ||
  { echo "fixed file info is not version 1.5.0.0"; exit 1; }
# The strings: key and value in UTF-16, each ended and padded by zeros; the
# three size and type words before a key read as a few odd characters.
strings=$(iconv -f UTF-16LE -t UTF-8 "$work/version.res" 2>/dev/null | tr -s '\000' '\n')
for entry in "FileVersion 1.05" "ProductVersion 1.05" "ProductName Pixsling" \
             "FileDescription Pixsling - inline HTML images" "OriginalFilename Pixsling.exe"; do
  key=${entry%% *}
  value=${entry#* }
  echo "$strings" | grep -A1 -- "$key\$" | tail -n 1 | grep -qx -- "$value" ||
    { echo "version string $key is not \"$value\""; exit 1; }
done
echo "version block: 1.05, Pixsling, its description"

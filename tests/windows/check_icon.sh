#!/bin/sh
# Pixsling.exe carries one icon group, 101, of three images: 16, 32 and 48 pixels.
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

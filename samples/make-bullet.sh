#!/bin/sh
# Draws samples/bullet.jpg: a 10x10 blue JPEG of exactly 412 bytes, padded to
# that size with a JPEG comment. Needs ImageMagick's convert.
set -eu
cd "$(dirname "$0")"
target=412
draw() {
    convert -size 10x10 xc:blue -strip -quality 85 -sampling-factor 4:2:0 "$@" bullet.jpg
}
draw
# A comment segment adds its text and four bytes (marker and length).
room=$((target - $(stat -c %s bullet.jpg) - 4))
note="Pixsling sample: a 10x10 pixel blue bullet, the image shown encoded in the help screen."
while [ ${#note} -lt "$room" ]; do note="$note."; done
draw -set comment "$(printf '%.*s' "$room" "$note")"
size=$(stat -c %s bullet.jpg)
[ "$size" -eq "$target" ] || { echo "bullet.jpg is $size bytes, not $target" >&2; exit 1; }
echo "bullet.jpg: $size bytes"

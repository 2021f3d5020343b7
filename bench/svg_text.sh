#!/bin/sh
# The SVGs of Debian's adwaita-icon-theme as data: URIs: "/TEXT" against
# Base64, total bytes over the set and the files on which the text would be
# longer (the tool then writes the Base64, so none may come out longer).
# Then what "/SIZE" costs: the page of a PNG-headed file of 4 KiB and of
# 64 MiB with and without it, timed by hyperfine (if installed; -i, since
# a written page is exit code 1).
# Usage: bench/svg_text.sh [PIXSLING]   (default build/pixsling)
set -eu
tool=${1:-build/pixsling}
# The URI in a quoted place (the img element's src) and the URI alone,
# which may stand unquoted and so encodes spaces, parentheses and quotes too.
quoted_uri() { svg=$1; shift; "$tool" "$svg" /IMG /W:0 "$@" /FORCE /Q | sed 's/.*src="//; s/"\/>$//' | wc -c; }
base64=0 text=0 bare=0 files=0 longer=0 as_base64=0
for svg in $(find /usr/share/icons/Adwaita -name '*.svg' -type f | sort); do
  b=$(quoted_uri "$svg")
  t=$(quoted_uri "$svg" /TEXT)
  u=$("$tool" "$svg" /URI /TEXT /FORCE /Q | wc -c)
  base64=$((base64 + b - 1)) text=$((text + t - 1)) bare=$((bare + u - 1)) files=$((files + 1))
  [ "$t" -gt "$b" ] && longer=$((longer + 1))
  [ "$u" -eq "$b" ] && as_base64=$((as_base64 + 1))
done
echo "Adwaita SVGs: $files files; Base64 URIs $base64 bytes, /TEXT URIs $text bytes," \
  "ratio $(echo "scale=3; $text / $base64" | bc); longer as /TEXT: $longer"
echo "/URI /TEXT (unquoted-safe): $bare bytes, ratio $(echo "scale=3; $bare / $base64" | bc);" \
  "written as Base64: $as_base64"

if command -v hyperfine > /dev/null; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  for size in 4096 67108864; do
    { printf '\211PNG\r\n\032\n\0\0\0\rIHDR\0\0\1\0\0\0\1\0'; head -c $((size - 24)) /dev/urandom; } > "$work/f.png"
    hyperfine -N -i --warmup 3 --output=pipe "$tool $work/f.png /q" "$tool $work/f.png /q /size" \
      2>&1 | grep -vE "^ *$|Warning|Range|ignore"
  done
fi

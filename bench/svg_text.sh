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
base64=0 text=0 files=0 longer=0
for svg in $(find /usr/share/icons/Adwaita -name '*.svg' -type f | sort); do
  b=$("$tool" "$svg" /URI /FORCE /Q | wc -c)
  t=$("$tool" "$svg" /URI /TEXT /FORCE /Q | wc -c)
  base64=$((base64 + b - 1)) text=$((text + t - 1)) files=$((files + 1))
  [ "$t" -gt "$b" ] && longer=$((longer + 1))
done
echo "Adwaita SVGs: $files files; Base64 URIs $base64 bytes, /TEXT URIs $text bytes," \
  "ratio $(echo "scale=3; $text / $base64" | bc); longer as /TEXT: $longer"

if command -v hyperfine > /dev/null; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  for size in 4096 67108864; do
    { printf '\211PNG\r\n\032\n\0\0\0\rIHDR\0\0\1\0\0\0\1\0'; head -c $((size - 24)) /dev/urandom; } > "$work/f.png"
    hyperfine -N -i --warmup 3 --output=pipe "$tool $work/f.png /q" "$tool $work/f.png /q /size" \
      2>&1 | grep -vE "^ *$|Warning|Range|ignore"
  done
fi

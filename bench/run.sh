#!/usr/bin/env bash
# Times pixsling against the usual tools on random files of 4 KiB, 1 MiB and
# 64 MiB, and measures the peak memory of each (pixsling exits with 1 after
# every conversion, so failures are not looked at: check out.htm by hand). Needs hyperfine, GNU time,
# openssl and a built ./build/pixsling (Debian: apt-get install hyperfine time openssl).
set -euo pipefail
cd "$(dirname "$0")/.."
tool="$PWD/build/pixsling"
[ -x "$tool" ] || { echo "build the tool first: cmake -S . -B build && cmake --build build" >&2; exit 1; }
for needed in hyperfine /usr/bin/time openssl base64; do
  command -v "$needed" >/dev/null || { echo "missing: $needed" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

median() {  # the median of the command at row $2 of hyperfine's CSV $1, in ms
  awk -F, -v row="$2" 'NR == row + 1 { printf "%.2f", $4 * 1000 }' "$1"
}
peak() {  # peak resident memory of a command, in KiB
  /usr/bin/time -v sh -c "$1" 2>&1 >/dev/null | awk -F: '/Maximum resident/ { gsub(/ /, "", $2); print $2 }'
}

printf '%-7s %10s %10s %10s %10s %9s %9s   %s\n' size pixsling base64 openssl cat \
  pix/b64 pix/cat "peak KiB (pixsling base64 openssl cat)"
for size in 4K 1M 64M; do
  head -c "$size" /dev/urandom > "in.$size.png"
  hyperfine --style none --ignore-failure --warmup 2 --min-runs 10 --prepare sync --export-csv "times.$size.csv" \
    -n pixsling "$tool in.$size.png out.htm /y /q" \
    -n base64 "base64 -w 72 in.$size.png > out.b64" \
    -n openssl "openssl base64 -in in.$size.png -out out.ssl" \
    -n cat "cat in.$size.png > out.cat" >/dev/null
  p=$(median "times.$size.csv" 1); b=$(median "times.$size.csv" 2)
  o=$(median "times.$size.csv" 3); c=$(median "times.$size.csv" 4)
  printf '%-7s %8sms %8sms %8sms %8sms %9.2f %9.2f   %s %s %s %s\n' "$size" "$p" "$b" "$o" "$c" \
    "$(echo "$p / $b" | bc -l)" "$(echo "$p / $c" | bc -l)" \
    "$(peak "$tool in.$size.png out.htm /y /q")" "$(peak "base64 -w 72 in.$size.png > out.b64")" \
    "$(peak "openssl base64 -in in.$size.png -out out.ssl")" "$(peak "cat in.$size.png > out.cat")"
done

#!/bin/sh
# Makes the zip from the Windows build tree and checks that it holds
# Pixsling.exe and a README with CR LF line ends.
# Usage: windows_zip.sh CPackConfig.cmake
set -eu
config=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cpack --config "$config" -G ZIP -B "$work/out" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
zip=$(ls "$work"/out/*.zip)
echo "package: $(basename "$zip")"
mkdir "$work/unpacked"
(cd "$work/unpacked" && cmake -E tar xf "$zip")
found=$(cd "$work/unpacked" && find . -type f | sort | tr '\n' ' ')
want="./Pixsling-1.05-win64/Pixsling.exe ./Pixsling-1.05-win64/README.txt "
[ "$found" = "$want" ] || fail "zip holds: $found; want: $want"
readme=$work/unpacked/Pixsling-1.05-win64/README.txt
lines=$(wc -l <"$readme")
crlf=$(grep -c "$(printf '\r')\$" "$readme" || true)
[ "$lines" -gt 0 ] && [ "$crlf" -eq "$lines" ] || fail "$crlf of $lines README lines end in CR LF"
head -n 1 "$readme" | grep -q '^# Pixsling' || fail "README does not start with its title"
echo "zip: Pixsling.exe and a README of $lines CR LF lines"

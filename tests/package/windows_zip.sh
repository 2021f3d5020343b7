#!/bin/sh
# Makes the zip from the Windows build tree and checks that it holds
# Pixsling.exe, a README, the licence and the PowerShell completer, all three
# with CR LF line ends; then checks the winget and Scoop manifests written
# beside it against their published schemas and the zip itself.
# Usage: windows_zip.sh CPackConfig.cmake SOURCE_DIR
set -eu
export LC_ALL=C
config=$1
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cpack --config "$config" -G ZIP -B "$work/out" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
zip=$(ls "$work"/out/*.zip)
echo "package: $(basename "$zip")"
mkdir "$work/unpacked"
(cd "$work/unpacked" && cmake -E tar xf "$zip")
found=$(cd "$work/unpacked" && find . -type f | sort | tr '\n' ' ')
want="./Pixsling-1.05-win64/LICENSE.txt ./Pixsling-1.05-win64/Pixsling.exe ./Pixsling-1.05-win64/README.txt"
want="$want ./Pixsling-1.05-win64/pixsling_completion.ps1 "
[ "$found" = "$want" ] || fail "zip holds: $found; want: $want"
# check_text NAME FIRST_LINE: every line of NAME ends in CR LF, and it starts
# with FIRST_LINE (a pattern).
check_text() {
  text=$work/unpacked/Pixsling-1.05-win64/$1
  lines=$(wc -l <"$text")
  crlf=$(grep -c "$(printf '\r')\$" "$text" || true)
  [ "$lines" -gt 0 ] && [ "$crlf" -eq "$lines" ] || fail "$crlf of $lines $1 lines end in CR LF"
  head -n 1 "$text" | grep -q "$2" || fail "$1 does not start with $2"
}
check_text README.txt '^# Pixsling'
check_text LICENSE.txt '^MIT License'
check_text pixsling_completion.ps1 '^# Tab completion for Pixsling.exe in PowerShell'
grep -q 'Copyright (c) 2026 The Pixsling developers' "$work/unpacked/Pixsling-1.05-win64/LICENSE.txt" ||
  fail "LICENSE.txt names no copyright holder"
echo "zip: Pixsling.exe, a README, the licence and the completer, with CR LF line ends"

/usr/bin/python3 "$source_dir/tests/package/check_manifests.py" "$zip" "$work/out/manifests" \
  "$source_dir/tests/package/schemas" 1.05 || fail "manifests"

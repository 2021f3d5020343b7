#!/bin/bash
# Runs two builds of the POSIX program over the same inputs and switches and
# says where their standard output, standard error, exit code or output file
# differ: a change meant to leave every page as it was is checked with it.
# Usage: scripts/compare-outputs.sh OLD_PROGRAM NEW_PROGRAM
set -u
old=$(realpath "$1") new=$(realpath "$2")
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 2

# Inputs: the sample, every browser fixture, SVGs that take each way of
# /TEXT, names a page escapes, a misnamed and a nameless image.
cp "$root/samples/bullet.jpg" "$root"/tests/browser/fixtures/red-blue.* .
svg="<svg xmlns='http://www.w3.org/2000/svg' width='8' height='6'><rect width='8' height='6' fill='red'/></svg>"
printf '%s' "$svg" > plain.svg
printf '%s' "${svg/rect/rect id=\"a (b)\"}" > spaced.svg
printf '<svg width="4" height="4"><path d="M0 0"/></svg>' > bare.svg
head -c 3000 /dev/urandom | base64 -w0 | sed 's/.*/<svg xmlns="http:\/\/www.w3.org\/2000\/svg"><text>&<\/text><\/svg>/' > dense.svg
cp bullet.jpg 'my <photo> & "co".jpg'
cp bullet.jpg misnamed.png
cp plain.svg drawing.png
cp bullet.jpg nameless
printf 'not an image at all' > notes.pcx

switches=("" "/IMG" "/URI" "/MD" "/CSS" "/CSS:my class" "/SIZE" "/IMG /SIZE" "/CSS /SIZE"
          "/ALT:a <b> & c" "/ALT:" "/MD /ALT:x]y" "/TEXT" "/URI /TEXT" "/IMG /TEXT" "/MD /TEXT"
          "/CSS /TEXT" "/W:0" "/W:1" "/W:7" "/URI /W:16" "/MD /W:16" "/FORCE" "/MAX:100"
          "/MAX:1M" "/URI /FORCE /TEXT")
differences=0 runs=0

# One run of one program: its output, error, status and file into $1.
run() {
    local program=$1 place=$2 input=$3 how=$4; shift 4
    mkdir -p "$place"
    local outfile=()
    [ "$how" = file ] && outfile=("$place/page.htm")
    case $how in
        pipe) cat -- "$input" | "$program" - "${outfile[@]}" "$@" ;;
        *) "$program" "$input" "${outfile[@]}" "$@" ;;
    esac > "$place/out" 2> "$place/err" < /dev/null
    echo $? > "$place/status"
}

for input in *; do
    [ -f "$input" ] || continue
    for switch in "${switches[@]}"; do
        read -r -a words <<< "$switch"
        [ "$switch" = "/CSS:my class" ] && words=("/CSS:my class")
        [ "$switch" = "/ALT:a <b> & c" ] && words=("/ALT:a <b> & c")
        for how in name pipe file; do
            rm -rf a b
            run "$old" a "$input" "$how" /Q "${words[@]}"
            run "$new" b "$input" "$how" /Q "${words[@]}"
            runs=$((runs + 1))
            if ! diff -r a b > /dev/null; then
                differences=$((differences + 1))
                echo "DIFFERS: \"$input\" $how $switch"
                diff -r a b | head -5
            fi
        done
    done
done
# With messages (no /Q), standard output carries them beside the page.
for input in bullet.jpg misnamed.png nameless notes.pcx missing.jpg; do
    rm -rf a b
    run "$old" a "$input" name
    run "$new" b "$input" name
    runs=$((runs + 1))
    diff -r a b > /dev/null || { differences=$((differences + 1)); echo "DIFFERS: \"$input\" with messages"; }
done
echo "$runs runs, $differences differ"
[ "$differences" -eq 0 ]

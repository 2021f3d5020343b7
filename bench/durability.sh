#!/usr/bin/env bash
# What a replaced file's durability costs: a page that replaces an existing
# file is synced before the rename and its folder after; a new file is not.
# Times, in one hyperfine run per size and under the same `sh -c` each:
# the page to a new file, the page over an existing file, and `cat` to a
# file for scale. Prints bench/durability.md. Needs hyperfine and a built
# ./build/pixsling. Run it on the file system whose cost you want to know:
# PIXSLING_BENCH_DIR names the folder (a temporary folder by default).
set -euo pipefail
cd "$(dirname "$0")/.."
tool="$PWD/build/pixsling"
out="$PWD/bench/durability.md"
[ -x "$tool" ] || { echo "build the tool first: cmake -S . -B build && cmake --build build" >&2; exit 1; }
command -v hyperfine >/dev/null || { echo "missing: hyperfine" >&2; exit 1; }

work=$(mktemp -d "${PIXSLING_BENCH_DIR:-${TMPDIR:-/tmp}}/pixsling-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

median() {  # the median of the command at row $2 of hyperfine's CSV $1, in ms
  awk -F, -v row="$2" 'NR == row + 1 { printf "%.3f", $4 * 1000 }' "$1"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

{
  echo "| size | new file | replacing (synced) | cat > file | replacing/new |"
  echo "|---|---|---|---|---|"
} > "$out"
for size in 4K 1M 64M; do
  head -c "$size" /dev/urandom > "in.$size.png"
  "$tool" "in.$size.png" old.htm /y /q || true
  hyperfine --shell=sh --ignore-failure --warmup 2 --runs 20 --style none \
    --export-csv "$size.csv" \
    -n new "rm -f new.htm; $tool in.$size.png new.htm /q" \
    -n replacing "$tool in.$size.png old.htm /y /q" \
    -n cat "cat in.$size.png > out.cat" >/dev/null
  new=$(median "$size.csv" 1); replacing=$(median "$size.csv" 2); cat=$(median "$size.csv" 3)
  echo "| $size | $new ms | $replacing ms | $cat ms | $(ratio "$replacing" "$new") |" >> "$out"
  rm -f "in.$size.png" new.htm old.htm out.cat
done
cat "$out"

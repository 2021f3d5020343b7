#!/usr/bin/env bash
# Times pixsling against the usual tools on random files of 4 KiB, 1 MiB,
# 64 MiB and 512 MiB, in one hyperfine run per size, and measures the peak
# memory of each; prints a table (bench/results.md) and draws a chart
# (bench/times.svg) with gnuplot. The floor is an empty C program linked
# statically, in the same run: no program starts faster. Needs hyperfine,
# GNU time, gnuplot, a C compiler and a built ./build/pixsling (Debian:
# apt-get install hyperfine time gnuplot-nox).
#
# Fair comparisons: to a pipe, every command runs without a shell
# (hyperfine -N, its output read through a pipe); to a file, every command
# runs under the same `sh -c`; from a pipe (`cat FILE | pixsling - /q`),
# every command runs under the same `sh -c` with its output read through a
# pipe, the named file (`pixsling FILE /q`) and `cat FILE | base64 -w 72`
# in the same run, and `cat FILE | cat` against `cat FILE` for what the
# feeding `cat` costs by itself.
set -euo pipefail
cd "$(dirname "$0")/.."
tool="$PWD/build/pixsling"
out_dir="$PWD/bench"
[ -x "$tool" ] || { echo "build the tool first: cmake -S . -B build && cmake --build build" >&2; exit 1; }
for needed in hyperfine /usr/bin/time gnuplot base64 cc; do
  command -v "$needed" >/dev/null || { echo "missing: $needed" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
echo 'int main(void) { return 0; }' > empty.c
cc -O2 -static -o empty empty.c

median() {  # the median of the command at row $2 of hyperfine's CSV $1, in ms
  awk -F, -v row="$2" 'NR == row + 1 { printf "%.3f", $4 * 1000 }' "$1"
}
peak() {  # peak resident memory of a command run without a shell, in MiB
  /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1 | awk '{ printf "%.1f", $1 / 1024 }'
}
peak_from_pipe() {  # peak resident memory of pixsling reading file $1 from a pipe, in MiB
  cat "$1" | /usr/bin/time -f %M "$tool" - /q 2>&1 >/dev/null | tail -n 1 |
    awk '{ printf "%.1f", $1 / 1024 }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

table="$out_dir/results.md"
{
  echo "| size | pixsling pipe | base64 pipe | cat pipe | empty static | pix/base64 | pix/cat | pix/empty | pixsling file | cat file | pix/cat file | peak MiB: pixsling pipe, file; base64 |"
  echo "|---|---|---|---|---|---|---|---|---|---|---|---|"
} > "$table"
stdin_table="$work/stdin.md"
{
  echo
  echo "From a pipe, every command under the same \`sh -c\`, its output read through a pipe:"
  echo
  echo "| size | cat FILE \| pixsling - /q | pixsling FILE /q | pix pipe/file | cat FILE \| base64 -w 72 | pix pipe/base64 pipe | cat FILE \| cat | cat FILE | cat pipe/file | peak MiB: pixsling from a pipe |"
  echo "|---|---|---|---|---|---|---|---|---|---|"
} > "$stdin_table"
: > times.dat
for size in 4K 1M 64M 512M; do
  # Random bytes behind a PNG signature: from a pipe, with no name to give
  # the type, the bytes must pass the type check as the named file does.
  printf '\211PNG\r\n\032\n' > "in.$size.png"
  head -c "$size" /dev/urandom >> "in.$size.png"
  truncate -s "$size" "in.$size.png"
  # A page is exit code 1; a refused run would be timed as a fast one.
  status=0
  cat "in.$size.png" | "$tool" - /q >/dev/null || status=$?
  [ "$status" -eq 1 ] || { echo "cat in.$size.png | pixsling - /q: exit code $status" >&2; exit 1; }
  runs=$([ "$size" = 512M ] && echo 5 || echo 20)
  hyperfine -N --output=pipe --ignore-failure --warmup 2 --runs "$runs" --style none \
    --export-csv "pipe.$size.csv" \
    -n pixsling "$tool in.$size.png /q" \
    -n base64 "base64 -w 72 in.$size.png" \
    -n cat "cat in.$size.png" \
    -n empty "./empty" >/dev/null
  hyperfine --shell=sh --ignore-failure --warmup 2 --runs "$runs" --style none \
    --export-csv "file.$size.csv" \
    -n pixsling "$tool in.$size.png out.htm /y /q" \
    -n cat "cat in.$size.png > out.cat" >/dev/null
  hyperfine --shell=sh --output=pipe --ignore-failure --warmup 2 --runs "$runs" --style none \
    --export-csv "stdin.$size.csv" \
    -n pixsling-stdin "cat in.$size.png | $tool - /q" \
    -n pixsling-file "$tool in.$size.png /q" \
    -n base64-stdin "cat in.$size.png | base64 -w 72" \
    -n cat-stdin "cat in.$size.png | cat" \
    -n cat-file "cat in.$size.png" >/dev/null
  p=$(median "pipe.$size.csv" 1); b=$(median "pipe.$size.csv" 2); c=$(median "pipe.$size.csv" 3)
  e=$(median "pipe.$size.csv" 4)
  pf=$(median "file.$size.csv" 1); cf=$(median "file.$size.csv" 2)
  echo "| $size | $p ms | $b ms | $c ms | $e ms | $(ratio "$p" "$b") | $(ratio "$p" "$c") | $(ratio "$p" "$e") | $pf ms | $cf ms | $(ratio "$pf" "$cf") | $(peak "$tool" "in.$size.png" /q), $(peak "$tool" "in.$size.png" out.htm /y /q); $(peak base64 -w 72 "in.$size.png") |" >> "$table"
  si=$(median "stdin.$size.csv" 1); sf=$(median "stdin.$size.csv" 2); sb=$(median "stdin.$size.csv" 3)
  sc=$(median "stdin.$size.csv" 4); cc=$(median "stdin.$size.csv" 5)
  echo "| $size | $si ms | $sf ms | $(ratio "$si" "$sf") | $sb ms | $(ratio "$si" "$sb") | $sc ms | $cc ms | $(ratio "$sc" "$cc") | $(peak_from_pipe "in.$size.png") |" >> "$stdin_table"
  bytes=$(stat -c %s "in.$size.png")
  echo "$bytes $p $b $c $pf $cf $e $si" >> times.dat
  rm -f "in.$size.png" out.htm out.cat
done
cat "$stdin_table" >> "$table"
cat "$table"

gnuplot <<GNUPLOT
set terminal svg size 720,480 font "sans,12"
set output "$out_dir/times.svg"
set title "Time against input size (median of one run; log scales)"
set logscale xy
set xlabel "input size (bytes)"
set ylabel "time (ms)"
set key top left
set grid
plot "times.dat" using 1:2 with linespoints title "pixsling to a pipe", \
     "" using 1:3 with linespoints title "base64 -w 72 to a pipe", \
     "" using 1:4 with linespoints title "cat to a pipe", \
     "" using 1:5 with linespoints title "pixsling to a file (sh -c)", \
     "" using 1:6 with linespoints title "cat > file (sh -c)", \
     "" using 1:7 with linespoints title "empty static C program (the floor)", \
     "" using 1:8 with linespoints title "cat FILE | pixsling - (sh -c)"
GNUPLOT
echo "chart: $out_dir/times.svg"

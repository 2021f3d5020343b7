#!/usr/bin/env bash
# Times pixsling against the usual tools and against the floor, on random
# files of 4 KiB, 1 MiB and 64 MiB (PIXSLING_BENCH_SIZES to change them),
# PIXSLING_BENCH_RUNS runs a command (100 by default), and measures the peak
# memory of each; writes every time and every ratio to bench/results.md and
# draws the ratios against size (bench/ratios.svg) with gnuplot. Needs
# hyperfine, GNU time, gnuplot, a C compiler and a built ./build/pixsling
# (PIXSLING_BENCH_TOOL names another program, an older build say; Debian:
# apt-get install hyperfine time gnuplot-nox). Run it on a quiet machine:
# start-up is a fraction of a millisecond, and any other work moves it.
#
# The ratios, each from commands timed in the same hyperfine run:
# - start-up: pixsling on 4 KiB against an empty C program linked statically
#   (`int main(void) { return 0; }`), which nothing starts and ends faster
#   than; the two timed in alternation by bench/interleaved.c, which
#   hyperfine cannot do, in three runs, since a fraction of a millisecond
#   drifts with the machine;
# - streaming: pixsling to a pipe against `cat` and `base64 -w 72` to a pipe,
#   every command without a shell (hyperfine -N, its output read through a
#   pipe; against cat, the goal's ratio, in alternation as for start-up);
#   the page is 1.37 times the input, so 1.37x cat is about the floor for a
#   writer that copies each byte as cat does;
# - durability: pixsling replacing an existing page (synced before it takes
#   the old one's place) against the same page written to a new file, both
#   under the same `sh -c`, with `cat FILE > out` for scale;
# - from a pipe: `cat FILE | pixsling - /q` against `pixsling FILE /q` and
#   `cat FILE | base64 -w 72`, and `cat FILE | cat` against `cat FILE` for
#   what the feeding `cat` costs by itself, every command under `sh -c`.
# The files begin with a PNG signature, so that from a pipe, with no name to
# tell the type, they pass the type check as the named file does; a run that
# is refused stops the script instead of being timed.
set -euo pipefail
cd "$(dirname "$0")/.."
tool=$(realpath "${PIXSLING_BENCH_TOOL:-build/pixsling}")
out_dir="$PWD/bench"
sizes=${PIXSLING_BENCH_SIZES:-4K 1M 64M}
runs=${PIXSLING_BENCH_RUNS:-100}
startup_pairs=$((runs * 10))
[ -x "$tool" ] || { echo "build the tool first: cmake -S . -B build && cmake --build build" >&2; exit 1; }
for needed in hyperfine /usr/bin/time gnuplot base64 cc; do
  command -v "$needed" >/dev/null || { echo "missing: $needed" >&2; exit 1; }
done

# On the disk the results go to, where the durable replacement is measured.
work=$(mktemp -d "$out_dir/.bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
echo 'int main(void) { return 0; }' > empty.c
cc -O2 -static -o empty empty.c
cc -O2 -o interleaved "$out_dir/interleaved.c"

median() {  # the median of the command at row $2 of hyperfine's CSV $1, in ms
  awk -F, -v row="$2" 'NR == row + 1 { printf "%.3f", $4 * 1000 }' "$1"
}
peak() {  # peak resident memory of a command run without a shell, in MiB
  /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1 | awk '{ printf "%.1f", $1 / 1024 }'
}
peak_through_pipes() {  # peak resident memory of pixsling reading file $1 from a pipe, to a pipe
  cat "$1" | /usr/bin/time -f %M "$tool" - /q 2>&1 >/dev/null | tail -n 1 |
    awk '{ printf "%.1f", $1 / 1024 }'
}
# hyperfine takes the shell's own start-up off each time under `sh -c`, which
# can leave a tiny command at 0: no ratio then.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a > 0 && b > 0) printf "%.2f", a / b; else printf "?" }'; }
timed() {  # hyperfine's common options and a CSV named $1, then its own
  local csv=$1
  shift
  hyperfine --ignore-failure --warmup 3 --runs "$runs" --style none --export-csv "$csv" "$@" >/dev/null
}

table="$out_dir/results.md"
ratios="$work/ratios.md"
pipe_table="$work/pipe.md"
file_table="$work/file.md"
stdin_table="$work/stdin.md"
{
  echo "| size | pix/empty (start-up) | pix/cat, pipe | pix/base64, pipe | replacing/new file | pix from a pipe/named file |"
  echo "|---|---|---|---|---|---|"
} > "$ratios"
{
  echo "| size | pixsling | base64 -w 72 | cat | empty static | peak MiB: pixsling, its pipe input; base64 |"
  echo "|---|---|---|---|---|---|"
} > "$pipe_table"
{
  echo "| size | pixsling, new file | pixsling, replacing | cat > file | peak MiB: new, replacing |"
  echo "|---|---|---|---|---|"
} > "$file_table"
{
  echo "| size | cat FILE \| pixsling - /q | pixsling FILE /q | cat FILE \| base64 -w 72 | cat FILE \| cat | cat FILE | cat pipe/file |"
  echo "|---|---|---|---|---|---|---|"
} > "$stdin_table"
: > ratios.dat
for size in $sizes; do
  # Random bytes behind a PNG signature: from a pipe, with no name to give
  # the type, the bytes must pass the type check as the named file does.
  printf '\211PNG\r\n\032\n' > "in.$size.png"
  head -c "$size" /dev/urandom >> "in.$size.png"
  truncate -s "$size" "in.$size.png"
  # A page is exit code 1; a refused run would be timed as a fast one.
  status=0
  cat "in.$size.png" | "$tool" - /q >/dev/null || status=$?
  [ "$status" -eq 1 ] || { echo "cat in.$size.png | pixsling - /q: exit code $status" >&2; exit 1; }
  "$tool" "in.$size.png" old.htm /y /q || true

  timed "pipe.$size.csv" -N --output=pipe \
    -n pixsling "$tool in.$size.png /q" \
    -n base64 "base64 -w 72 in.$size.png" \
    -n cat "cat in.$size.png" \
    -n empty "./empty"
  # Start-up is a fraction of a millisecond, which drifts with the machine
  # from second to second: the two are timed in alternation (interleaved.c),
  # so that both meet the same drift, in three runs of ten times as many
  # pairs, which take a second each.
  startup=""
  startup_median="?"
  if [ "$(stat -c %s "in.$size.png")" -le 65536 ]; then
    for repeat in 1 2 3; do
      read -r empty_ms pixsling_ms < <(./interleaved "$startup_pairs" ./empty -- "$tool" "in.$size.png" /q)
      startup="$startup${startup:+, }$(ratio "$pixsling_ms" "$empty_ms")"
    done
    # The median of the three for the chart; past 64 KiB no start-up figure.
    startup_median=$(echo "$startup" | tr ',' '\n' | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
  else
    startup="—"
  fi
  csv="pipe.$size.csv"
  p=$(median "$csv" 1); b=$(median "$csv" 2); c=$(median "$csv" 3); e=$(median "$csv" 4)
  # The streaming goal's ratio in alternation too.
  read -r cat_ms streamed_ms < <(./interleaved "$runs" "$(command -v cat)" "in.$size.png" -- "$tool" "in.$size.png" /q)
  timed "file.$size.csv" --shell=sh \
    -n new "rm -f new.htm; $tool in.$size.png new.htm /q" \
    -n replacing "$tool in.$size.png old.htm /y /q" \
    -n cat "cat in.$size.png > out.cat"
  fn=$(median "file.$size.csv" 1); fr=$(median "file.$size.csv" 2); fc=$(median "file.$size.csv" 3)
  timed "stdin.$size.csv" --shell=sh --output=pipe \
    -n pixsling-stdin "cat in.$size.png | $tool - /q" \
    -n pixsling-file "$tool in.$size.png /q" \
    -n base64-stdin "cat in.$size.png | base64 -w 72" \
    -n cat-stdin "cat in.$size.png | cat" \
    -n cat-file "cat in.$size.png"
  si=$(median "stdin.$size.csv" 1); sf=$(median "stdin.$size.csv" 2); sb=$(median "stdin.$size.csv" 3)
  sc=$(median "stdin.$size.csv" 4); cc=$(median "stdin.$size.csv" 5)

  echo "| $size | $startup | $(ratio "$streamed_ms" "$cat_ms") | $(ratio "$p" "$b") | $(ratio "$fr" "$fn") | $(ratio "$si" "$sf") |" >> "$ratios"
  echo "| $size | $p ms | $b ms | $c ms | $e ms | $(peak "$tool" "in.$size.png" /q), $(peak_through_pipes "in.$size.png"); $(peak base64 -w 72 "in.$size.png") |" >> "$pipe_table"
  rm -f new.htm
  echo "| $size | $fn ms | $fr ms | $fc ms | $(peak "$tool" "in.$size.png" new.htm /q), $(peak "$tool" "in.$size.png" old.htm /y /q) |" >> "$file_table"
  echo "| $size | $si ms | $sf ms | $sb ms | $sc ms | $cc ms | $(ratio "$sc" "$cc") |" >> "$stdin_table"
  echo "$(stat -c %s "in.$size.png") $startup_median $(ratio "$streamed_ms" "$cat_ms") $(ratio "$p" "$b") $(ratio "$fr" "$fn") $(ratio "$si" "$sf")" >> ratios.dat
  rm -f "in.$size.png" new.htm old.htm out.cat
done
{
  echo "Ratios (medians of $runs runs, each pair from one hyperfine run; pix/cat from $runs pairs timed in alternation, start-up from $startup_pairs, three times):"
  echo
  cat "$ratios"
  echo
  echo "To a pipe, without a shell:"
  echo
  cat "$pipe_table"
  echo
  echo "To a file, under the same \`sh -c\`:"
  echo
  cat "$file_table"
  echo
  echo "From a pipe, under the same \`sh -c\`, output read through a pipe:"
  echo
  cat "$stdin_table"
} > "$table"
cat "$table"

gnuplot <<GNUPLOT
set terminal svg size 720,480 font "sans,12"
set output "$out_dir/ratios.svg"
set title "Ratios against input size (medians of $runs runs)"
set logscale x
set datafile missing "?"
set xtics ("4 KiB" 4096, "64 KiB" 65536, "1 MiB" 1048576, "16 MiB" 16777216, "64 MiB" 67108864, "512 MiB" 536870912)
set xlabel "input size"
set ylabel "time ratio (dashed: the goals)"
set key top left
set grid
# The goals: start-up within 1.15x the empty program, streaming within 1.4x
# cat, a durable replacement within 2x a new file.
plot "ratios.dat" using 1:3 with linespoints pt 7 title "pixsling / cat, to a pipe", \
     "" using 1:4 with linespoints pt 7 title "pixsling / base64 -w 72, to a pipe", \
     "" using 1:5 with linespoints pt 7 title "replacing a file / a new file", \
     "" using 1:6 with linespoints pt 7 title "from a pipe / the named file", \
     "" using 1:2 with linespoints pt 9 ps 1.5 title "pixsling / empty static program (start-up)", \
     1.15 with lines dt 2 lc rgb "gray40" notitle, \
     1.4 with lines dt 2 lc rgb "gray40" notitle, \
     2 with lines dt 2 lc rgb "gray40" notitle
GNUPLOT
echo "chart: $out_dir/ratios.svg"

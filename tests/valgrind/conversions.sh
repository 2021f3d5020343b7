#!/bin/sh
# The program's runs under valgrind's memcheck: each must end with the exit
# code it is expected to, with no error and no leak (definite, indirect or
# possible). A crash, a program that cannot be started and any other exit
# code fail the test. Blocks still reachable at exit are no leak: the
# statically linked C++ runtime keeps its exception pool to the end.
set -eu

# The exit code of a run that writes no page.
no_page=2
# A written page, and the help or --version.
page=1
help=0

tool=$1
sample=$2
if [ ! -x "$tool" ] || [ ! -r "$sample" ]; then
  echo "no program at $tool, or no sample at $sample"; exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cp "$sample" bullet.jpg
head -c 100000 /dev/urandom > big.png
# Short pages after a long alt text: one whose Base64 the output's buffer
# takes in place after it, one whose Base64 no longer fits there.
head -c 2000 /dev/urandom > small.png
head -c 8000 /dev/urandom > short.png
long_alt=$(printf '%6000s' '' | tr ' ' a)
: > empty.gif

# check EXPECTED ARGUMENTS...: valgrind's own errors end the run with 99,
# which the tool never does.
check() {
  expected=$1
  shift
  # An argument as long as the alt text below is named by its start.
  shown=$(printf '%s' "$*" | cut -c1-120)
  status=0
  valgrind --quiet --error-exitcode=99 --leak-check=full \
    --show-leak-kinds=definite,indirect,possible --errors-for-leak-kinds=definite,indirect,possible \
    --log-file=valgrind.log "$tool" "$@" > /dev/null 2>&1 || status=$?
  if [ "$status" -eq 99 ] || [ -s valgrind.log ]; then
    echo "memcheck found errors in: pixsling $shown"; cat valgrind.log; exit 1
  fi
  if [ "$status" -ne "$expected" ]; then
    echo "pixsling $shown ended with $status, not $expected"; exit 1
  fi
  echo "clean: pixsling $shown (exit code $status)"
}

check "$page" bullet.jpg
check "$page" bullet.jpg out.htm
check "$page" bullet.jpg out.htm /y /w:0
check "$page" big.png out.htm /y /q
check "$page" small.png out.htm /y "/alt:$long_alt"
check "$page" short.png out.htm /y "/alt:$long_alt"
check "$page" short.png "/alt:$long_alt"
check "$no_page" bullet.jpg out.htm
check "$no_page" missing.jpg
check "$no_page" empty.gif
check "$no_page" x.pcx
check "$no_page" /q
check "$no_page" a b c d e f
check "$help" /?
check "$help" --version

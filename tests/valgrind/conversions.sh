#!/bin/sh
# The conversions under valgrind's memcheck: no error and no leak (definite,
# indirect or possible). Blocks still reachable at exit are no leak: the
# statically linked C++ runtime keeps its exception pool to the end.
set -eu
tool=$1
sample=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cp "$sample" bullet.jpg
head -c 100000 /dev/urandom > big.png
: > empty.gif

check() {
  valgrind --quiet --error-exitcode=99 --leak-check=full \
    --show-leak-kinds=definite,indirect,possible --errors-for-leak-kinds=definite,indirect,possible \
    --log-file=valgrind.log "$tool" "$@" > /dev/null 2>&1 || status=$?
  if [ "${status:-1}" -eq 99 ] || [ -s valgrind.log ]; then
    echo "memcheck found errors in: pixsling $*"; cat valgrind.log; exit 1
  fi
  status=1
  echo "clean: pixsling $*"
}

check bullet.jpg
check bullet.jpg out.htm
check bullet.jpg out.htm /y /w:0
check big.png out.htm /y /q
check bullet.jpg out.htm
check missing.jpg
check empty.gif
check x.pcx
check /q
check a b c d e f

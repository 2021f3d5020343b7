#!/bin/sh
# How ctest runs a Windows test program: under Wine, given as the first
# argument. Now and then (about once in a thousand runs) Wine fails to start
# a program, which then writes nothing at all; a test program always writes
# before it ends, so such a run is Wine's and is tried once more, with a note
# in the output. Any other failure stands.
set -u
wine=$1
shift
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT

run() {
  status=0
  "$wine" "$@" > "$out" 2> "$err" || status=$?
}

run "$@"
if [ ! -s "$out" ] && [ ! -s "$err" ]; then
  echo "[ WINE RETRY ] Wine did not start the program (exit code $status, no output); one more run of: $*"
  run "$@"
fi
cat "$out"
cat "$err" >&2
exit "$status"

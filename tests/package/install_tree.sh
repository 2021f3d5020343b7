#!/bin/sh
# Installs a build tree into a scratch prefix and checks what lands where.
# Usage: install_tree.sh BUILD_DIR
set -eu
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
found=$(cd "$prefix" && find . -type f | sort | tr '\n' ' ')
want="./bin/pixsling ./share/doc/pixsling/README.md ./share/man/man1/pixsling.1 "
[ "$found" = "$want" ] || fail "installed: $found; want: $want"
[ -x "$prefix/bin/pixsling" ] || fail "bin/pixsling is not executable"
[ "$("$prefix/bin/pixsling" --version)" = "Pixsling 1.05" ] || fail "--version"
echo "installed: $found"

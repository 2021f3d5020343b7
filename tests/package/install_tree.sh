#!/bin/sh
# Installs a build tree into a scratch prefix and checks what lands where.
# Usage: install_tree.sh BUILD_DIR static|dynamic
set -eu
export LC_ALL=C
build=$1
linkage=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
found=$(cd "$prefix" && find . -type f | sort | tr '\n' ' ')
want="./bin/pixsling ./share/bash-completion/completions/pixsling"
want="$want ./share/doc/pixsling/README.md ./share/doc/pixsling/changelog.gz"
want="$want ./share/doc/pixsling/copyright ./share/fish/vendor_completions.d/pixsling.fish"
# The static program's lintian override goes with it.
[ "$linkage" = static ] && want="$want ./share/lintian/overrides/pixsling"
# zsh's folder for a prefix other than /usr.
want="$want ./share/man/man1/pixsling.1.gz ./share/zsh/site-functions/_pixsling "
[ "$found" = "$want" ] || fail "installed: $found; want: $want"
[ -x "$prefix/bin/pixsling" ] || fail "bin/pixsling is not executable"
[ "$("$prefix/bin/pixsling" --version)" = "Pixsling 1.05" ] || fail "--version"
echo "installed: $found"

#!/bin/sh
# Makes the .deb from a build tree, checks its control fields, has lintian
# check it (no error and no warning), unpacks it into a scratch folder with
# dpkg -x and runs the program and its manual page from there.
# Usage: deb_package.sh CPackConfig.cmake sample.jpg static|dynamic LINTIAN
set -eu
config=$1
sample=$2
linkage=$3
lintian=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cpack --config "$config" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/out/*.deb)
echo "package: $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = pixsling ] || fail "Package: $(field Package)"
[ "$(field Version)" = 1.05 ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = graphics ] || fail "Section: $(field Section)"
field Description | head -n 1 | grep -q "HTML page" || fail "Description: $(field Description)"
if [ "$linkage" = static ]; then
  # A static program depends on no shared library.
  [ -z "$(field Depends)" ] || fail "Depends: $(field Depends)"
else
  # dpkg-shlibdeps found the C library the program links.
  field Depends | grep -Eq '(^|, )libc6 \(>= ' || fail "Depends: $(field Depends)"
fi

# Errors and warnings fail; lintian's remark that it runs as root does not.
"$lintian" --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 ||
  { grep -v 'root privileges' "$work/lintian.log"; fail "lintian"; }
echo "lintian: no errors, no warnings"

dpkg -x "$deb" "$work/root"
program=$work/root/usr/bin/pixsling
[ "$("$program" --version)" = "Pixsling 1.05" ] || fail "--version"
file "$program" | grep -q 'statically linked' && built=static || built=dynamic
[ "$built" = "$linkage" ] || fail "the program is linked $built, want $linkage"
doc=$work/root/usr/share/doc/pixsling
[ -f "$doc/README.md" ] || fail "no README"
head -n 1 "$doc/copyright" |
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "copyright is not in the machine-readable format"
grep -q '^License: Expat$' "$doc/copyright" || fail "copyright names no licence"
gzip -dc "$doc/changelog.gz" >"$work/changelog"
[ "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = "$(field Version)" ] ||
  fail "the changelog's newest entry is not version $(field Version)"

# The shell completions where each shell looks for a package's.
for file in bash-completion/completions/pixsling zsh/vendor-completions/_pixsling \
            fish/vendor_completions.d/pixsling.fish; do
  [ -f "$work/root/usr/share/$file" ] || fail "no /usr/share/$file"
done

cp "$sample" "$work/bullet.jpg"
status=0
(cd "$work" && "$program" bullet.jpg page.htm /q) || status=$?
[ "$status" -eq 1 ] || fail "conversion ended with $status, want 1"
grep -q 'src="data:image/jpg;base64,/9j/' "$work/page.htm" || fail "no page written"

page=$(MANWIDTH=80 man -l -P cat "$work/root/usr/share/man/man1/pixsling.1.gz" 2>&1)
echo "$page" | grep -q '^NAME' || fail "man -l: $page"
echo "$page" | grep -q 'pixsling.*inline' || fail "man -l: no name line"
echo "$page" | grep -q 'RFC 2397' || fail "man -l: no standards"
echo "unpacked .deb: $linkage program, manual page, copyright, changelog and completions"

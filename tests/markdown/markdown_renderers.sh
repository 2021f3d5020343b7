#!/bin/sh
# "/MD" in real Markdown renderers: cmark and cmark-gfm in their default safe
# mode render it, for a PNG and a JPEG read by name and from a pipe, to an img
# element whose src holds the image's exact bytes and whose alt is the text
# given, Markdown's own characters and control characters (a blank line,
# which would end the paragraph, among them) included.
# Usage: markdown_renderers.sh PIXSLING FIXTURES
set -eu
tool=$1 fixtures=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
controls=$(printf 'two\n\nlines,\ta tab\rand a DEL \177.')
check() {  # what file alt renderer markdown
  if ! printf '%s\n' "$5" | "$4" | node "$here/check_image.mjs" "$2" "$3"; then
    echo "FAILED: $1 through $4"
    failed=1
  fi
}
for type in png jpg; do
  name="a (1) [x] *y*.$type"
  cp "$fixtures/red-blue.$type" "$work/$name"
  for renderer in cmark cmark-gfm; do
    check "$type by name" "$work/$name" "Inline image: $name" "$renderer" \
      "$(cd "$work" && "$tool" "$name" /MD /Q)"
    check "$type from a pipe" "$work/$name" 'A <b>"quoted"</b> & [bracketed] \ `alt`' "$renderer" \
      "$("$tool" - /MD /Q '/ALT:A <b>"quoted"</b> & [bracketed] \ `alt`' < "$work/$name")"
    check "$type with control characters" "$work/$name" "$controls" "$renderer" \
      "$(cd "$work" && "$tool" "$name" /MD /Q "/ALT:$controls")"
  done
done
exit $failed

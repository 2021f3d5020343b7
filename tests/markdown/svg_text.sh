#!/bin/sh
# "/TEXT" decoded by a WHATWG data: URL parser (Node's fetch): for SVGs with
# every character the percent-encoding must mind ('%', '#', quotes, '&',
# '<', '>', '\', CDATA, non-ASCII, CR LF, tabs, trailing spaces, and for
# the URI alone spaces, parentheses and single quotes), the img element,
# wrapped or not, and the URI alone hold the file's exact bytes.
# Usage: svg_text.sh PIXSLING
set -eu
tool=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# Long runs without spaces or quotes, so that even the URI alone, which
# encodes those too, is shorter as text than as Base64.
lines='M0,0L8,8L0,8ZM1,1L7,7L1,7ZM2,2L6,6L2,6ZM3,3L5,5L3,5Z'
long="<path d=\"$lines$lines$lines$lines$lines$lines\"/>"
printf '<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8">%s<!-- 100%% #1 & "2" -->%s</svg>\n' "$long" "$long" > percent.svg
printf '<svg xmlns="http://www.w3.org/2000/svg">\r\n%s\r\n<style><![CDATA[ a > b { fill: red } ]]></style>\t%s</svg>   ' "$long" "$long" > cdata.svg
printf '<svg xmlns="http://www.w3.org/2000/svg">%s<text x="1">\\ Ж (a) [b] {c}</text>%s</svg>' "$long" "$long" > unicode.svg
failed=0
for svg in percent.svg cdata.svg unicode.svg; do
  # A written page is exit code 1.
  uri=$("$tool" "$svg" /URI /TEXT /FORCE /Q) || true
  case $uri in
    data:image/svg+xml,*) ;;
    *) echo "FAILED: $svg not written as text: $(printf '%s' "$uri" | head -c 60)"; failed=1 ;;
  esac
  for form in "/URI" "/IMG" "/IMG /W:16"; do
    # shellcheck disable=SC2086
    out=$("$tool" "$svg" $form /TEXT /FORCE /Q) || true
    [ "$form" = "/URI" ] && out="<img src=\"$out\" alt=\"Inline image: $svg\"/>"
    if ! printf '%s' "$out" | node "$here/check_image.mjs" "$svg" "Inline image: $svg"; then
      echo "FAILED: $svg $form"
      failed=1
    fi
  done
done
exit $failed

#!/bin/sh
# "/URI /TEXT" wherever a URI may stand unquoted or quoted, drawn by headless
# Chromium: an unquoted CSS url(), a srcset, an unquoted, a single-quoted and
# a double-quoted attribute. An SVG whose text holds spaces, quotes,
# parentheses, spaces at its end and a comment that would close the url()
# and add a rule of its own ("x);}body{background:red}...") must draw as
# itself everywhere and add nothing to the stylesheet.
# Usage: bare_uri.sh PIXSLING CHROMIUM
set -eu
tool=$1
chromium=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# Long enough in plain characters that its text is shorter than its Base64.
path='M0,0L8,0L8,6L0,6ZM1,1L7,1L7,5L1,5ZM2,2L6,2L6,4L2,4ZM3,3L5,3L5,3L3,3Z'
printf '%s' "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='6'><!-- x);}body{background:red}.a{b:url( 'q' \"d\" --><path fill='blue' d='$path$path$path$path'/></svg>   " > icon.svg
uri=$("$tool" icon.svg /URI /TEXT /FORCE /Q) && { echo "FAILED: exit code 0"; exit 1; } || true
case $uri in
  data:image/svg+xml,*) ;;
  *) echo "FAILED: not written as text: $uri"; exit 1 ;;
esac
cat > page.html <<HTML
<!DOCTYPE html>
<html><head><style>
.u { width: 8px; height: 6px; background: url($uri); }
</style></head><body>
<div class="u"></div>
<img id="srcset" srcset="$uri 1x">
<img id="unquoted" src=$uri>
<img id="single" src='$uri'>
<img id="double" src="$uri">
<pre id="result"></pre>
<script>
window.addEventListener("load", () => {
  const lines = [];
  const background = getComputedStyle(document.querySelector(".u")).backgroundImage;
  const url = /^url\("(.*)"\)$/s.exec(background);
  lines.push("rules " + document.styleSheets[0].cssRules.length);
  lines.push("body " + getComputedStyle(document.body).backgroundColor);
  const check = new Image();
  check.onload = check.onerror = () => {
    lines.push("background " + check.naturalWidth + "x" + check.naturalHeight);
    for (const image of document.querySelectorAll("img[id]")) {
      lines.push(image.id + " " + image.naturalWidth + "x" + image.naturalHeight);
    }
    document.getElementById("result").textContent = lines.join("\n");
    document.title = "done";
  };
  check.src = url ? url[1] : "about:blank";
});
</script>
</body></html>
HTML
"$chromium" --headless --no-sandbox --disable-gpu --no-first-run --disable-background-networking \
  --disable-component-update --disable-sync --user-data-dir="$work/profile" \
  --virtual-time-budget=5000 --dump-dom "file://$work/page.html" > dom.html 2> chromium.log || true
sed -n '/<pre id="result">/,/<\/pre>/p' dom.html | sed 's/<[^>]*>//g' > result.txt
expected='rules 1
body rgba(0, 0, 0, 0)
background 8x6
srcset 8x6
unquoted 8x6
single 8x6
double 8x6'
if [ "$(cat result.txt)" != "$expected" ]; then
  echo "FAILED: Chromium saw"; cat result.txt; echo "expected"; echo "$expected"
  echo "the URI: $uri"
  tail -n 5 chromium.log
  exit 1
fi
echo "ok: $uri"

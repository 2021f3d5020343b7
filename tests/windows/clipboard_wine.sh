#!/usr/bin/env bash
# "/CLIP" in Pixsling.exe under Wine, read back by other Windows programs
# (clipboard_reader.exe, clipboard_holder.exe, built with mingw) and, since
# Wine shares the X11 clipboard, by xclip: CF_UNICODETEXT holds exactly
# what standard output gets, with a non-ASCII alt text; "HTML Format"'s
# offsets cut out exactly the img element; a clipboard held for a moment is
# waited for, one held past the retries is a failure with exit code 2.
# Wine's clipboard needs its X11 driver, so the programs run on Xvfb.
# Usage: clipboard_wine.sh PIXSLING_EXE TOOLS_DIR WINE FIXTURES SOURCE_DIR
set -euo pipefail
exe=$1
tools=$2
wine=$3
fixtures=$4
source_dir=$5
work=$(mktemp -d)
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# shellcheck source=../e2e/displays.sh
source "$source_dir/tests/e2e/displays.sh"
trap 'stop_displays; rm -rf "$work"' EXIT
start_xvfb
export DISPLAY=$X_DISPLAY
cp "$fixtures/red-blue.png" "$work/café.png"
cd "$work"

# Standard output under Wine is in text mode: each line feed the program
# writes reaches the pipe as CR LF. The text the program wrote is the pipe's
# with each CR LF a line feed again.
standard_output() {
  local status=0
  "$wine" "$exe" café.png /Q "$@" >"$work/raw" 2>/dev/null || status=$?
  [ "$status" -eq 1 ] || fail "no page for $*: exit $status"
  /usr/bin/python3 -c 'import sys; sys.stdout.buffer.write(open(sys.argv[1], "rb").read().replace(b"\r\n", b"\n"))' \
    "$work/raw"
}

# copies FORM...: CF_UNICODETEXT is the text; in the code page the names
# of the HTML forms are written in, and UTF-8 for the others.
copies() {
  standard_output /ALT:"été" "$@" >"$work/want"
  local status=0
  "$wine" "$exe" café.png /Q /ALT:"été" /CLIP "$@" >"$work/out" 2>"$work/err" || status=$?
  [ "$status" -eq 1 ] || { fail "$*: exit $status: $(cat "$work/err")"; return; }
  rm -f "$work/text" "$work/ansi" "$work/html"
  "$wine" "$tools/clipboard_reader.exe" text ansi html || { fail "$*: the reader failed"; return; }
  case " $* " in
    *" /MD "* | *" /CSS "*) cmp -s "$work/want" "$work/text" || fail "$*: CF_UNICODETEXT holds another text" ;;
    *) cmp -s "$work/want" "$work/ansi" || fail "$*: CF_UNICODETEXT holds another text" ;;
  esac
  case " $* " in
    *" /URI "* | *" /CSS "*) ;;
    *) grep -q 'été' "$work/text" || fail "$*: the alt text is not été in CF_UNICODETEXT" ;;
  esac
  # Wine hands the text on to X11, where xclip reads it, each CR LF made a
  # line feed as X11 programs expect. Wine takes the X11 selection a moment
  # after the Windows clipboard changed: it is read until it holds the
  # text, with a deadline.
  /usr/bin/python3 -c 'import sys; sys.stdout.buffer.write(open(sys.argv[1], "rb").read().replace(b"\r\n", b"\n"))' \
    "$work/text" >"$work/x11.want"
  local deadline=$((SECONDS + 60))
  until env DISPLAY="$X_DISPLAY" xclip -selection clipboard -o -t UTF8_STRING 2>/dev/null |
        cmp -s - "$work/x11.want"; do
    [ "$SECONDS" -lt "$deadline" ] || { fail "$*: xclip reads another text"; break; }
    sleep 0.05
  done
}

copies
copies /IMG
copies /URI
copies /MD
copies /CSS

# "HTML Format" for the page and the element: its offsets, as a rich editor
# reads them, cut out exactly the img element of the UTF-8 text.
for form in "" /IMG; do
  # shellcheck disable=SC2086
  copies $form
  [ -s "$work/html" ] || { fail "$form: no HTML Format"; continue; }
  /usr/bin/python3 - "$work/html" "$work/text" <<'PYTHON' || fail "$form: HTML Format"
import re, sys
html, text = open(sys.argv[1], "rb").read(), open(sys.argv[2], "rb").read()
offsets = {key: int(value) for key, value in re.findall(rb"(StartHTML|EndHTML|StartFragment|EndFragment):(\d+)", html)}
if set(offsets) != {b"StartHTML", b"EndHTML", b"StartFragment", b"EndFragment"}:
    sys.exit("header: %r" % html[:200])
element = re.search(rb'<img .*?"/>', text, re.S).group(0)
if html[offsets[b"StartFragment"]:offsets[b"EndFragment"]] != element:
    sys.exit("the fragment is %r" % html[offsets[b"StartFragment"]:offsets[b"EndFragment"]][:200])
if html[offsets[b"StartHTML"]:offsets[b"StartHTML"] + 6] != b"<html>" or offsets[b"EndHTML"] != len(html):
    sys.exit("StartHTML or EndHTML is off")
if "été".encode() not in element:
    sys.exit("the fragment is not UTF-8")
PYTHON
done
rm -f "$work/html"
copies /MD
[ ! -e "$work/html" ] || fail "Markdown offered as HTML Format"

# ---- A clipboard another program holds --------------------------------------
# hold HOW: clipboard_holder.exe holds it open, from the moment its ready
# file shows: 600 ms more once Pixsling.exe has started (it must wait and
# try again), or for as long as Pixsling.exe runs (it must give up).
hold() {
  rm -f "$work/ready"
  "$wine" "$tools/clipboard_holder.exe" ready "$1" &
  holder=$!
  wait_for 60 test -e "$work/ready" || fail "the holder never held the clipboard"
}
hold 600
status=0
"$wine" "$exe" café.png /Q /CLIP >/dev/null 2>"$work/err" || status=$?
wait "$holder" || fail "the holder failed"
[ "$status" -eq 1 ] || fail "a clipboard held for 600 ms: exit $status: $(cat "$work/err")"
hold while-running
status=0
"$wine" "$exe" café.png /Q /CLIP /MD >/dev/null 2>"$work/err" || status=$?
wait "$holder" || fail "the holder failed"
[ "$status" -eq 2 ] || fail "a clipboard held past the retries: exit $status"
grep -qxF "ERROR: Cannot copy to the clipboard: the clipboard is held by another program" \
  <(tr -d '\r' <"$work/err") || fail "a clipboard held past the retries: $(cat "$work/err")"
"$wine" "$tools/clipboard_reader.exe" text ansi html || fail "the reader failed"
standard_output >"$work/want"
cmp -s "$work/want" "$work/ansi" || fail "a refused copy changed the clipboard"

[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "Pixsling.exe: CF_UNICODETEXT and HTML Format as other programs read them; a busy clipboard waited for"

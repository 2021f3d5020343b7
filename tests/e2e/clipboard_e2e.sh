#!/usr/bin/env bash
# "/CLIP" with real clipboards, each read back by another program: X11 under
# Xvfb (xclip, and xsel where it is the only helper), Wayland under weston
# (wl-copy; its text/html flavour too), and OSC 52 through a
# pseudo-terminal (plain, and wrapped for tmux and screen). The clipboard
# must hold exactly what standard output gets, for every form; every
# failure is exit code 2 with its one line and nothing copied, a run ended
# by a signal part way included.
# Usage: clipboard_e2e.sh PIXSLING FIXTURES SOURCE_DIR
set -euo pipefail
pixsling=$1
fixtures=$2
source_dir=$3
work=$(mktemp -d)
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# shellcheck source=displays.sh
source "$source_dir/tests/e2e/displays.sh"
trap 'stop_displays; rm -rf "$work"' EXIT
start_xvfb
start_weston

cp "$fixtures/red-blue.png" "$work/café.png"
cp "$fixtures/red-blue.svg" "$work/shape.svg"
cd "$work"
forms=("" "/IMG" "/URI" "/MD" "/CSS" "/URI /TEXT")
# The page on standard output: exit code 1, as a written page has.
page() { "$pixsling" "$@" || [ $? -eq 1 ]; }
# Only the helpers asked for: a folder on the PATH with them alone.
helpers() {
  rm -rf "$work/bin"
  mkdir "$work/bin"
  local helper
  for helper in "$@"; do ln -s "$(command -v "$helper")" "$work/bin/$helper"; done
}

# ---- METHOD, its environment, and how the clipboard is read back ----------
x11() { env -u WAYLAND_DISPLAY DISPLAY="$X_DISPLAY" PATH="$work/bin" "$@"; }
# wl-copy runs cat: the system's folders follow (no X11 helper is asked for
# without DISPLAY).
wayland() {
  env -u DISPLAY WAYLAND_DISPLAY="$WL_DISPLAY" XDG_RUNTIME_DIR="$WL_RUNTIME" PATH="$work/bin:/usr/bin:/bin" "$@"
}
read_xclip() { env DISPLAY="$X_DISPLAY" xclip -selection clipboard -o -t "${1:-UTF8_STRING}"; }
read_xsel() { env DISPLAY="$X_DISPLAY" xsel --clipboard --output; }
read_wayland() {
  env -u DISPLAY WAYLAND_DISPLAY="$WL_DISPLAY" XDG_RUNTIME_DIR="$WL_RUNTIME" wl-paste -n -t "${1:-text/plain}"
}
read_wayland_html() { read_wayland text/html; }

# holds READER FILE: the clipboard comes to hold FILE's bytes. xclip, xsel
# and wl-copy hand the selection to a child of their own and exit: the
# child takes it a moment later, so the clipboard is read until it holds
# the text, with a deadline.
holds() {
  local reader=$1 want=$2 deadline=$((SECONDS + 60))
  while :; do
    "$reader" >"$work/got" 2>/dev/null && cmp -s "$want" "$work/got" && return 0
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

# copies ENVIRONMENT READER NAME INPUT FORM...: /CLIP puts on the clipboard
# what standard output gets.
copies() {
  local environment=$1 reader=$2 name=$3 input=$4
  shift 4
  "$pixsling" "$input" /Q /ALT:"été" "$@" >"$work/want" 2>/dev/null || [ $? -eq 1 ] ||
    { fail "$name: no page for $input $*"; return; }
  local status=0
  "$environment" "$pixsling" "$input" /Q /ALT:"été" /CLIP "$@" >"$work/out" 2>"$work/err" || status=$?
  [ "$status" -eq 1 ] || { fail "$name $input $*: exit $status: $(cat "$work/err")"; return; }
  [ ! -s "$work/out" ] || fail "$name $input $*: standard output got: $(head -c 200 "$work/out")"
  holds "$reader" "$work/want" || fail "$name $input $*: the clipboard holds another text"
}

helpers xclip
for form in "${forms[@]}"; do
  # shellcheck disable=SC2086
  copies x11 read_xclip xclip café.png $form
done
copies x11 read_xclip xclip shape.svg /IMG /TEXT /FORCE
# xclip offers one type: the text, which every program can paste.
x11 "$pixsling" café.png /IMG /CLIP /Q || [ $? -eq 1 ] || fail "xclip: /IMG not copied"
page café.png /IMG /Q >"$work/want"
holds read_xclip "$work/want" || fail "xclip: /IMG not on the clipboard"
targets=$(read_xclip TARGETS | sort | tr '\n' ' ')
[ "$targets" = "TARGETS UTF8_STRING " ] || fail "xclip offers: $targets"

helpers xsel
copies x11 read_xsel xsel café.png
copies x11 read_xsel xsel café.png /MD

helpers wl-copy
for form in "${forms[@]}"; do
  # shellcheck disable=SC2086
  copies wayland read_wayland wl-copy café.png $form
done
# The page and the img element are offered as HTML too, the same text.
for form in "" /IMG; do
  # shellcheck disable=SC2086
  copies wayland read_wayland_html "wl-copy as HTML" café.png $form
done
wayland "$pixsling" café.png /MD /CLIP /Q || [ $? -eq 1 ] || fail "wl-copy: /MD not copied"
page café.png /MD /Q >"$work/want"
holds read_wayland "$work/want" || fail "wl-copy: /MD not on the clipboard"
types=$(env -u DISPLAY WAYLAND_DISPLAY="$WL_DISPLAY" XDG_RUNTIME_DIR="$WL_RUNTIME" wl-paste --list-types)
echo "$types" | grep -qx 'text/html' && fail "Markdown offered as HTML: $types"

# Without /Q the progress lines come as usual, and the copy is said.
helpers xclip
x11 "$pixsling" café.png /CLIP >"$work/out" 2>&1 || [ $? -eq 1 ] || fail "a copy with messages"
grep -q 'Reading: "café.png"' "$work/out" || fail "no Reading line: $(cat "$work/out")"
grep -q 'Copied:  to the clipboard by xclip$' "$work/out" || fail "no Copied line: $(cat "$work/out")"

# ---- 64 MiB: the same text, streamed through the helper ---------------------
{ printf '\x89PNG\r\n\x1a\n'; head -c $((64 << 20)) /dev/urandom; } >"$work/large.png"
page large.png /Q >"$work/large.want"
for method in xclip wl-copy; do
  helpers "$method"
  if [ "$method" = xclip ]; then environment=x11 reader=read_xclip; else environment=wayland reader=read_wayland; fi
  "$environment" "$pixsling" large.png /CLIP /Q || [ $? -eq 1 ] || fail "$method: 64 MiB not copied"
  holds "$reader" "$work/large.want" || fail "$method: 64 MiB: the clipboard holds another text"
done
rm -f "$work/large.want" "$work/got"

# ---- Failures: exit code 2, one line, nothing copied -----------------------
refused() {  # NAME WANTED-LINE COMMAND...
  local name=$1 line=$2
  shift 2
  local status=0
  "$@" >"$work/out" 2>"$work/err" || status=$?
  [ "$status" -eq 2 ] || fail "$name: exit $status, want 2"
  grep -qxF "$line" "$work/err" || fail "$name: standard error: $(cat "$work/err"); want: $line"
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$name: more than one line: $(cat "$work/err")"
}
refused "no display, no terminal" \
  "ERROR: Cannot copy to the clipboard: no clipboard: neither WAYLAND_DISPLAY nor DISPLAY is set and standard error is not a terminal" \
  env -u DISPLAY -u WAYLAND_DISPLAY "$pixsling" café.png /CLIP
[ ! -s "$work/out" ] || fail "no clipboard: standard output got: $(cat "$work/out")"
mkdir -p "$work/fake"
printf '#!/bin/sh\n/bin/cat >/dev/null\necho "no seat for you" >&2\nexit 1\n' >"$work/fake/wl-copy"
chmod +x "$work/fake/wl-copy"
read_wayland >"$work/before"
refused "wl-copy exits 1" "ERROR: Cannot copy to the clipboard: wl-copy failed: no seat for you" \
  env -u DISPLAY WAYLAND_DISPLAY="$WL_DISPLAY" XDG_RUNTIME_DIR="$WL_RUNTIME" PATH="$work/fake" \
  "$pixsling" café.png /CLIP /Q
read_wayland | cmp -s - "$work/before" || fail "a failed wl-copy changed the clipboard"
refused "an output file beside /CLIP" "ERROR: /CLIP copies to the clipboard: give no output file" \
  "$pixsling" café.png page.htm /CLIP
[ ! -e page.htm ] || fail "/CLIP with an output file wrote it"
# A helper in a relative folder of the PATH is never run.
cp "$work/fake/wl-copy" "$work/xclip"
refused "a helper only in ./" \
  "ERROR: Cannot copy to the clipboard: no clipboard: DISPLAY is set but neither xclip nor xsel is on the PATH, and standard error is not a terminal" \
  env -u WAYLAND_DISPLAY DISPLAY="$X_DISPLAY" PATH=".::fake" "$pixsling" café.png /CLIP
rm "$work/xclip"

# A run ended part way, by a signal to it alone, copies nothing: the helper
# (a stand-in for xclip that keeps what it read and then says it copied) is
# never started. The input is a pipe that gives the page's first part and
# then waits, so the signal comes while the text is being made.
mkdir -p "$work/standin"
printf '#!/bin/sh\n/bin/cat >"$0.got"\nexec /bin/touch "$0.copied"\n' >"$work/standin/xclip"
chmod +x "$work/standin/xclip"
mkfifo "$work/pipe"
env -u WAYLAND_DISPLAY DISPLAY="$X_DISPLAY" PATH="$work/standin" "$pixsling" - /CLIP /Q <"$work/pipe" &
copying=$!
exec 7>"$work/pipe"
{ printf '\x89PNG\r\n\x1a\n'; head -c 300000 /dev/zero; } >&7
wait_for 60 sh -c "ls -l /proc/$copying/fd | grep -q memfd:pixsling-clipboard" ||
  fail "the text was never begun"
kill -TERM "$copying"
status=0
wait "$copying" || status=$?
exec 7>&-
[ "$status" -eq 143 ] || fail "a copy ended by SIGTERM: exit $status"
[ ! -e "$work/standin/xclip.got" ] && [ ! -e "$work/standin/xclip.copied" ] ||
  fail "a copy ended by SIGTERM reached the helper"
# A helper that never ends is ended at its deadline, and the run says so.
printf '#!/bin/sh\nexec /bin/sleep 600\n' >"$work/standin/xclip"
refused "a helper that never ends" \
  "ERROR: Cannot copy to the clipboard: xclip failed: it did not finish in 30 seconds" \
  env -u WAYLAND_DISPLAY DISPLAY="$X_DISPLAY" PATH="$work/standin" "$pixsling" café.png /CLIP /Q

# ---- OSC 52 through a pseudo-terminal --------------------------------------
osc52() {  # NAME ENVIRONMENT... -- FORM...
  local name=$1
  shift
  local -a environment=()
  while [ "$1" != -- ]; do environment+=("$1"); shift; done
  shift
  page café.png /Q "$@" >"$work/want"
  env -u DISPLAY -u WAYLAND_DISPLAY -u TMUX -u STY "${environment[@]}" \
    /usr/bin/python3 "$source_dir/tests/e2e/run_in_pty.py" "$work/terminal" "$pixsling" café.png /CLIP "$@" ||
    [ $? -eq 1 ] || { fail "$name: exit code"; return; }
  /usr/bin/python3 - "$work/terminal" "$work/want" "$name" <<'PYTHON' || fail "$name: $(cat "$work/osc52.err")"
import base64, re, sys
terminal, want, name = open(sys.argv[1], "rb").read(), open(sys.argv[2], "rb").read(), sys.argv[3]
if name == "tmux":
    found = re.search(rb"\x1bPtmux;\x1b\x1b\]52;c;([A-Za-z0-9+/=]*)\x07\x1b\\", terminal)
    payload = found and found.group(1)
elif name == "screen":
    found = re.search(rb"\x1bP\x1b\]52;c;(.*?)\x07\x1b\\", terminal, re.S)
    payload = found and re.sub(rb"\x1b\\\\\x1bP", b"", found.group(1))
else:
    found = re.search(rb"\x1b\]52;c;([A-Za-z0-9+/=]*)\x07", terminal)
    payload = found and found.group(1)
if not payload:
    sys.exit("no OSC 52 sequence in: %r" % terminal[-300:])
if base64.b64decode(payload, validate=True) != want:
    sys.exit("the sequence carries another text")
if b"Sent:    to the terminal's clipboard (OSC 52), which cannot be read back" not in terminal:
    sys.exit("no Sent line")
PYTHON
}
osc52 plain -- 2>"$work/osc52.err"
osc52 plain -- /MD 2>"$work/osc52.err"
osc52 tmux TMUX=/tmp/tmux-0/default,1,0 -- /IMG 2>"$work/osc52.err"
osc52 screen STY=1.pts-0.host -- 2>"$work/osc52.err"
# Over the size: refused, and nothing sent.
{ printf '\x89PNG\r\n\x1a\n'; head -c 60000 /dev/urandom; } >"$work/big.png"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY /usr/bin/python3 "$source_dir/tests/e2e/run_in_pty.py" "$work/terminal" \
  "$pixsling" big.png /CLIP /Q || status=$?
size=$(( $(page big.png /Q | wc -c) ))
[ "$status" -eq 2 ] || fail "OSC 52 over the size: exit $status"
grep -qF "ERROR: Cannot copy to the clipboard: too large for the terminal's clipboard ($size bytes, at most 74994)" \
  "$work/terminal" || fail "OSC 52 over the size: $(tail -c 300 "$work/terminal")"
! grep -qF "$(printf '\033]52')" "$work/terminal" || fail "OSC 52 over the size: a sequence was sent"

[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "xclip, xsel, wl-copy and OSC 52 hold what standard output gets; every failure refused"

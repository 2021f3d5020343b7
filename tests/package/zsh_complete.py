#!/usr/bin/python3
"""Completes a command line in a real interactive zsh and prints the matches.

Usage: zsh_complete.py FPATH_DIR LINE

zsh completes only inside its line editor, which needs a terminal: this runs
zsh in a pseudo-terminal with FPATH_DIR first in its fpath, types LINE and a
Tab, and prints each match that any completion function offered, one a line
(compadd is wrapped to record what it adds, unquoted). The working folder is the
caller's."""
import os
import pty
import select
import sys
import tempfile
import time

ZSHRC = r"""
fpath=("$PIXSLING_FPATH" $fpath)
autoload -Uz compinit && compinit -u -d "$ZDOTDIR/.zcompdump"
LISTMAX=100000
unsetopt beep
compadd() {
  if [[ ${@[1,(i)(-|--)]} == *-(O|A|D)\ * ]]; then
    builtin compadd "$@"
    return
  fi
  local -a __hits
  builtin compadd -A __hits "$@"
  (( $#__hits )) && print -rl -- ${(Q)__hits} >> "$PIXSLING_CAPTURE"
  builtin compadd "$@"
}
PS1='READY> '
"""

DEADLINE = 30.0


def read_until(fd, marker, seen):
    end = time.monotonic() + DEADLINE
    while marker not in seen:
        left = end - time.monotonic()
        if left <= 0:
            sys.exit("zsh did not show %r in %d s; it showed: %r" % (marker, DEADLINE, seen))
        ready, _, _ = select.select([fd], [], [], left)
        if ready:
            try:
                chunk = os.read(fd, 65536)
            except OSError:
                chunk = b""
            if not chunk:
                sys.exit("zsh ended early; it showed: %r" % seen)
            seen += chunk
    return seen


def main():
    fpath_dir, line = sys.argv[1], sys.argv[2]
    home = tempfile.mkdtemp()
    capture = os.path.join(home, "capture")
    open(capture, "w").close()
    with open(os.path.join(home, ".zshrc"), "w") as rc:
        rc.write(ZSHRC)
    env = dict(os.environ, ZDOTDIR=home, HOME=home, TERM="xterm", COLUMNS="200",
               LINES="100", PIXSLING_FPATH=fpath_dir, PIXSLING_CAPTURE=capture)
    pid, fd = pty.fork()
    if pid == 0:
        os.execvpe("zsh", ["zsh", "-i"], env)
    seen = read_until(fd, b"READY> ", b"")
    # The Tab completes; Ctrl-U then clears the line and a command whose
    # output ("DONE2") differs from its echo says the editor took both.
    os.write(fd, line.encode() + b"\t")
    os.write(fd, b"\x15print DONE$((1+1))\r")
    read_until(fd, b"DONE2", seen)
    os.write(fd, b"exit\r")
    os.close(fd)
    os.waitpid(pid, 0)
    with open(capture) as captured:
        sys.stdout.write(captured.read())


main()

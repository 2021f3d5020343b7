#!/usr/bin/python3
"""Completes a command line in a real interactive bash or zsh and prints the
matches.

Usage: shell_complete.py bash|zsh FOLDER LINE

A shell completes only inside its line editor, which needs a terminal: this
runs the shell in a pseudo-terminal, types LINE and a Tab, and prints each
match offered, one a line. bash loads pixsling's completion through
bash-completion, which looks in the XDG data folders (the caller sets
XDG_DATA_DIRS; FOLDER is unused), and the completion function is wrapped to
record COMPREPLY; zsh has FOLDER first in its fpath, and compadd is wrapped
to record what it adds, unquoted. The working folder is the caller's."""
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

BASHRC = r"""
source /usr/share/bash-completion/bash_completion
__load_completion pixsling
if [[ $(complete -p pixsling 2>&1) != "complete -F _pixsling pixsling" ]]; then
  echo "pixsling's completion was not loaded: $(complete -p pixsling 2>&1)" >> "$PIXSLING_CAPTURE"
fi
_pixsling_recorded() {
  _pixsling "$@"
  (( ${#COMPREPLY[@]} )) && printf '%s\n' "${COMPREPLY[@]}" >> "$PIXSLING_CAPTURE"
}
complete -F _pixsling_recorded pixsling
bind 'set bell-style none'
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
    shell, folder, line = sys.argv[1:4]
    rc_folder = tempfile.mkdtemp()
    capture = os.path.join(rc_folder, "capture")
    open(capture, "w").close()
    rc_name = os.path.join(rc_folder, ".zshrc" if shell == "zsh" else ".bashrc")
    with open(rc_name, "w") as rc:
        rc.write(ZSHRC if shell == "zsh" else BASHRC)
    env = dict(os.environ, ZDOTDIR=rc_folder, TERM="xterm", COLUMNS="200", LINES="100",
               PIXSLING_FPATH=folder, PIXSLING_CAPTURE=capture)
    command = ["zsh", "-i"] if shell == "zsh" else ["bash", "--noprofile", "--rcfile", rc_name, "-i"]
    pid, fd = pty.fork()
    if pid == 0:
        os.execvpe(command[0], command, env)
    seen = read_until(fd, b"READY> ", b"")
    # The Tab completes; then Ctrl-A goes to the line's start and a command
    # put before it echoes the line as the Tab left it. Its output ("LINE2:")
    # differs from its echo, so seeing it says the editor took every key.
    # The home folder is the caller's: "~" must mean it.
    os.write(fd, line.encode() + b"\t")
    os.write(fd, b"\x01echo LINE$((1+1)): \r")
    seen = read_until(fd, b"LINE2: ", seen)
    seen = read_until(fd, b"\n", seen[seen.index(b"LINE2: "):])
    edited = seen[len(b"LINE2: "):seen.index(b"\n")].rstrip(b"\r")
    os.write(fd, b"exit\r")
    os.close(fd)
    os.waitpid(pid, 0)
    with open(capture) as captured:
        sys.stdout.write(captured.read())
    sys.stdout.write("LINE: " + edited.decode(errors="replace") + "\n")


main()

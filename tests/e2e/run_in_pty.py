#!/usr/bin/python3
"""Runs a command with a pseudo-terminal as its standard output and error
(its input the null device), waits for it with a deadline, writes all it
sent to the terminal into OUTPUT_FILE and exits with its exit status.

Usage: run_in_pty.py OUTPUT_FILE COMMAND [ARGUMENT...]"""
import os
import pty
import select
import sys
import time

DEADLINE = 120.0


def main():
    output_file, command = sys.argv[1], sys.argv[2:]
    pid, fd = pty.fork()
    if pid == 0:
        null = os.open(os.devnull, os.O_RDONLY)
        os.dup2(null, 0)
        os.execvp(command[0], command)
    seen = bytearray()
    end = time.monotonic() + DEADLINE
    while True:
        left = end - time.monotonic()
        if left <= 0:
            os.kill(pid, 9)
            sys.exit("the command did not end in %d s" % DEADLINE)
        ready, _, _ = select.select([fd], [], [], left)
        if not ready:
            continue
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            chunk = b""
        if not chunk:
            break
        seen += chunk
    _, status = os.waitpid(pid, 0)
    with open(output_file, "wb") as output:
        output.write(seen)
    sys.exit(os.waitstatus_to_exitcode(status))


main()

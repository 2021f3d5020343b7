#!/usr/bin/python3
"""Follows a run's input call by call through a trace that trace_hooks.cpp
wrote: from each entry into one of the named functions to its return, the
files the running function lives in, one after another, each call read once
from each caller, as one reads the code (the platform's functions and the
inline helpers of headers are not stays of their own). Counts the stays (a
run of calls in one file), the files, the returns to a file left before,
and the climbs back up the layers (a call from a lower layer into a higher
one: app above convert above console and platform).
Usage: follow_input.py PROGRAM TRACE FUNCTION..."""
import collections
import os
import subprocess
import sys

program, trace, roots = sys.argv[1], sys.argv[2], set(sys.argv[3:])
LAYERS = {"app": 3, "help": 3, "convert": 2, "console": 1, "platform": 0}

events = [line.split() for line in open(trace)]
addresses = sorted({e[1] for e in events if e[0] == ">"})
lines = subprocess.run(["addr2line", "-f", "-C", "-e", program] + addresses,
                       capture_output=True, text=True, check=True).stdout.splitlines()
where = {}
for i, address in enumerate(addresses):
    name, place = lines[2 * i], lines[2 * i + 1].split(":")[0]
    name = name.replace("(anonymous namespace)::", "")
    place = place.split("/src/")[-1] if "/src/" in place else None
    # The platform's calls are the system's, and a header's inline helpers
    # are read where they are called: neither is a stay of its own.
    if place is not None and (place.startswith("platform/") or place.endswith(".h")):
        place = None
    # FOLLOW_ONLY=app/ follows one layer alone: the calls below it are its
    # leaves.
    if place is not None and not place.startswith(os.environ.get("FOLLOW_ONLY", "")):
        place = None
    where[address] = (name.split("(")[0], place)

# A call met again from the same caller (a loop, a second look-up) is read
# once, as one follows code: its whole subtree is skipped.
stack, stays, climbs = [], [], 0
depth_in = None
met, skipping = set(), None
for event in events:
    if event[0] == ">":
        name, place = where[event[1]]
        caller_name = stack[-1][0] if stack else None
        stack.append((name, place))
        if skipping is not None:
            continue
        if depth_in is None and name.split("::")[-1] in roots:
            depth_in = len(stack) - 1
        if depth_in is None:
            continue
        if (caller_name, name) in met:
            skipping = len(stack) - 1
            continue
        met.add((caller_name, name))
        if place is not None:
            caller = next((p for _, p in reversed(stack[:-1]) if p is not None), None)
            if caller and LAYERS.get(place.split("/")[0], 0) > LAYERS.get(caller.split("/")[0], 0):
                climbs += 1
    else:
        stack.pop()
        if skipping is not None:
            if len(stack) == skipping:
                skipping = None
            continue
        if depth_in is not None and len(stack) == depth_in:
            depth_in = None
            continue
    if depth_in is None:
        continue
    current = next((p for _, p in reversed(stack) if p is not None), None)
    if current and (not stays or stays[-1] != current):
        stays.append(current)
seen, returns = set(), 0
for stay in stays:
    returns += stay in seen
    seen.add(stay)
if os.environ.get("FOLLOW_VERBOSE"):
    print(" ".join(stays))
print(f"{len(stays)} stays in {len(seen)} files, {returns} returns to a file left before, "
      f"{climbs} climbs back up a layer")

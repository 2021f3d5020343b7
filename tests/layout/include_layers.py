#!/usr/bin/python3
"""The sources of src/app and src/convert include downwards only: a file
(its header and its source taken as one) never includes, directly or
through others, a file that includes it. Prints each cycle found; exit 1
when there is one."""
import os
import re
import sys

root = sys.argv[1]
folders = ("src/app", "src/convert")
include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)

edges = {}
for folder in folders:
    for name in sorted(os.listdir(os.path.join(root, folder))):
        stem, extension = os.path.splitext(name)
        if extension not in (".h", ".cpp"):
            continue
        node = f"{folder[4:]}/{stem}"
        with open(os.path.join(root, folder, name), encoding="utf-8") as source:
            for target in include.findall(source.read()):
                target_node = os.path.splitext(target)[0]
                if target_node != node and target_node.split("/")[0] in ("app", "convert"):
                    edges.setdefault(node, set()).add(target_node)

cycles = []
state = {}


def visit(node, path):
    state[node] = "open"
    for target in sorted(edges.get(node, ())):
        if state.get(target) == "open":
            cycles.append(path[path.index(target):] + [target])
        elif target not in state:
            visit(target, path + [target])
    state[node] = "done"


for node in sorted(edges):
    if node not in state:
        visit(node, [node])
for cycle in cycles:
    print("include cycle: " + " -> ".join(cycle))
print(f"{len(edges)} files include others; {len(cycles)} cycles")
sys.exit(1 if cycles else 0)

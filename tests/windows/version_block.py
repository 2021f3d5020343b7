#!/usr/bin/python3
"""Reads every field of Pixsling.exe's version block with a PE parser and
compares it with what the program says of itself and with the licence.

Usage: version_block.py PIXSLING_EXE WINE LICENSE

`Pixsling.exe --version` (run under WINE) gives the name and version; the
copyright is LICENSE's copyright line. The block must hold exactly the
fields listed here: a field added without a check fails too."""
import re
import subprocess
import sys

import pefile

exe, wine, licence = sys.argv[1:4]
failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message)


said = subprocess.run([wine, exe, "--version"], capture_output=True, timeout=120, check=False)
match = re.fullmatch(rb"(\S+) (\d+)\.(\d+)\r?\n", said.stdout)
if said.returncode != 0 or match is None:
    sys.exit("--version said %r, exit code %d" % (said.stdout, said.returncode))
name = match.group(1).decode()
version = "%s.%s" % (match.group(2).decode(), match.group(3).decode())
major, minor = int(match.group(2)), int(match.group(3))
with open(licence) as text:
    copyright_line = re.search(r"^Copyright \(c\) .+$", text.read(), re.M).group(0)

wanted = {
    "CompanyName": name,
    "FileDescription": name + " - inline HTML images",
    "FileVersion": version,
    "InternalName": name,
    "LegalCopyright": copyright_line,
    "OriginalFilename": name + ".exe",
    "ProductName": name,
    "ProductVersion": version,
}

pe = pefile.PE(exe, fast_load=True)
pe.parse_data_directories(directories=[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
if not hasattr(pe, "VS_FIXEDFILEINFO"):
    sys.exit("no version block")
fixed = pe.VS_FIXEDFILEINFO[0]
for field in ("FileVersion", "ProductVersion"):
    got = (getattr(fixed, field + "MS"), getattr(fixed, field + "LS"))
    want = ((major << 16) | minor, 0)
    if got != want:
        fail("fixed %s is %d.%d.%d.%d, want %d.%d.0.0" % (
            field, got[0] >> 16, got[0] & 0xFFFF, got[1] >> 16, got[1] & 0xFFFF, major, minor))

found = {}
for info in pe.FileInfo[0]:
    if info.Key == b"StringFileInfo":
        for table in info.StringTable:
            if table.LangID != b"040904B0":
                fail("string table %s, want 040904B0 (US English, Unicode)" % table.LangID)
            for key, value in table.entries.items():
                found[key.decode()] = value.decode()
    elif info.Key == b"VarFileInfo":
        translation = info.Var[0].entry.get(b"Translation")
        if translation != "0x0409 0x04b0":
            fail("translation %r, want 0x0409 0x04b0" % translation)
if sorted(found) != sorted(wanted):
    fail("the block holds %s, want %s" % (sorted(found), sorted(wanted)))
for key, value in wanted.items():
    if key in found and found[key] != value:
        fail("%s is %r, want %r" % (key, found[key], value))

if failures:
    sys.exit("%d failures" % len(failures))
print("version block of %s %s: every field as --version and LICENSE say" % (name, version))

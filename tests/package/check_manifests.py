#!/usr/bin/python3
"""Checks the winget and Scoop manifests that the build wrote for a zip.

Usage: check_manifests.py ZIP MANIFESTS_DIR SCHEMAS_DIR VERSION

Each manifest must be valid under its published schema (tests/package/schemas),
name VERSION, carry the zip's SHA-256 and its download address, and point
at Pixsling.exe inside the zip under the command name pixsling."""
import hashlib
import json
import os
import sys
import zipfile

import jsonschema
import yaml

failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message)


def validate(document, schema_path, name):
    with open(schema_path) as schema_file:
        schema = json.load(schema_file)
    validator = jsonschema.Draft7Validator(schema)
    for error in validator.iter_errors(document):
        fail("%s: %s at %s" % (name, error.message, "/".join(map(str, error.path))))


def load_yaml(path):
    with open(path, encoding="utf-8") as text:
        first = text.readline()
        if "do not edit" not in first:
            fail("%s does not start with its made-by-the-build comment" % path)
        text.seek(0)
        return yaml.safe_load(text)


def main():
    zip_path, manifests, schemas, version = sys.argv[1:5]
    with open(zip_path, "rb") as zip_file:
        sha256 = hashlib.sha256(zip_file.read()).hexdigest()
    with zipfile.ZipFile(zip_path) as archive:
        members = archive.namelist()
    folder = os.path.basename(zip_path)[: -len(".zip")]
    exe_member = folder + "/Pixsling.exe"
    if exe_member not in members:
        fail("the zip holds no %s: %s" % (exe_member, members))
    url_end = "/%s/%s" % (version, os.path.basename(zip_path))

    winget = os.path.join(manifests, "winget", "Pixsling.Pixsling", version)
    kinds = {
        "Pixsling.Pixsling.yaml": "manifest.version.1.10.0.json",
        "Pixsling.Pixsling.installer.yaml": "manifest.installer.1.10.0.json",
        "Pixsling.Pixsling.locale.en-US.yaml": "manifest.defaultLocale.1.10.0.json",
    }
    if sorted(os.listdir(winget)) != sorted(kinds):
        fail("winget folder holds %s, want %s" % (sorted(os.listdir(winget)), sorted(kinds)))
    documents = {}
    for name, schema in kinds.items():
        documents[name] = load_yaml(os.path.join(winget, name))
        validate(documents[name], os.path.join(schemas, "winget-1.10.0", schema), name)
        if documents[name].get("PackageVersion") != version:
            fail("%s: PackageVersion %r, want %r" % (name, documents[name].get("PackageVersion"), version))
        if documents[name].get("PackageIdentifier") != "Pixsling.Pixsling":
            fail("%s: PackageIdentifier %r" % (name, documents[name].get("PackageIdentifier")))
    installer = documents["Pixsling.Pixsling.installer.yaml"]
    entry = installer["Installers"][0]
    if entry["InstallerSha256"].lower() != sha256:
        fail("winget InstallerSha256 %s, the zip's is %s" % (entry["InstallerSha256"], sha256))
    if not entry["InstallerUrl"].endswith(url_end):
        fail("winget InstallerUrl %s does not end in %s" % (entry["InstallerUrl"], url_end))
    nested = installer["NestedInstallerFiles"]
    if [n["RelativeFilePath"].replace("\\", "/") for n in nested] != [exe_member]:
        fail("winget NestedInstallerFiles %s, want %s" % (nested, exe_member))
    if nested[0].get("PortableCommandAlias") != "pixsling":
        fail("winget PortableCommandAlias %r" % nested[0].get("PortableCommandAlias"))
    if (installer["InstallerType"], installer["NestedInstallerType"]) != ("zip", "portable"):
        fail("winget installer type %s/%s" % (installer["InstallerType"], installer["NestedInstallerType"]))

    scoop_path = os.path.join(manifests, "scoop", "pixsling.json")
    with open(scoop_path) as scoop_file:
        scoop = json.load(scoop_file)
    validate(scoop, os.path.join(schemas, "scoop", "schema.json"), "pixsling.json")
    if scoop.get("version") != version:
        fail("Scoop version %r, want %r" % (scoop.get("version"), version))
    if scoop.get("hash", "").lower() != sha256:
        fail("Scoop hash %s, the zip's is %s" % (scoop.get("hash"), sha256))
    if not scoop.get("url", "").endswith(url_end):
        fail("Scoop url %s does not end in %s" % (scoop.get("url"), url_end))
    if scoop.get("extract_dir") + "/" + scoop["bin"][0][0] != exe_member:
        fail("Scoop extract_dir and bin name %s/%s, want %s" % (scoop.get("extract_dir"), scoop["bin"], exe_member))
    if scoop["bin"][0][1] != "pixsling":
        fail("Scoop shim %r, want pixsling" % scoop["bin"][0][1])
    autoupdate = scoop["autoupdate"]["url"].replace("$version", version)
    if autoupdate != scoop["url"]:
        fail("Scoop autoupdate url %s gives %s, not the url %s" % (scoop["autoupdate"]["url"], autoupdate, scoop["url"]))

    # The schemas must be able to refuse: a version that YAML reads as a
    # number, and a Scoop hash that is not one, are each invalid.
    broken = dict(documents["Pixsling.Pixsling.yaml"], PackageVersion=1.05)
    unhashed = dict(scoop, hash=sha256[:63])
    for document, schema, name in (
            (broken, os.path.join(schemas, "winget-1.10.0", kinds["Pixsling.Pixsling.yaml"]), "a numeric version"),
            (unhashed, os.path.join(schemas, "scoop", "schema.json"), "a hash of the wrong length")):
        with open(schema) as schema_file:
            if jsonschema.Draft7Validator(json.load(schema_file)).is_valid(document):
                fail("the schema %s takes a manifest with %s" % (schema, name))

    if failures:
        sys.exit("%d failures" % len(failures))
    print("winget (1.10.0) and Scoop manifests valid; SHA-256 %s" % sha256)


main()

#!/usr/bin/env bash
# Installs what the builds and the tests need (Debian, as root), builds the
# POSIX program and Pixsling.exe, and runs every test: the Windows ones under
# Wine, in a private Wine prefix made on the fly.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake g++ make pkg-config libgtest-dev libvterm-dev
          g++-mingw-w64-x86-64-posix wine wine64 icoutils)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

jobs=$(nproc)

# Pixsling.exe and its unit tests, cross-compiled.
cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release
cmake --build build-win -j"$jobs"

# A Wine of our own: nothing of the user's Wine set-up is used or changed.
export WINEPREFIX="$PWD/build-win/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# A new prefix is complete only once every process of its set-up has ended;
# tests that run while it is still being set up can lose their keys. Then the
# server and Wine's background services stay up for the whole run: the many
# short runs start fast, and no service started by a test holds on to the
# test runner's output.
mkdir -p "$WINEPREFIX"
wineboot --init >/dev/null 2>&1
wineserver --wait
wineserver --persistent
wineboot >/dev/null 2>&1
trap 'wineserver --kill >/dev/null 2>&1 || true' EXIT

# The POSIX program, its tests, and the end-to-end tests of Pixsling.exe.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DPIXSLING_WINDOWS_EXE="$PWD/build-win/Pixsling.exe"
cmake --build build -j"$jobs"

ctest --test-dir build-win --output-on-failure
ctest --test-dir build --output-on-failure

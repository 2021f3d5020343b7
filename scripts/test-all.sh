#!/usr/bin/env bash
# Installs what the builds and the tests need (Debian, as root), builds the
# POSIX program and Pixsling.exe, and runs every test: the fuzzers for a
# bounded time each; the POSIX suite with AddressSanitizer and
# UndefinedBehaviorSanitizer; Pixsling.exe signed with a throwaway
# certificate, and its unit tests under Wine, in a private Wine prefix made
# on the fly; and last the plain POSIX suite, which also
# drives Pixsling.exe end to end under Wine, the tool under valgrind and its
# pages in headless Chromium. Then installs the POSIX tree into a scratch
# prefix, makes both packages (the .deb, checked by lintian, and the Windows
# zip), and last puts each hand-made bug of tests/mutations.sh into a scratch
# copy, where the test named for it must fail. Native test programs run side
# by side, as many as there are cores; those under Wine run one at a time.
# The time each part took is printed at the end.
#
# Everything is installed here and the script runs as root, so every test
# must run: the test trees are configured with PIXSLING_REQUIRE_ALL, which
# makes a missing browser or valgrind a configuration error and a skipped
# test a failure. A sanitizer's report fails the test whose program wrote it:
# the sanitized program ends with an exit code of its own on a report. No
# test is run twice; only a program that Wine failed to start is started once
# more, and the test's output says so (the lines are shown after each Wine run).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake g++ make pkg-config libgtest-dev libvterm-dev valgrind
          g++-mingw-w64-x86-64-posix wine wine64 icoutils clang libclang-rt-14-dev util-linux
          chromium mandoc man-db dpkg-dev lintian file acl attr e2fsprogs mount xfsprogs bindfs
          imagemagick webp libavif-bin adwaita-icon-theme cmark cmark-gfm nodejs ccache
          openssl osslsigncode python3-jsonschema python3-yaml python3-pefile
          bash-completion zsh fish xvfb xclip xsel wl-clipboard weston fusefat dosfstools)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi

jobs=$(nproc)

# How long each part took, printed at the end.
run_started=$(date +%s) part_started=$(date +%s) part_name="" part_times=""
part() {
  local now; now=$(date +%s)
  [ -n "$part_name" ] && part_times+=$(printf '%6d s  %s' $((now - part_started)) "$part_name")$'\n'
  part_name=$1 part_started=$now
  echo "==== $1"
}

# ---- The fuzzers, each for a bounded time; a crash fails the run ----------
part "fuzzers"
fuzz_seconds=${PIXSLING_FUZZ_SECONDS:-30}
# Every tree states each option it relies on: a cache left by another
# command (the README's first one builds without tests) must not decide.
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPIXSLING_FUZZ=ON -DPIXSLING_SANITIZE=OFF -DPIXSLING_TESTS=OFF
cmake --build build-fuzz -j"$jobs"
# Each fuzzer is one process on one core: as many run at once as there are
# cores, each for its whole time.
run_fuzzer() {
  mkdir -p "build-fuzz/corpus/$1"
  "build-fuzz/tests/fuzz/$1_fuzzer" -max_total_time="$fuzz_seconds" -print_final_stats=1 \
    "build-fuzz/corpus/$1" > "build-fuzz/$1.log" 2>&1
}
fuzzers=(encoder command_line key_decoder signature size)
fuzz_failed=0
for ((first = 0; first < ${#fuzzers[@]}; first += jobs)); do
  pids=()
  for fuzzer in "${fuzzers[@]:first:jobs}"; do run_fuzzer "$fuzzer" & pids+=($!); done
  for pid in "${pids[@]}"; do wait "$pid" || fuzz_failed=1; done
done
for fuzzer in "${fuzzers[@]}"; do echo "-- $fuzzer"; tail -n 3 "build-fuzz/$fuzzer.log"; done
if [ "$fuzz_failed" -ne 0 ]; then
  for fuzzer in "${fuzzers[@]}"; do grep -B5 -A40 "ERROR: \|==ERROR\|deadly signal" "build-fuzz/$fuzzer.log" || true; done
  echo "A fuzzer found a crash"; exit 1
fi

# ---- Every POSIX test, sanitized (valgrind's run is left to the plain build)
part "sanitized build and tests"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPIXSLING_SANITIZE=ON \
  -DPIXSLING_FUZZ=OFF -DPIXSLING_TESTS=ON -DPIXSLING_REQUIRE_ALL=ON
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure --no-tests=error -j"$jobs"

# ---- Pixsling.exe and its unit tests, cross-compiled, run under Wine -------
part "Windows build and its unit tests under Wine"
# Pixsling.exe is signed as a release would be, with a throwaway certificate
# made for the tests; every test under Wine then runs the signed program.
signing=$PWD/build-win-signing
scripts/throwaway-signing-key.sh "$signing"
cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release \
  -DPIXSLING_SANITIZE=OFF -DPIXSLING_FUZZ=OFF -DPIXSLING_TESTS=ON -DPIXSLING_REQUIRE_ALL=ON \
  -DPIXSLING_SIGNING_CERT="$signing/cert.pem" -DPIXSLING_SIGNING_KEY="$signing/key.pem" \
  -DPIXSLING_SIGNING_PASSWORD_FILE="$signing/password"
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
# Wine itself now and then fails to start a program (an empty run with no
# message, seen about once in a thousand runs). That start alone is tried once
# more, by tests/windows/run_under_wine.sh for the test programs and by the
# end-to-end tests' own helper for Pixsling.exe; these are the notes it left.
wine_retries() {
  grep -h "WINE RETRY" "$1/Testing/Temporary/LastTest.log" || echo "Wine started every program at once"
}
ctest --test-dir build-win --output-on-failure --no-tests=error
wine_retries build-win

# ---- The POSIX program, its tests, and Pixsling.exe end to end ------------
part "POSIX build, its tests and Pixsling.exe end to end"
# The plain tree is built through a compiler cache of this run's own, which
# the mutation run's scratch copies then take their unchanged files from.
export CCACHE_DIR="$PWD/build-ccache" CCACHE_BASEDIR=/ CCACHE_NOHASHDIR=1
cmake -S . -B build -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_BUILD_TYPE=Release -DPIXSLING_SANITIZE=OFF -DPIXSLING_FUZZ=OFF \
  -DPIXSLING_TESTS=ON -DPIXSLING_REQUIRE_ALL=ON -DPIXSLING_WINDOWS_EXE="$PWD/build-win/Pixsling.exe" \
  -DPIXSLING_SIGNING_CA="$signing/cert.pem"
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure --no-tests=error -R _wine
wine_retries build
ctest --test-dir build --output-on-failure --no-tests=error -E _wine -j"$jobs"

# ---- Installed into a scratch prefix, and both packages --------------------
part "install and packages"
rm -rf build/scratch-prefix
cmake --install build --prefix build/scratch-prefix
(cd build && cpack -G DEB)
(cd build-win && cpack -G ZIP)
ls -l build/*.deb build-win/*.zip

# ---- Hand-made bugs: each must be caught by the test named for it -----------
part "hand-made bugs"
tests/mutations.sh
part "done"
echo "$part_times$(printf '%6d s  %s' $(( $(date +%s) - run_started )) "in all")"

#!/bin/sh
# Pixsling.exe as the build signed it (PIXSLING_SIGNING_CERT): its
# Authenticode signature verifies against the certificate that signed it,
# a copy with one byte of its code changed or its signature removed does
# not, and the signed program still runs under Wine: --version, and a page
# from the sample. Then the build's signing step on its own, with a key of
# this test's: it signs with the right password, and with a wrong one it
# fails and leaves no program behind.
# Usage: signature.sh PIXSLING_EXE CERTIFICATE WINE SAMPLE SOURCE_DIR
set -eu
exe=$1
certificate=$2
wine=$3
sample=$4
source_dir=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

verify() { osslsigncode verify -in "$1" -CAfile "$certificate" >"$work/verify.log" 2>&1; }
verify "$exe" || { cat "$work/verify.log"; fail "the signature does not verify"; }
grep -q 'Signature verification: ok' "$work/verify.log" || fail "osslsigncode did not say ok"
grep -q "Subject: $(openssl x509 -in "$certificate" -noout -subject -nameopt compat | sed 's/^subject=//')\$" \
  "$work/verify.log" || { cat "$work/verify.log"; fail "signed by another certificate"; }
grep -q 'Message digest algorithm  : SHA256' "$work/verify.log" || fail "not a SHA-256 signature"
echo "signature: verified, SHA-256, by $(openssl x509 -in "$certificate" -noout -subject)"

# A byte of the code section changed: the digest no longer matches.
cp "$exe" "$work/changed.exe"
text=$(/usr/bin/python3 -c 'import pefile,sys; p=pefile.PE(sys.argv[1], fast_load=True); print(next(s.PointerToRawData for s in p.sections if s.Name.rstrip(b"\0")==b".text"))' "$exe")
byte=$(od -An -tu1 -j $((text + 64)) -N1 "$exe" | tr -d ' ')
printf "$(printf '\\%03o' $(( (byte + 1) % 256 )))" |
  dd of="$work/changed.exe" bs=1 seek=$((text + 64)) conv=notrunc status=none
! verify "$work/changed.exe" || fail "a changed program still verifies"
osslsigncode remove-signature -in "$exe" -out "$work/unsigned.exe" >/dev/null 2>&1 || fail "remove-signature"
! verify "$work/unsigned.exe" || fail "a program without its signature verifies"
echo "a changed copy and an unsigned copy do not verify"

said=$("$wine" "$exe" --version | tr -d '\r')
[ "$said" = "Pixsling 1.05" ] || fail "the signed program says: $said"
cp "$sample" "$work/bullet.jpg"
status=0
(cd "$work" && "$wine" "$exe" bullet.jpg page.htm /q >/dev/null 2>&1) || status=$?
[ "$status" -eq 1 ] || fail "the signed program's conversion ended with $status, want 1"
grep -q 'src="data:image/jpg;base64,/9j/' "$work/page.htm" || fail "the signed program wrote no page"
echo "the signed program runs under Wine"

# ---- The signing step: a wrong password signs nothing and keeps nothing ----
"$source_dir/scripts/throwaway-signing-key.sh" "$work/key" >/dev/null
sign() {
  cmake -DOSSLSIGNCODE="$(command -v osslsigncode)" -DEXE="$1" -DCERT="$work/key/cert.pem" \
    -DKEY="$work/key/key.pem" -DPASSWORD_FILE="$2" -DDESCRIPTION=Pixsling \
    -P "$source_dir/cmake/sign_exe.cmake" >"$work/sign.log" 2>&1
}
osslsigncode remove-signature -in "$exe" -out "$work/fresh.exe" >/dev/null 2>&1
sign "$work/fresh.exe" "$work/key/password" || { cat "$work/sign.log"; fail "the signing step failed"; }
osslsigncode verify -in "$work/fresh.exe" -CAfile "$work/key/cert.pem" >/dev/null 2>&1 ||
  fail "the signing step's program does not verify"
echo "not the password" >"$work/wrong"
osslsigncode remove-signature -in "$exe" -out "$work/other.exe" >/dev/null 2>&1
! sign "$work/other.exe" "$work/wrong" || fail "signing with a wrong password succeeded"
[ ! -e "$work/other.exe" ] && [ ! -e "$work/other.exe.signed" ] ||
  fail "a failed signing left a program behind"
# A key without a password, and no password file: signed, never waiting
# for a password on the terminal.
openssl req -x509 -newkey rsa:2048 -nodes -days 30 -subj "/CN=Pixsling test, no password" \
  -addext "extendedKeyUsage=codeSigning" -keyout "$work/plain-key.pem" -out "$work/plain-cert.pem" 2>/dev/null
osslsigncode remove-signature -in "$exe" -out "$work/plain.exe" >/dev/null 2>&1
timeout 120 cmake -DOSSLSIGNCODE="$(command -v osslsigncode)" -DEXE="$work/plain.exe" \
  -DCERT="$work/plain-cert.pem" -DKEY="$work/plain-key.pem" -P "$source_dir/cmake/sign_exe.cmake" \
  >"$work/sign.log" 2>&1 </dev/null || { cat "$work/sign.log"; fail "signing with a key without a password"; }
osslsigncode verify -in "$work/plain.exe" -CAfile "$work/plain-cert.pem" >/dev/null 2>&1 ||
  fail "the program signed with a key without a password does not verify"
[ ! -e "$work/plain.exe.no-password" ] || fail "the empty password file was left behind"
echo "the signing step signs, with or without a password, and with a wrong one leaves no program"

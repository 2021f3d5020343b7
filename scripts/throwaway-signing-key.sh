#!/bin/sh
# Makes a throwaway code-signing certificate for the tests: a self-signed
# certificate (cert.pem), its key encrypted with a random password
# (key.pem) and the password (password) in FOLDER, readable by the user
# alone. Kept as it is when FOLDER holds one already, so that a program
# signed with it still verifies. Never use it to sign what others run.
# Usage: throwaway-signing-key.sh FOLDER
set -eu
folder=$1
[ -s "$folder/cert.pem" ] && [ -s "$folder/key.pem" ] && [ -s "$folder/password" ] && exit 0
umask 077
mkdir -p "$folder"
openssl rand -hex 24 >"$folder/password"
openssl req -x509 -newkey rsa:3072 -sha256 -days 3650 -subj "/CN=Pixsling throwaway test signer" \
  -addext "keyUsage=critical,digitalSignature" -addext "extendedKeyUsage=codeSigning" \
  -keyout "$folder/key.pem" -passout "file:$folder/password" -out "$folder/cert.pem" 2>/dev/null
echo "throwaway signing certificate in $folder"

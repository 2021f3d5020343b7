#!/usr/bin/env bash
# Installs a build tree into a scratch prefix and has bash, zsh and fish each
# complete a table of command lines with the completion file installed
# there, found where each shell looks for it. The switches offered must be
# those the help text names; the input's files those of the image types the
# program knows (PROGRAM_LISTS prints these lists, and its forms' switches,
# which the help must name), any file after /FORCE and
# for the output. The PowerShell completer cannot run here (Debian has no
# PowerShell): it must name the same switches and types.
# Usage: completions.sh BUILD_DIR PROGRAM_LISTS SOURCE_DIR
set -euo pipefail
build=$1
program_lists=$2
source_dir=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
for file in share/bash-completion/completions/pixsling share/fish/vendor_completions.d/pixsling.fish \
            share/zsh/site-functions/_pixsling; do
  [ -f "$prefix/$file" ] || fail "not installed: $file"
done
export PATH="$prefix/bin:$PATH" HOME=$work/home XDG_DATA_DIRS=$prefix/share
mkdir -p "$HOME"

# The switches the help names, upper case, their argument's letter dropped
# ("/W:N" is "/W:"): those of its Arguments and Examples sections.
switches=$("$program_lists" help |
  sed -n '/^ Arguments/,/^ Notes/p; /^ Examples/,/^$/p' |
  grep -oE '/[A-Za-z]+(:[A-Za-z]*)?' | sed -E 's/:[A-Za-z]*$/:/' | tr '[:lower:]' '[:upper:]' | sort -u)
[ "$(printf '%s\n' "$switches" | wc -l)" -ge 12 ] || fail "too few switches read from the help: $switches"
printf '%s\n' "$switches" | grep -qx '/W:' || fail "no /W: in the help: $switches"
# Every form of the program's table is in the help, and so offered below.
while read -r form; do
  printf '%s\n' "$switches" | grep -qx -- "$form" || fail "the help names no $form"
done < <("$program_lists" forms)

# A folder with a file of each known type, one in upper case, one of no
# image type and a subfolder.
fixtures=$work/fixtures
mkdir -p "$fixtures/sub"
mapfile -t extensions < <("$program_lists" types)
[ "${#extensions[@]}" -ge 9 ] || fail "too few image types: ${extensions[*]}"
images=""
for extension in "${extensions[@]}"; do
  touch "$fixtures/a.$extension"
  images+="a.$extension"$'\n'
done
touch "$fixtures/UPPER.PNG" "$fixtures/my café.Png" "$fixtures/note.txt" "$fixtures/-dash.png"
mkdir "$fixtures/sp dir" "$HOME/pics"
touch "$fixtures/sp dir/in.png" "$HOME/pics/in.png"
images+=$'UPPER.PNG\nmy café.Png\nsub\nsp dir'
all_files=$(printf '%s\nnote.txt' "$images")

# ---- One function per shell: the candidates for LINE, one a line ---------
complete_bash() {
  /usr/bin/python3 "$source_dir/tests/package/shell_complete.py" bash - "$1"
}
complete_zsh() {
  /usr/bin/python3 "$source_dir/tests/package/shell_complete.py" zsh "$prefix/share/zsh/site-functions" "$1"
}
complete_fish() {
  fish -c 'complete -C $argv[1]' "$1" | cut -f1
}

# The candidates as a sorted set of names: trailing spaces and slashes
# dropped, each path cut to its last part (shells differ in how much of the
# typed path they repeat), and the folders of the root left out: a word
# that starts with "/" may name one, so every shell offers them beside the
# switches, as "/usr" or "usr". The line as the Tab left it is not one.
normalise() {
  local name
  { grep -v '^LINE: ' || true; } | sed -E 's/[ /]+$//' | while IFS= read -r name; do
    case $name in
      "") ;;
      /[A-Z]*) echo "$name" ;;
      *)
        name=${name##*/}
        [ -d "/$name" ] && [ ! -e "$fixtures/$name" ] || echo "$name"
        ;;
    esac
  done | sort -u
}

# LINE  WANTED (a newline-separated set)
check() {
  local shell=$1 line=$2 wanted got
  wanted=$(printf '%s\n' "$3" | normalise)
  got=$(cd "$fixtures" && "complete_$shell" "$line" | normalise) || { fail "$shell: '$line' failed"; return; }
  if [ "$got" != "$wanted" ]; then
    fail "$shell completes '$line' with: $(echo $got); want: $(echo $wanted)"
  fi
}
only() { printf '%s\n' "$switches" | grep -ix -- "$1" || true; }

for shell in bash zsh fish; do
  check "$shell" "pixsling /" "$switches"
  check "$shell" "pixsling /w" "$(only '/W:')"
  check "$shell" "pixsling /cs" "$(only '/CSS:\|/CSS')"
  check "$shell" "pixsling /mA" "$(only '/MAX:')"
  check "$shell" "pixsling " "$images"
  check "$shell" "pixsling /q " "$images"
  check "$shell" "pixsling /Force " "$all_files"
  check "$shell" "pixsling /ALT:a/b " "$images"
  check "$shell" "pixsling a.png " "$all_files"
  check "$shell" "pixsling - " "$all_files"
  check "$shell" "pixsling a.png out.htm " ""
  check "$shell" "pixsling --v" "--version"
  # Names as the user quotes them, "~", and a switch's quoted text.
  check "$shell" "pixsling 'my c" "my café.Png"
  check "$shell" "pixsling my\\ c" "my café.Png"
  check "$shell" "pixsling 'sp dir'/" "in.png"
  check "$shell" "pixsling ~/pics/" "in.png"
  check "$shell" "pixsling /alt:\"a b\" " "$images"
  check "$shell" "pixsling 'my café.Png' " "$all_files"
done

# A name that begins with "-" would read as a switch: bash and zsh put "./"
# before it once its "-" is typed, fish leaves such names out.
for shell in bash zsh; do
  edited=$(cd "$fixtures" && "complete_$shell" "pixsling -da" | sed -n 's/^LINE: //p')
  [ "$edited" = "pixsling ./-dash.png" ] || fail "$shell completes 'pixsling -da' to: $edited"
done
check fish "pixsling -da" ""

# ---- PowerShell: the same switches and types, by text ----------------------
ps1=$source_dir/completions/pixsling_completion.ps1
for switch in $switches; do
  grep -qF "'$switch'" "$ps1" || fail "the PowerShell completer does not name $switch"
done
for extension in "${extensions[@]}"; do
  grep -q "PixslingImageTypes = .*[(|]$extension[|)]" "$ps1" ||
    fail "the PowerShell completer does not name the type .$extension"
done

[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "bash, zsh and fish complete $(echo $switches) and the files of: ${extensions[*]}"

#!/usr/bin/env bash
# Runs every example command of the README and the manual page as written,
# each in an empty scratch folder with the fixtures its marker names, and
# checks what the marker promises (exit status, lines of output, files made).
# An example without a marker fails, and so does a marker without an example.
# The marker format is described in the README's testing section.
#
#   doc_examples.sh PROGRAM SOURCE_DIR [DOCUMENT...]
#
# PROGRAM is the built tool, run as `pixsling`; the documents default to
# README.md and doc/pixsling.1 under SOURCE_DIR.
set -uo pipefail
program=$(realpath "$1")
source_dir=$(realpath "$2")
shift 2
documents=("$@")
[ ${#documents[@]} -gt 0 ] || documents=("$source_dir/README.md" "$source_dir/doc/pixsling.1")
fixtures=$source_dir/tests/browser/fixtures

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
ln -s "$program" "$work/bin/pixsling"
# No network: the URL's last part names a fixture in the scratch folder.
cat > "$work/bin/curl" <<'EOF'
#!/bin/sh
for argument; do url=$argument; done
exec cat "./${url##*/}"
EOF
chmod +x "$work/bin/curl"

failures=0 examples=0

# ---- Collecting: each example as "document:line", its command, its marker ---
where=() commands=() markers=()
pending=() pending_at=()

add_example() {  # WHERE COMMAND
  if [ ${#pending[@]} -eq 0 ]; then
    echo "FAIL $1: no example marker for: $2"; failures=$((failures + 1)); return
  fi
  where+=("$1") commands+=("$2") markers+=("${pending[0]}")
  pending=("${pending[@]:1}") pending_at=("${pending_at[@]:1}")
}

# Markers left over before a line that is neither a marker nor an example.
unused_markers() {
  local at
  for at in "${pending_at[@]}"; do
    echo "FAIL $at: a marker with no example command after it"; failures=$((failures + 1))
  done
  pending=() pending_at=()
}

read_readme() {  # an indented block after a blank line, outside ``` fences
  local file=$1 name number=0 line previous="" fenced=0 inblock=0
  name=$(basename "$file")
  while IFS= read -r line || [ -n "$line" ]; do
    number=$((number + 1))
    if [[ $line == '```'* ]]; then fenced=$((1 - fenced)); inblock=0
    elif [ $fenced -eq 1 ]; then :
    elif [[ $line =~ ^\<!--\ example:\ (.*)\ --\>$ ]]; then
      pending+=("${BASH_REMATCH[1]}") pending_at+=("$name:$number")
    elif [[ $line == '    '[^\ ]* ]] && { [ $inblock -eq 1 ] || [ -z "$previous" ]; }; then
      inblock=1
      add_example "$name:$number" "${line:4}"
    elif [ -n "$line" ]; then
      inblock=0
      unused_markers
    fi
    previous=$line
  done < "$file"
  unused_markers
}

unroff() {  # the roff escapes the manual page's examples use
  local text=$1
  text=${text//\\(dq/\"}
  text=${text//\\-/-}
  text=${text//\\&/}
  text=${text//\\e/\\}
  printf '%s' "$text"
}

read_manual() {  # every ".Dl $ command" line
  local file=$1 name number=0 line
  name=$(basename "$file")
  while IFS= read -r line || [ -n "$line" ]; do
    number=$((number + 1))
    if [[ $line =~ ^\.\\\"\ example:\ (.*)$ ]]; then
      pending+=("${BASH_REMATCH[1]}") pending_at+=("$name:$number")
    elif [[ $line == '.Dl $ '* ]]; then
      add_example "$name:$number" "$(unroff "${line#.Dl \$ }")"
    else
      unused_markers
    fi
  done < "$file"
  unused_markers
}

for document in "${documents[@]}"; do
  case $document in
    *.md) read_readme "$document" ;;
    *) read_manual "$document" ;;
  esac
done

# ---- Running ---------------------------------------------------------------
given() {  # NAME: a fixture chosen by the name's extension
  local name=$1 extension=${1##*.}
  mkdir -p "$(dirname "$name")"
  case ${extension,,} in
    jpg|jpeg|png|gif|bmp|ico|svg|webp) cp "$fixtures/red-blue.${extension,,}" "$name" ;;
    htm|html) printf 'old page\n' > "$name" ;;
    *) head -c 64 /dev/zero | tr '\0' 'x' > "$name" ;;
  esac
}

trim() { local text=$1; text=${text#"${text%%[! ]*}"}; printf '%s' "${text%"${text##*[! ]}"}"; }

# check CLAUSE: one promise, in the scratch folder after the run.
check() {
  local clause=$1 text name
  case $clause in
    "exit "*) [ "${clause#exit }" = "$status" ] || { echo "exit status $status, not ${clause#exit }"; return 1; } ;;
    "out "*) grep -qF -- "$(trim "${clause#out }")" "$work/out" || { echo "no line of standard output holds '${clause#out }'"; return 1; } ;;
    "err "*) grep -qF -- "$(trim "${clause#err }")" "$work/err" || { echo "no line of standard error holds '${clause#err }'"; return 1; } ;;
    "no out "*) ! grep -qF -- "$(trim "${clause#no out }")" "$work/out" || { echo "standard output holds '${clause#no out }'"; return 1; } ;;
    "no err "*) ! grep -qF -- "$(trim "${clause#no err }")" "$work/err" || { echo "standard error holds '${clause#no err }'"; return 1; } ;;
    "file "*)
      read -r name text <<< "${clause#file }"
      [ -f "$name" ] || { echo "no file $name"; return 1; }
      case $text in
        "") ;;
        "has "*) grep -qF -- "$(trim "${text#has }")" "$name" || { echo "$name holds no '${text#has }'"; return 1; } ;;
        "lacks "*) ! grep -qF -- "$(trim "${text#lacks }")" "$name" || { echo "$name holds '${text#lacks }'"; return 1; } ;;
        "starts "*) [[ $(head -n 1 "$name") == "$(trim "${text#starts }")"* ]] || { echo "$name does not start with '${text#starts }'"; return 1; } ;;
        *) echo "unknown file clause '$clause'"; return 1 ;;
      esac ;;
    "given "*) ;;
    *) echo "unknown clause '$clause'"; return 1 ;;
  esac
}

run_example() {  # WHERE COMMAND MARKER
  local at=$1 command=$2 marker=$3 clause clauses problem="" name has_exit=0
  IFS=';' read -ra clauses <<< "$marker"
  for clause in "${clauses[@]}"; do
    clause=$(trim "$clause")
    if [[ $clause == "skip "* ]]; then echo "skip $at: $command (${clause#skip })"; return; fi
    [[ $clause == "exit "* ]] && has_exit=1
  done
  examples=$((examples + 1))
  if [ $has_exit -eq 0 ]; then
    echo "FAIL $at: $command: the marker promises no exit status"; failures=$((failures + 1)); return
  fi
  rm -rf "$work/scratch" && mkdir "$work/scratch"
  (
    cd "$work/scratch" || exit 1
    for clause in "${clauses[@]}"; do
      clause=$(trim "$clause")
      if [[ $clause == "given "* ]]; then
        for name in ${clause#given }; do given "$name"; done
      fi
    done
    PATH="$work/bin:/usr/bin:/bin" timeout 30 bash -c "$command" < /dev/null > "$work/out" 2> "$work/err"
    status=$?
    for clause in "${clauses[@]}"; do
      clause=$(trim "$clause")
      problem=$(check "$clause") || { echo "$problem"; exit 1; }
    done
  ) > "$work/problem"
  if [ $? -eq 0 ]; then
    echo "ok   $at: $command"
  else
    echo "FAIL $at: $command: $(cat "$work/problem")"; failures=$((failures + 1))
    sed 's/^/     out: /' "$work/out" | head -n 5
    sed 's/^/     err: /' "$work/err" | head -n 5
  fi
}

for i in "${!commands[@]}"; do run_example "${where[$i]}" "${commands[$i]}" "${markers[$i]}"; done
echo "documented examples: $examples run, ${#commands[@]} in all, $failures failed"
[ "$examples" -gt 0 ] && [ "$failures" -eq 0 ]

#!/usr/bin/env bash
# Runs every example command of the README and the manual page as written,
# each in an empty scratch folder with the fixtures its marker names, and
# checks what the marker promises (exit status, lines of output, files made).
# A command written inline in the prose, a code span that begins with
# "pixsling ", is run the same way, under a marker that names it. An example
# or an inline command without a marker fails, and so does a marker without
# its command. The marker format is described in the README's testing
# section.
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
# `pixsling` notes each run's exit status, so that a run whose status the
# command's own hides (one inside `$(...)`, or before `|`) is checked too.
cat > "$work/bin/pixsling" <<EOF
#!/bin/sh
"$program" "\$@"
status=\$?
echo "\$status" >> "$work/runs"
exit "\$status"
EOF
chmod +x "$work/bin/pixsling"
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
# Inline commands of the document being read, and the markers that name them.
inline_at=() inline_commands=()
declare -A inline_markers=() inline_marker_at=()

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

add_inline_marker() {  # WHERE COMMAND MARKER
  if [ -n "${inline_markers[$2]+set}" ]; then
    echo "FAIL $1: a second marker for the inline command: $2"; failures=$((failures + 1)); return
  fi
  inline_markers[$2]=$3 inline_marker_at[$2]=$1
}

# Every code span of PARAGRAPH that begins with "pixsling ", its white space
# as one space (a span may run over a line break).
inline_spans() {  # WHERE PARAGRAPH
  local at=$1 rest=$2 span
  while [[ $rest =~ \`([^\`]+)\`(.*)$ ]]; do
    span=${BASH_REMATCH[1]} rest=${BASH_REMATCH[2]}
    span=$(tr -s ' ' <<< "$span")
    if [[ $span == "pixsling "* ]]; then inline_at+=("$at") inline_commands+=("$span"); fi
  done
}

# Each inline command runs under its marker; a marker names a command.
pair_inline() {
  local i command
  declare -A seen=()
  for i in "${!inline_commands[@]}"; do
    command=${inline_commands[$i]}
    if [ -z "${inline_markers[$command]+set}" ]; then
      echo "FAIL ${inline_at[$i]}: no inline example marker for: $command"; failures=$((failures + 1))
    elif [ -z "${seen[$command]+set}" ]; then
      seen[$command]=1
      where+=("${inline_at[$i]}") commands+=("$command") markers+=("${inline_markers[$command]}")
    fi
  done
  for command in "${!inline_markers[@]}"; do
    [ -n "${seen[$command]+set}" ] ||
      { echo "FAIL ${inline_marker_at[$command]}: a marker with no inline command: $command"; failures=$((failures + 1)); }
  done
  inline_at=() inline_commands=() inline_markers=() inline_marker_at=()
}

read_readme() {  # an indented block after a blank line, outside ``` fences
  local file=$1 name number=0 line previous="" fenced=0 inblock=0 paragraph="" paragraph_at=""
  name=$(basename "$file")
  while IFS= read -r line || [ -n "$line" ]; do
    number=$((number + 1))
    if [[ $line == '```'* ]]; then fenced=$((1 - fenced)); inblock=0
    elif [ $fenced -eq 1 ]; then :
    elif [[ $line =~ ^\<!--\ example:\ (.*)\ --\>$ ]]; then
      pending+=("${BASH_REMATCH[1]}") pending_at+=("$name:$number")
    elif [[ $line =~ ^\ *\<!--\ inline\ example\ \`([^\`]+)\`:\ (.*)\ --\>$ ]]; then
      add_inline_marker "$name:$number" "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}"
      unused_markers
    elif [[ $line == '    '[^\ ]* ]] && { [ $inblock -eq 1 ] || [ -z "$previous" ]; }; then
      inblock=1
      add_example "$name:$number" "${line:4}"
    elif [ -n "$line" ]; then
      inblock=0
      unused_markers
      # A list item, a table row and a heading each begin a new stretch.
      if [[ $line =~ ^(\ *[-*]\ |\||#) ]] && [ -n "$paragraph" ]; then
        inline_spans "$paragraph_at" "$paragraph"
        paragraph=""
      fi
      [ -n "$paragraph" ] || paragraph_at=$name:$number
      paragraph+=" $line"
      previous=$line
      continue
    fi
    [ -z "$paragraph" ] || inline_spans "$paragraph_at" "$paragraph"
    paragraph=""
    previous=$line
  done < "$file"
  [ -z "$paragraph" ] || inline_spans "$paragraph_at" "$paragraph"
  unused_markers
  pair_inline
}

unroff() {  # the roff escapes the manual page's examples use
  local text=$1
  text=${text//\\(dq/\"}
  text=${text//\\-/-}
  text=${text//\\&/}
  text=${text//\\e/\\}
  printf '%s' "$text"
}

read_manual() {  # every ".Dl $ command" line, and every ".Ql pixsling ..."
  local file=$1 name number=0 line
  name=$(basename "$file")
  while IFS= read -r line || [ -n "$line" ]; do
    number=$((number + 1))
    if [[ $line =~ ^\.\\\"\ example:\ (.*)$ ]]; then
      pending+=("${BASH_REMATCH[1]}") pending_at+=("$name:$number")
    elif [[ $line =~ ^\.\\\"\ inline\ example\ \`([^\`]+)\`:\ (.*)$ ]]; then
      add_inline_marker "$name:$number" "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}"
    elif [[ $line == '.Dl $ '* ]]; then
      add_example "$name:$number" "$(unroff "${line#.Dl \$ }")"
    else
      [[ $line == '.Ql pixsling '* ]] && inline_spans "$name:$number" "\`$(unroff "${line#.Ql }")\`"
      unused_markers
    fi
  done < "$file"
  unused_markers
  pair_inline
}

for document in "${documents[@]}"; do
  case $document in
    *.md) read_readme "$document" ;;
    *) read_manual "$document" ;;
  esac
done

# ---- Running ---------------------------------------------------------------
given() {  # NAME or NAME=EXTENSION: a fixture chosen by the extension
  local name=${1%%=*} extension=${1##*.}
  [[ $1 == *=* ]] && extension=${1#*=}
  mkdir -p "$(dirname "$name")" "$work/given/$(dirname "$name")"
  case ${extension,,} in
    jpg|jpeg|png|gif|bmp|ico|svg|webp) cp "$fixtures/red-blue.${extension,,}" "$name" ;;
    htm|html) printf 'old page\n' > "$name" ;;
    *) head -c 64 /dev/zero | tr '\0' 'x' > "$name" ;;
  esac
  cp "$name" "$work/given/$name"
}

trim() { local text=$1; text=${text#"${text%%[! ]*}"}; printf '%s' "${text%"${text##*[! ]}"}"; }

# Base64 NAME: the Base64 text of the given file NAME as it was given.
base64_of() {
  [ -f "$work/given/$1" ] || { echo "no given file $1" >&2; return 1; }
  base64 -w 0 "$work/given/$1"
}

# holds FILE TEXT: whether a line of FILE holds TEXT; `line TEXT` is a line
# that is TEXT exactly, `base64 NAME` a line that holds the whole Base64 text
# of the given file NAME, unbroken, and `carries NAME` the same text where
# line breaks may cut it.
holds() {
  local text=$2 encoded
  case $2 in
    "line "*) grep -qxF -- "$(trim "${text#line }")" "$1" ;;
    "base64 "*) encoded=$(base64_of "$(trim "${text#base64 }")") || return 2; grep -qF -- "$encoded" "$1" ;;
    "carries "*)
      encoded=$(base64_of "$(trim "${text#carries }")") || return 2
      tr -d '\r\n' < "$1" | grep -qF -- "$encoded" ;;
    *) grep -qF -- "$(trim "$text")" "$1" ;;
  esac
}
# lacks FILE TEXT: no line of FILE holds TEXT (a clause that cannot be
# checked is no pass).
lacks() { holds "$@"; [ $? -eq 1 ]; }

# check CLAUSE: one promise, in the scratch folder after the run.
check() {
  local clause=$1 text name runs
  case $clause in
    "exit "*) [ "${clause#exit }" = "$status" ] || { echo "exit status $status, not ${clause#exit }"; return 1; } ;;
    "runs exit "*)
      runs=$(paste -sd ' ' "$work/runs" 2>/dev/null)
      [ "${clause#runs exit }" = "$runs" ] || { echo "pixsling's exit statuses '$runs', not '${clause#runs exit }'"; return 1; } ;;
    "out "*) holds "$work/out" "${clause#out }" || { echo "no line of standard output holds '${clause#out }'"; return 1; } ;;
    "err "*) holds "$work/err" "${clause#err }" || { echo "no line of standard error holds '${clause#err }'"; return 1; } ;;
    "no out "*) lacks "$work/out" "${clause#no out }" || { echo "standard output holds '${clause#no out }'"; return 1; } ;;
    "no err "*) lacks "$work/err" "${clause#no err }" || { echo "standard error holds '${clause#no err }'"; return 1; } ;;
    "file "*)
      read -r name text <<< "${clause#file }"
      [ -f "$name" ] || { echo "no file $name"; return 1; }
      case $text in
        "") ;;
        "has "*) holds "$name" "${text#has }" || { echo "$name holds no '${text#has }'"; return 1; } ;;
        "lacks "*) lacks "$name" "${text#lacks }" || { echo "$name holds '${text#lacks }'"; return 1; } ;;
        "starts "*) [[ $(head -n 1 "$name") == "$(trim "${text#starts }")"* ]] || { echo "$name does not start with '${text#starts }'"; return 1; } ;;
        *) echo "unknown file clause '$clause'"; return 1 ;;
      esac ;;
    "given "*|"input "*) ;;
    *) echo "unknown clause '$clause'"; return 1 ;;
  esac
}

run_example() {  # WHERE COMMAND MARKER
  local at=$1 command=$2 marker=$3 clause clauses problem="" name has_exit=0 has_runs=0 input=/dev/null
  IFS=';' read -ra clauses <<< "$marker"
  for clause in "${clauses[@]}"; do
    clause=$(trim "$clause")
    if [[ $clause == "skip "* ]]; then echo "skip $at: $command (${clause#skip })"; return; fi
    [[ $clause == "exit "* ]] && has_exit=1
    [[ $clause == "runs exit "* ]] && has_runs=1
    [[ $clause == "input "* ]] && input=${clause#input }
  done
  examples=$((examples + 1))
  if [ $has_exit -eq 0 ]; then
    echo "FAIL $at: $command: the marker promises no exit status"; failures=$((failures + 1)); return
  fi
  rm -rf "$work/scratch" "$work/given" "$work/runs" && mkdir "$work/scratch" "$work/given"
  (
    cd "$work/scratch" || exit 1
    for clause in "${clauses[@]}"; do
      clause=$(trim "$clause")
      if [[ $clause == "given "* ]]; then
        for name in ${clause#given }; do given "$name"; done
      fi
    done
    PATH="$work/bin:/usr/bin:/bin" timeout 30 bash -c "$command" < "$input" > "$work/out" 2> "$work/err"
    status=$?
    # Without a clause of its own, every run of pixsling has the command's
    # status; a command that names it must run it.
    if [ $has_runs -eq 0 ]; then
      [ -s "$work/runs" ] || [[ $command != *pixsling* ]] || { echo "pixsling never ran"; exit 1; }
      [ ! -s "$work/runs" ] || ! grep -qvxF -- "$status" "$work/runs" ||
        { echo "pixsling's exit statuses '$(paste -sd ' ' "$work/runs")', not the command's $status"; exit 1; }
    fi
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

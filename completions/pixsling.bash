# bash completion for pixsling                             -*- shell-script -*-
#
# Offers the switches the help lists, matched in either case, and for the
# input the files of the image types pixsling knows (any file after /FORCE);
# for the output, any file. A word that starts with "/" and holds no further
# "/" may be a switch or a folder in the root, so both are offered.
#
# The words are read from the line itself, not from COMP_WORDS: bash splits
# COMP_WORDS at ':', which would cut "/W:72" in three.

_pixsling_switches=(/FORCE /W: /Q /Y /URI /IMG /SIZE /ALT: /MD /CSS /CSS: /MAX: /TEXT)
_pixsling_types='png|gif|jpg|jpeg|bmp|ico|webp|avif|svg'

# A word before the one completed: a file name (positional), or a switch.
_pixsling_is_positional() {
    case $1 in
        -) return 0 ;;
        [/-][Aa][Ll][Tt]:* | [/-][Cc][Ss][Ss]:*) return 1 ;;
        /*/*) return 0 ;;
        [/-]*) return 1 ;;
    esac
    return 0
}

_pixsling_offer_switches() {
    local cur=$1 switch
    for switch in "${_pixsling_switches[@]}"; do
        [[ ${switch^^} == "${cur^^}"* ]] && COMPREPLY+=("$switch")
    done
    compopt -o nospace 2>/dev/null
    local i
    for i in "${!COMPREPLY[@]}"; do
        [[ ${COMPREPLY[i]} == *: ]] || COMPREPLY[i]+=' '
    done
    # bash replaces only what follows the last ':' of the word.
    if [[ $cur == *:* && $COMP_WORDBREAKS == *:* ]]; then
        local -a trimmed=()
        for i in "${COMPREPLY[@]}"; do
            i=${i#"${cur%"${cur##*:}"}"}
            [ -n "$i" ] && trimmed+=("$i")
        done
        COMPREPLY=("${trimmed[@]}")
    fi
    while IFS= read -r i; do COMPREPLY+=("$i/"); done < <(compgen -d -- "$cur")
}

_pixsling_offer_files() {
    local cur=$1 images=$2 name lower
    compopt -o filenames 2>/dev/null
    while IFS= read -r name; do
        lower=${name,,}
        if [[ -d $name ]]; then
            COMPREPLY+=("$name")
        elif [[ $images == any ]] || [[ $lower =~ \.($_pixsling_types)$ ]]; then
            COMPREPLY+=("$name")
        fi
    done < <(compgen -f -- "$cur")
}

_pixsling() {
    local line=${COMP_LINE:0:COMP_POINT} cur=""
    local -a words
    read -ra words <<<"$line"
    if [[ $line == *[![:space:]] ]]; then
        cur=${words[${#words[@]} - 1]}
        unset 'words[${#words[@]}-1]'
    fi
    local positional=0 images=known word
    for word in "${words[@]:1}"; do
        if _pixsling_is_positional "$word"; then
            positional=$((positional + 1))
        elif [[ ${word^^} == [/-]FORCE ]]; then
            images=any
        fi
    done
    COMPREPLY=()
    if [[ $cur == /* && $cur != /*/* ]]; then
        _pixsling_offer_switches "$cur"
    elif [[ $cur == -* && $cur != - ]]; then
        COMPREPLY=($(compgen -W '--help --version' -- "$cur"))
    elif [ "$positional" -eq 0 ]; then
        _pixsling_offer_files "$cur" "$images"
    elif [ "$positional" -eq 1 ]; then
        _pixsling_offer_files "$cur" any
    fi
}

complete -F _pixsling pixsling

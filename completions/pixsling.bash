# bash completion for pixsling                             -*- shell-script -*-
#
# Offers the switches the help lists, matched in either case, and for the
# input the files of the image types pixsling knows (any file after /FORCE);
# for the output, any file. A word that starts with "/" and holds no further
# "/" may be a switch or a folder in the root, so both are offered. A name
# that begins with "-" would read as a switch: it is offered as "./-name",
# once its "-" is typed. Needs bash-completion, which loads this file at the
# first Tab.

_pixsling_switches=(/FORCE /W: /Q /Y /URI /IMG /SIZE /ALT: /MD /CSS /CSS: /MAX: /TEXT /CLIP)
_pixsling_types='png|gif|jpg|jpeg|bmp|ico|webp|avif|svg'

# A word before the one completed, as typed: a file name, or a switch.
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
    local i
    for i in "${!COMPREPLY[@]}"; do
        [[ ${COMPREPLY[i]} == *: ]] && compopt -o nospace 2>/dev/null
    done
    # bash replaces only what follows the last ':' of the word; a switch
    # typed whole up to its colon leaves nothing to add.
    __ltrim_colon_completions "$cur"
    local -a left=()
    for i in "${COMPREPLY[@]}"; do [ -n "$i" ] && left+=("$i"); done
    COMPREPLY=("${left[@]}")
    local -a folders
    mapfile -t folders < <(compgen -d -- "$cur")
    for i in "${folders[@]}"; do COMPREPLY+=("$i/"); done
    [ ${#folders[@]} -gt 0 ] && compopt -o nospace 2>/dev/null
}

# Files and folders, quoted, tilde and all, by bash-completion; then, for
# the input, only the files of a known type.
_pixsling_offer_files() {
    local images=$1 name path
    _filedir
    local -a kept=()
    for name in "${COMPREPLY[@]}"; do
        path=$name
        [[ $path == "~/"* ]] && path=$HOME/${path#"~/"}
        if [[ -d $path || $images == any ]] || [[ ${name,,} =~ \.($_pixsling_types)$ ]]; then
            if [[ $name == -* ]]; then
                [[ $cur == -* ]] || continue
                name=./$name
            fi
            kept+=("$name")
        fi
    done
    COMPREPLY=("${kept[@]}")
}

_pixsling() {
    local cur prev words cword
    _init_completion -n : || return
    local positional=0 images=known word
    for word in "${words[@]:1:cword-1}"; do
        if _pixsling_is_positional "$word"; then
            positional=$((positional + 1))
        elif [[ ${word^^} == [/-]FORCE ]]; then
            images=any
        fi
    done
    COMPREPLY=()
    if [[ $cur == /* && $cur != /*/* ]]; then
        _pixsling_offer_switches "$cur"
    elif [[ $cur == --* ]]; then
        COMPREPLY=($(compgen -W '--help --version' -- "$cur"))
    elif [ "$positional" -eq 0 ]; then
        _pixsling_offer_files "$images"
    elif [ "$positional" -eq 1 ]; then
        _pixsling_offer_files any
    fi
} &&
    complete -F _pixsling pixsling

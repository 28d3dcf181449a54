# bash completion for ondrel-cli: its options, the titles of the Formats,
# Qualities and pop-up choices, and file and folder names. The program itself
# says what each option takes (ondrel-cli --completions), so the completion
# follows whichever ondrel-cli is being completed.

# Offers the titles in $1 (separated by tabs) that begin with what was typed.
# Readline quotes the chosen one as a single word, since titles hold spaces
# and parentheses.
_ondrel_cli_titles()
{
    local typed=${cur#[\"\']} title
    typed=${typed//\\/}
    local -a titles
    IFS=$'\t' read -r -a titles <<<"$1"
    COMPREPLY=()
    for title in "${titles[@]}"; do
        [[ $title == "$typed"* ]] && COMPREPLY+=("$title")
    done
    compopt -o filenames
}

_ondrel_cli()
{
    local cur prev words cword split
    _init_completion -s || return

    local table
    table=$("$1" --completions 2>/dev/null) || table=
    local -A kinds choices
    local name kind rest
    while IFS=$'\t' read -r name kind rest; do
        [[ -n $name ]] || continue
        kinds[$name]=$kind
        choices[$name]=$rest
    done <<<"$table"

    local i
    for ((i = 1; i < cword; i++)); do
        if [[ ${words[i]} == -- ]]; then
            _filedir
            return
        fi
    done

    local takes=
    [[ -n $prev ]] && takes=${kinds[$prev]-}
    case $takes in
        file) _filedir; return ;;
        folder) _filedir -d; return ;;
        choice) _ondrel_cli_titles "${choices[$prev]}"; return ;;
        value) return ;;
    esac
    $split && return

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "${!kinds[*]}" -- "$cur"))
        return
    fi
    _filedir
}
complete -F _ondrel_cli ondrel-cli

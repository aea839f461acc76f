# bash completion for tarnwick-check, the headless link checker.
_tarnwick_check() {
    local cur prev
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    case $prev in
        --format)
            mapfile -t COMPREPLY < <(compgen -W 'text json' -- "$cur")
            return
            ;;
        --sites)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            return
            ;;
        --parallel|--per-host|--workers|--timeout|--max-retry-wait|--user-agent)
            # A number or a text: nothing to offer.
            COMPREPLY=()
            return
            ;;
    esac
    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W '--all --dry-run --format --parallel --per-host
            --workers --timeout --max-retry-wait --ignore-blocked --quiet --user-agent --sites
            --help --help-all --version -h -v' -- "$cur")
        return
    fi
    # The list file or a bookmarks export.
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
}
complete -F _tarnwick_check tarnwick-check

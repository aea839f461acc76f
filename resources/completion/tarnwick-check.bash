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
        --browser)
            mapfile -t COMPREPLY < <(compgen -W 'firefox chromium chrome brave edge vivaldi opera all' -- "$cur")
            return
            ;;
        --profile)
            # A profile's name: --list-browsers shows them.
            COMPREPLY=()
            return
            ;;
        --parallel|--per-host|--workers|--timeout|--fail-after|--history)
            # A number or a URL: nothing to offer.
            COMPREPLY=()
            return
            ;;
    esac
    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W '--all --dry-run --format --parallel --per-host
            --workers --timeout --quiet --fail-after --no-history --history --forget-history
            --help --help-all --version -h -v
            --browser --profile --list-browsers' -- "$cur")
        return
    fi
    # The list file or a bookmarks export.
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
}
complete -F _tarnwick_check tarnwick-check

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
        --schedule)
            mapfile -t COMPREPLY < <(compgen -W 'daily weekly off' -- "$cur")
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
        --export-bookmarks)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -X '!*.html' -- "$cur"; compgen -d -- "$cur")
            return
            ;;
        --sites)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            return
            ;;
        --parallel|--per-host|--workers|--timeout|--max-retry-wait|--user-agent|--fail-after|--history)
            # A number, a text or a URL: nothing to offer.
            COMPREPLY=()
            return
            ;;
    esac
    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W '--all --dry-run --format --parallel --per-host
            --workers --timeout --max-retry-wait --ignore-blocked --quiet --schedule --notify
            --user-agent --sites
            --fail-after --no-history --history --forget-history
            --browser --profile --list-browsers --export-bookmarks --without-bad --suggest
            --help --help-all --version -h -v' -- "$cur")
        return
    fi
    # The list file or a bookmarks export.
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
}
complete -F _tarnwick_check tarnwick-check

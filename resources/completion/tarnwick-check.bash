# bash completion for tarnwick-check, the headless link checker.
_tarnwick_check() {
    local cur prev
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    case $prev in
        --format)
            mapfile -t COMPREPLY < <(compgen -W 'text json jsonl csv markdown junit sarif github' -- "$cur")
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
        --export-bookmarks|--report)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -X '!*.html' -- "$cur"; compgen -d -- "$cur")
            return
            ;;
        --output)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            return
            ;;
        --from-results)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -X '!*.jsonl' -- "$cur"; compgen -d -- "$cur")
            return
            ;;
        --sites)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            return
            ;;
        --parallel|--per-host|--workers|--timeout|--max-retry-wait|--user-agent|--fail-after|--max-age|--history|--mark-not-broken|--unmark|--shard)
            # A number, a text or a URL: nothing to offer.
            COMPREPLY=()
            return
            ;;
    esac
    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W '--all --dry-run --use-new-addresses --format --parallel --per-host
            --workers --timeout --max-retry-wait --ignore-blocked --quiet --schedule --notify
            --user-agent --sites
            --fail-after --max-age --no-history --history --forget-history
            --mark-not-broken --unmark
            --browser --profile --list-browsers --export-bookmarks --without-bad --suggest
            --output --step-summary --from-results
            --shard --report
            --help --help-all --version -h -v' -- "$cur")
        return
    fi
    # The list file or a bookmarks export.
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
}
complete -F _tarnwick_check tarnwick-check

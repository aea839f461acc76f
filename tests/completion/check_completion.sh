#!/usr/bin/env bash
# The shell completions of tarnwick-check against its own --help: each file names every option
# the help lists, so an option added without its completion fails here. The bash completion is
# also run, as bash runs it on a Tab, on a few command lines.
set -euo pipefail
checker=$1
folder=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

LANGUAGE=en "$checker" --help >"$work/help.txt"
mapfile -t longs < <(grep -oE -- '(^|[ ,])--[a-z][a-z-]*' "$work/help.txt" | grep -oE -- '--[a-z-]+' | sort -u)
mapfile -t shorts < <(grep -oE -- '^ +-[a-zA-Z],' "$work/help.txt" | grep -oE -- '-[a-zA-Z]' | sort -u)
[ ${#longs[@]} -ge 8 ] || fail "found only ${#longs[@]} long options in --help: ${longs[*]}"
[ ${#shorts[@]} -ge 1 ] || fail "found no short option in --help"

# complete WORD...: what the bash completion offers for the command line ending in WORD...
complete_bash() {
  bash -c 'source "$1"; shift; COMP_WORDS=(tarnwick-check "$@"); COMP_CWORD=$#
           _tarnwick_check; [ ${#COMPREPLY[@]} -eq 0 ] || printf "%s\n" "${COMPREPLY[@]}"' _ "$bash_file" "$@" | sort | tr '\n' ' '
}
check_bash() {  # check_bash EXPECTED WORD...
  local expected=$1 got
  shift
  got=$(complete_bash "$@")
  [ "$got" = "$expected" ] || fail "bash: tarnwick-check $* offered '$got', not '$expected'"
}
bash_file=$folder/tarnwick-check.bash
zsh_file=$folder/_tarnwick-check
fish_file=$folder/tarnwick-check.fish
for option in "${longs[@]}"; do
  name=${option#--}
  grep -qE -- "(^|[^a-z-])$option([^a-z-]|\$)" "$zsh_file" || fail "zsh lacks $option"
  grep -qE -- "-l $name( |\$)" "$fish_file" || fail "fish lacks $option"
done
# What bash offers on "tarnwick-check -<Tab>" holds every option of the help.
offered=" $(complete_bash -)"
for option in "${longs[@]}" "${shorts[@]}"; do
  [[ $offered == *" $option "* ]] || fail "bash does not offer $option"
done
for option in "${shorts[@]}"; do
  letter=${option#-}
  grep -qE -- "(^|[^a-z-])$option([^a-z-]|\$)" "$zsh_file" || fail "zsh lacks $option"
  grep -qE -- "-s $letter( |\$)" "$fish_file" || fail "fish lacks $option"
done

# Every file is valid in its shell where that shell is present.
bash -n "$bash_file" || fail "bash -n"
if command -v zsh >/dev/null; then zsh -n "$zsh_file" || fail "zsh -n"; fi
if command -v fish >/dev/null; then fish --no-execute "$fish_file" || fail "fish --no-execute"; fi

touch "$work/links.txt" "$work/lists.html"
check_bash "--dry-run " --d
check_bash "csv github json jsonl junit markdown sarif text " --format ""
check_bash "json jsonl junit " --format j
check_bash "" --parallel ""
check_bash "" --max-retry-wait ""
check_bash "daily off weekly " --schedule ""
check_bash "weekly " --schedule w
check_bash "--notify " "$work/links.txt" --schedule daily --not
check_bash "--parallel --per-host --profile " --all --p
check_bash "chrome chromium " --browser ch
check_bash "" --profile ""
check_bash "--quiet " "$work/links.txt" --q
check_bash "$work/links.txt $work/lists.html " "$work/l"

[ "$failures" -eq 0 ] || exit 1
echo "completion: all checks passed"

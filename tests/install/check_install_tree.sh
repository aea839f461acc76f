#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop and a package need:
# every file in place, the desktop entry and the AppStream metadata valid, the manual pages
# rendering and naming every option, and the installed checker keeping its files in the
# user's folders although its own folder is writable.
set -euo pipefail
build=$1
id=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

for f in bin/tarnwick bin/tarnwick-check \
         "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml" \
         "share/icons/hicolor/scalable/apps/$id.svg" "share/icons/hicolor/48x48/apps/$id.png" \
         share/man/man1/tarnwick.1.gz share/man/man1/tarnwick-check.1.gz \
         share/tarnwick/help.html share/doc/tarnwick/copyright share/doc/tarnwick/changelog.gz \
         share/bash-completion/completions/tarnwick-check share/zsh/vendor-completions/_tarnwick-check \
         share/fish/vendor_completions.d/tarnwick-check.fish share/tarnwick/translations/tarnwick_de.qm \
         "lib/systemd/user/tarnwick-check@.service" "lib/systemd/user/tarnwick-check@.timer"; do
  [ -f "$prefix/$f" ] || fail "missing $f"
done
grep -qx "Icon=$id" "$prefix/share/applications/$id.desktop" || fail "the desktop entry names another icon"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" \
  "$prefix/share/metainfo/$id.metainfo.xml" || fail "the metadata launches another desktop entry"
grep -q 'screenshot.png</image>' "$prefix/share/metainfo/$id.metainfo.xml" \
  || fail "the metadata names no screenshot"

desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >"$work/as.log" 2>&1 \
  || { cat "$work/as.log"; fail "appstreamcli validate"; }

# Each page renders without a complaint, and names every option the checker's --help lists.
for page in tarnwick tarnwick-check; do
  if ! MANWIDTH=100 man -l "$prefix/share/man/man1/$page.1.gz" >"$work/$page.txt" 2>"$work/$page.err" \
       || [ -s "$work/$page.err" ]; then
    cat "$work/$page.err"
    fail "man -l $page"
  fi
done
"$prefix/bin/tarnwick-check" --help >"$work/help.txt"
for option in $(grep -oE -- '--[a-z][a-z-]+' "$work/help.txt" | sort -u); do
  grep -q -- "$option" "$work/tarnwick-check.txt" || fail "tarnwick-check(1) lacks $option"
done
for code in 0 1 2 130; do
  grep -qE "^ +$code\$" "$work/tarnwick-check.txt" || fail "tarnwick-check(1) lacks exit status $code"
done

version=$("$prefix/bin/tarnwick-check" --version)
[[ $version == "tarnwick-check "* ]] || fail "--version said: $version"

# The installed checker, its bin folder writable: the default list is looked for in the
# user's data folder, and nothing is written beside the executable.
out=$(HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
      "$prefix/bin/tarnwick-check" 2>&1) && fail "a missing default list was no error"
[[ $out == *"$work/data/tarnwick/files/linklist.txt: no such file"* ]] \
  || fail "the installed checker looked elsewhere: $out"
[ ! -e "$prefix/bin/tarnwick.ini" ] && [ ! -e "$prefix/bin/files" ] \
  || fail "the installed checker wrote into its bin folder"

# The installed checker finds its catalogue in the data folder and speaks the user's language.
out=$(LANGUAGE=de "$prefix/bin/tarnwick-check" --format xml 2>&1) && fail "--format xml was no error"
[[ $out == *"--format muss eines von text, json"* ]] || fail "the installed checker spoke no German: $out"

[ "$failures" -eq 0 ] || exit 1
echo "install tree: all checks passed"

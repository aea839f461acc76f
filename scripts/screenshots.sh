#!/usr/bin/env bash
# Takes the README's and the AppStream metadata's screenshots of the window, in English and in
# German, under Xvfb: the first-start size and a wide window, the filter bar, Preferences and
# the help window. The list is checked first by tarnwick-check through a loopback stand-in for
# the web (an HTTP proxy that answers every site itself), so the statuses, kinds and history are
# real. Needs: xvfb, xdotool, imagemagick (not needed to build or test).
#   scripts/screenshots.sh [BUILD_BIN] [OUT]   (default build/default/bin, docs/screenshots)
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$(realpath "${1:-build/default/bin}")
out=$(realpath -m "${2:-docs/screenshots}")
for tool in Xvfb xdotool import python3; do
  command -v "$tool" >/dev/null || { echo "screenshots: $tool is missing" >&2; exit 1; }
done
mkdir -p "$out"
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# A portable copy: the home folder is the executable's own.
mkdir -p "$work/bin"
cp "$bin/tarnwick" "$bin/tarnwick-check" "$work/bin/"
cp "$bin"/help*.html "$work/bin/" 2>/dev/null || true
cp -r "$bin/translations" "$work/bin/"

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
timeout 600 python3 scripts/screenshot_web.py "$port" &
pids+=($!)
sleep 1

list=$work/bin/files/linklist.txt
mkdir -p "$work/bin/files"
python3 scripts/screenshot_web.py --list >"$list"
export http_proxy=http://127.0.0.1:$port HTTP_PROXY=http://127.0.0.1:$port no_proxy=
timeout 120 "$work/bin/tarnwick-check" --quiet "$list" >/dev/null || true

export DISPLAY=:93
timeout 600 Xvfb "$DISPLAY" -screen 0 1400x900x24 -nolisten tcp &
pids+=($!)
sleep 1

shoot() {  # shoot NAME WINDOW_TITLE_PATTERN
  local id
  id=$(xdotool search --sync --onlyvisible --name "$2" | tail -1)
  sleep 0.6
  import -window "$id" "$out/$1.png"
  echo "screenshots: $out/$1.png"
}

for lang in en de; do
  export LANGUAGE=$lang LANG=C.UTF-8
  rm -f "$work/bin/tarnwick.ini"
  timeout 120 "$work/bin/tarnwick" &
  pid=$!
  window=$(xdotool search --sync --onlyvisible --name "Tarnwick   v" | head -1)
  sleep 1
  shoot "$lang-first-start" "Tarnwick   v"
  xdotool windowsize "$window" 1100 420
  sleep 0.6
  shoot "$lang-wide" "Tarnwick   v"
  xdotool windowfocus --sync "$window"
  xdotool key ctrl+f
  sleep 0.3
  xdotool type --delay 40 "example.org"
  sleep 0.6
  shoot "$lang-filter" "Tarnwick   v"
  xdotool key Escape
  xdotool key ctrl+comma
  if [ "$lang" = de ]; then shoot "$lang-preferences" "Einstellungen"; else shoot "$lang-preferences" "Preferences"; fi
  xdotool key Escape
  sleep 0.3
  xdotool windowfocus --sync "$window"
  xdotool key F1
  if [ "$lang" = de ]; then shoot "$lang-help" "Tarnwick-Hilfe"; else shoot "$lang-help" "Tarnwick Help"; fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
done

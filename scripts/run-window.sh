#!/usr/bin/env bash
# Starts the window. Without a display it says so instead of failing obscurely.
set -euo pipefail
exe=$1
if [ ! -x "$exe" ]; then
  echo "The window is not built yet ($exe is missing)." >&2
  exit 1
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: start Tarnwick from a desktop session, or try 'xvfb-run $exe'." >&2
  exit 1
fi
exec "$exe"

#!/usr/bin/env bash
# Runs clang-tidy (checks in .clang-tidy) over the product's sources, using the compile
# commands of a configured and built tree. Exits non-zero on any finding.
#   scripts/analyse.sh [BUILD_DIR]   (default build/default)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
jobs=${ANALYSE_JOBS:-$(nproc)}
[ -f "$build/compile_commands.json" ] || { echo "analyse: no $build/compile_commands.json; build first" >&2; exit 2; }
tidy=$(command -v run-clang-tidy-14 || command -v run-clang-tidy)
log="$build/clang-tidy.log"
files="$(pwd)/(linklist|platform|settings|sqlite|bookmarks|browsers|document|checking|history|history_results|cli|app|translations)/([^/]+/)?[^/]+\.cpp$"
if "$tidy" -quiet -p "$build" -j "$jobs" "$files" >"$log" 2>&1 && ! grep -qE '(warning|error):' "$log"; then
  count=$(grep -cE '^clang-tidy' "$log" || true)
  echo "analyse: clang-tidy clean on $count source files"
else
  sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -E -A12 '(warning|error):' | head -200
  echo "analyse: clang-tidy found problems (full log: $log)"
  exit 1
fi

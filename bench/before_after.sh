#!/usr/bin/env bash
# Two builds side by side on the big-list and per-link figures, in one sitting, as one
# Markdown table (before_after.py says what each row measures and how).
#
# Each argument is a `bench` preset build folder, e.g. made in a detached worktree with
#   git worktree add --detach ../tw-before COMMIT
#   (cd ../tw-before && cmake --preset bench -DTARNWICK_BUILD_TESTS=OFF && cmake --build --preset bench)
# and given as ../tw-before/build/bench. nginx serves the pages (bash scripts/install-deps.sh
# --bench installs it); everything listens on loopback only and stops by itself.
#
# Usage: bench/before_after.sh BEFORE_BUILD AFTER_BUILD [--labels a,b] [--rounds N]
#                              [--parts pages,write-back,100k,browsers,window]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 2 ] || { sed -n '2,12p' "$0" >&2; exit 2; }
bash "$root/scripts/install-deps.sh" --bench >&2
exec python3 "$root/bench/before_after.py" "$@"

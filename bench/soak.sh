#!/usr/bin/env bash
# Soak run: 20,000 probes by tarnwick-check against a loopback farm with 5% slow and 5%
# failing answers; reports peak memory, descriptors before and after, and that every probe
# got its verdict. Not a test: run it by hand or from a benchmark job.
#   bench/soak.sh [BUILD_DIR] [options of bench/soak.py]   (default build/default)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
[ $# -gt 0 ] && shift
if [ ! -x "$build/bin/tarnwick-check" ]; then
  bash scripts/install-deps.sh
  cmake --preset default >/dev/null
  cmake --build --preset default --target tarnwick-check
  build=build/default
fi
exec python3 bench/soak.py "$build/bin/tarnwick-check" "$@"

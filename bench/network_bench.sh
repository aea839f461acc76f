#!/usr/bin/env bash
# The network benchmarks of the check engine against curl (network_bench.py), on loopback
# farms that this run starts and that stop by themselves.
#
# Builds tarnwick-check and the hanging .test resolver with the bench preset, then runs every
# scenario (or those given with --scenarios) and prints their tables. To measure another
# build of tarnwick-check, give it with --tarnwick PATH (and a --label for the tables).
#
# Usage: bench/network_bench.sh [--tarnwick PATH] [--label TEXT] [--scenarios a,b] [--runs N]
#        every option of bench/network_bench.py --help is passed on.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# The build's packages, and what the farm and the clients need (util-linux has unshare).
bash scripts/install-deps.sh time curl util-linux >&2
cmake --preset bench -DTARNWICK_BUILD_TESTS=OFF >/dev/null
cmake --build --preset bench --target tarnwick-check bench_hanging_resolver >&2

tarnwick=()
case " $* " in
  *" --tarnwick "*) ;;
  *) tarnwick=(--tarnwick "$root/build/bench/bin/tarnwick-check") ;;
esac
mkdir -p build/netbench
exec python3 bench/network_bench.py "${tarnwick[@]}" \
  --resolver "$root/build/bench/lib/libbench_hanging_resolver.so" --work-dir build/netbench "$@"

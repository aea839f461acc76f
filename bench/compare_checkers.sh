#!/usr/bin/env bash
# Times tarnwick-check against the link checkers people use today, on a loopback server farm,
# and prints one table.
#
# The farm (loopback_farm.py): 50 servers on 127.0.0.2..127.0.0.51 (or 50 ports on 127.0.0.1
# where those addresses cannot be bound), each answering after 50 ms, 200 or, for the
# 2% of URLs under /gone/ in the "404-2pc" variant, 404. One list of 2,000 URLs, 40 per server,
# the servers taking turns; in the "grouped" variant each server's 40 URLs come one after the
# other, which shows whether a tool keeps to a per-host cap (only the defaults are run there).
# Each tool runs at concurrency 16 and 64 and at its own defaults, 3 times each (median wall).
# How each tool gets the list without crawling beyond it:
#   tarnwick-check  the list file itself, --all --dry-run --format json (--parallel N);
#   linkchecker     the URLs on standard input (--stdin) with recursion level 0 (-t N);
#   linkinator      a page on the farm that links the 2,000 URLs, without --recurse, so it
#                   checks that page's links and nothing more (--concurrency N).
#   curl            not a link checker: its own --parallel transfers (--parallel-max N), a
#                   yardstick for how close to the limit the farm lets any client come.
# Columns: the limit is N x latency / concurrency; peak memory and CPU come from
# /usr/bin/time -v; "max conn/host" and "max in flight" are what the farm saw at once;
# "verdicts" compares each tool's good/bad answers with what the farm served.
# Traffic goes to loopback only. The farm stops by itself after 30 minutes and is killed when
# this script exits; each tool run is cut off after 5 minutes.
#
# With --wire, on the latency farm instead (latency_farm.sh, as root; it is brought up for the
# run and taken down after when it is not up already): tarnwick-check and curl at 64 and at
# 1,024 in flight on 20,000 and 100,000 URLs, against the true limit N x RTT / C; see
# wire_race.py for the clients and the columns. --tarnwick PATH measures another build,
# --before PATH a second one beside it in the same rounds.
#
# Usage: bench/compare_checkers.sh [--runs N] [--tools curl,tarnwick-check,linkchecker,linkinator]
#                                  [--variants all-200,404-2pc,grouped]
#        bench/compare_checkers.sh --wire [--tarnwick PATH] [--label TEXT] [--before PATH]
#                                  [--before-label TEXT] [--runs N]
#                                  [--sizes 20000,100000] [--clients ...]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=build/bench
peers=build/peers

if [ "${1:-}" = "--wire" ]; then
  shift
  [ "$(id -u)" -eq 0 ] || { echo "--wire needs root (network namespaces)" >&2; exit 1; }
  bash scripts/install-deps.sh --bench >&2
  cmake --preset bench -DTARNWICK_BUILD_TESTS=OFF >/dev/null
  cmake --build --preset bench --target tarnwick-check bench_frame_socket_buffers >&2
  tarnwick=()
  case " $* " in
    *" --tarnwick "*) ;;
    *) tarnwick=(--tarnwick "$root/$build/bin/tarnwick-check") ;;
  esac
  if ! bench/latency_farm.sh status >/dev/null; then
    bench/latency_farm.sh up --rtt 20 --hosts 64 --lifetime 3600 >&2
    trap 'bench/latency_farm.sh down >&2' EXIT
  fi
  trap 'exit 130' INT TERM
  mkdir -p build/wirebench
  python3 bench/wire_race.py "${tarnwick[@]}" --work-dir build/wirebench "$@"
  exit
fi

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
need=()
[ -x /usr/bin/time ] || need+=(time)
command -v linkchecker >/dev/null || need+=(linkchecker)
command -v npm >/dev/null || need+=(npm)
command -v python3 >/dev/null || need+=(python3)
if [ ${#need[@]} -gt 0 ]; then
  echo "Installing: ${need[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q >&2
  $sudo apt-get install -y -q --no-install-recommends "${need[@]}" >&2
fi
if [ ! -x "$peers/node_modules/.bin/linkinator" ]; then
  mkdir -p "$peers"
  npm install --no-audit --no-fund --prefix "$peers" linkinator >&2
fi

bash scripts/install-deps.sh >&2
cmake --preset bench -DTARNWICK_BUILD_TESTS=OFF >/dev/null
cmake --build --preset bench --target tarnwick-check >&2

work=$(mktemp -d "$root/build/compare.XXXXXX")
farm_pid=""
cleanup() {
  [ -n "$farm_pid" ] && kill "$farm_pid" 2>/dev/null && wait "$farm_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

python3 bench/loopback_farm.py --servers 50 --latency-ms 50 --lifetime 1800 \
  --port 18080 --control-port 18079 --lists-dir "$work" --hosts-file "$work/hosts.txt" &
farm_pid=$!
for _ in $(seq 50); do
  [ -s "$work/hosts.txt" ] && break
  sleep 0.1
done
[ -s "$work/hosts.txt" ] || { echo "the loopback farm did not start" >&2; exit 1; }

echo "linkchecker $(linkchecker --version 2>/dev/null | head -1 | awk '{print $2}')," \
  "linkinator $("$peers/node_modules/.bin/linkinator" --version)" >&2
python3 bench/checker_race.py --hosts-file "$work/hosts.txt" --control http://127.0.0.1:18079 \
  --work-dir "$work" --tarnwick "$build/bin/tarnwick-check" \
  --linkinator "$peers/node_modules/.bin/linkinator" "$@"

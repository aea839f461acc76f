#!/usr/bin/env bash
# A server farm whose latency is on the wire, for the network benchmarks (compare_checkers.sh
# --wire). Runs as root; never part of the test suite or CI.
#
#   server namespace tw-farm-srv          client namespace tw-farm-cli
#   nginx on 198.18.1.1 .. 198.18.1.H     198.18.0.1
#   tap twfs0 - vde_switch --hub  <- wirefilter -d RTT/2 ->  vde_switch --hub - tap twfc0
#
# One nginx listens on port 80 of every server address (one address per virtual host, H of
# them, 64 by default), answering 200 with a short text, or 404 under /gone/. The client
# reaches it only through one link that two VDE hubs and a wirefilter between them make;
# wirefilter holds every frame RTT/2 each way, so each request costs one round trip on the wire
# and none in the server. The addresses are in 198.18.0.0/15, the range set aside for
# benchmarks, and exist only inside the two namespaces: neither has a route out, and the
# neighbours are static, so no ARP crosses the delayed link. Every process runs under
# `timeout` (--lifetime, 2 hours by default) and stops by itself; `down` stops them at once and
# removes the namespaces, their devices and the state folder.
#
# The VDE tools pass frames to each other as Unix datagrams and drop a frame when a socket is
# full; the hubs and the wirefilter are started with frame_socket_buffers.cpp preloaded, which
# gives their sockets room for the bursts of a thousand connections (--preload PATH; by default
# the bench build's library, which `up` builds when it is missing). Without it bursts lose
# frames and TCP's retransmission timer, not the wire, sets the pace.
#
# On a busy machine a wire process that waits for a core adds its wait to the round trip: the
# hubs and the wirefilter run under the real-time policy SCHED_FIFO at the lowest priority
# (they sleep in poll between frames; the kernel's real-time throttling keeps a share of every
# core for the rest), and nginx at nice -10.
#
# Usage: bench/latency_farm.sh up [--rtt MS] [--hosts H] [--lifetime S] [--preload PATH]
#        bench/latency_farm.sh down
#        bench/latency_farm.sh status
# Run a client in the farm with: ip netns exec tw-farm-cli COMMAND (URLs http://198.18.1.N/).
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
SRV=tw-farm-srv
CLI=tw-farm-cli
STATE=/run/tarnwick-latency-farm
SRV_MAC=02:74:77:00:00:02
CLI_MAC=02:74:77:00:00:01
CLI_ADDR=198.18.0.1

die() {
  echo "latency_farm: $*" >&2
  exit 1
}

need_root() {
  [ "$(id -u)" -eq 0 ] || die "needs root (network namespaces and tap devices)"
}

server_addr() { echo "198.18.1.$1"; }

# Starts "$@" in a process group of its own under timeout, its standard input held open by a
# sleep of the same lifetime (the VDE tools stop at the end of their standard input); the
# group's id goes to $STATE/NAME.pgid and its output to $STATE/NAME.log.
start_bounded() {
  local name=$1 lifetime=$2
  shift 2
  setsid timeout -k 5 "$lifetime" sh -c 'sleep "$0" | "$@"' "$lifetime" "$@" \
    >"$STATE/$name.log" 2>&1 </dev/null &
  echo $! >"$STATE/$name.pgid"
}

wait_for() {
  local what=$1 test=$2
  for _ in $(seq 100); do
    eval "$test" && return 0
    sleep 0.05
  done
  die "$what did not come up; see $STATE/*.log"
}

up() {
  need_root
  local rtt=20 hosts=64 lifetime=7200
  local preload="$ROOT/build/bench/lib/libbench_frame_socket_buffers.so"
  while [ $# -gt 0 ]; do
    case $1 in
      --rtt) rtt=$2; shift 2 ;;
      --hosts) hosts=$2; shift 2 ;;
      --lifetime) lifetime=$2; shift 2 ;;
      --preload) preload=$2; shift 2 ;;
      *) die "unknown option $1" ;;
    esac
  done
  [[ $rtt =~ ^[0-9]+$ && $((rtt % 2)) -eq 0 ]] || die "--rtt needs an even number of ms"
  [[ $hosts =~ ^[0-9]+$ && $hosts -ge 1 && $hosts -le 250 ]] || die "--hosts needs 1..250"
  [[ $lifetime =~ ^[0-9]+$ ]] || die "--lifetime needs whole seconds"
  bash "$ROOT/scripts/install-deps.sh" --bench >&2
  for tool in vde_switch wirefilter nginx ip setsid timeout chrt curl; do
    command -v "$tool" >/dev/null || die "$tool is missing (bash scripts/install-deps.sh --bench)"
  done
  [ -c /dev/net/tun ] || die "this kernel offers no /dev/net/tun, so no tap devices"
  if [ ! -f "$preload" ] && [ "$preload" = "$ROOT/build/bench/lib/libbench_frame_socket_buffers.so" ]; then
    (cd "$ROOT" && cmake --preset bench -DTARNWICK_BUILD_TESTS=OFF >/dev/null &&
      cmake --build --preset bench --target bench_frame_socket_buffers >/dev/null) ||
      die "could not build bench_frame_socket_buffers"
  fi
  [ -f "$preload" ] || die "no $preload"
  if [ -d "$STATE" ] || ip netns list | grep -qE "^($SRV|$CLI)( |$)"; then
    die "a farm is already up (bench/latency_farm.sh down first)"
  fi
  mkdir -p "$STATE"
  trap 'echo "latency_farm: up failed, taking it down" >&2; down' ERR

  ip netns add "$SRV"
  ip netns add "$CLI"
  ip -n "$SRV" link set lo up
  ip -n "$CLI" link set lo up
  # The hubs and the wirefilter pass frames to each other as Unix datagrams; a socket that
  # queues only the default 10 drops frames in every burst, and TCP then waits out its
  # retransmission timer. Both namespaces queue more (this setting is each namespace's own).
  ip netns exec "$SRV" sysctl -q -w net.unix.max_dgram_qlen=8192
  ip netns exec "$CLI" sysctl -q -w net.unix.max_dgram_qlen=8192
  ip netns exec "$SRV" ip tuntap add dev twfs0 mode tap
  ip netns exec "$CLI" ip tuntap add dev twfc0 mode tap
  # A tap holds txqueuelen frames for its hub to read; a thousand SYNs at once overflow the
  # default 1,000.
  ip -n "$SRV" link set twfs0 address "$SRV_MAC" txqueuelen 20000
  ip -n "$CLI" link set twfc0 address "$CLI_MAC" txqueuelen 20000
  local i
  for i in $(seq "$hosts"); do
    ip -n "$SRV" addr add "$(server_addr "$i")/16" dev twfs0
    ip -n "$CLI" neigh replace "$(server_addr "$i")" lladdr "$SRV_MAC" dev twfc0 nud permanent
  done
  ip -n "$CLI" addr add "$CLI_ADDR/16" dev twfc0
  ip -n "$SRV" neigh replace "$CLI_ADDR" lladdr "$CLI_MAC" dev twfs0 nud permanent
  ip -n "$SRV" link set twfs0 up
  ip -n "$CLI" link set twfc0 up

  start_bounded switch-srv "$lifetime" ip netns exec "$SRV" \
    chrt -f 1 env LD_PRELOAD="$preload" vde_switch --hub --tap twfs0 --sock "$STATE/srv.ctl"
  start_bounded switch-cli "$lifetime" ip netns exec "$CLI" \
    chrt -f 1 env LD_PRELOAD="$preload" vde_switch --hub --tap twfc0 --sock "$STATE/cli.ctl"
  wait_for "the VDE hubs" "[ -S $STATE/srv.ctl/ctl ] && [ -S $STATE/cli.ctl/ctl ]"
  start_bounded wire "$lifetime" ip netns exec "$CLI" \
    chrt -f 1 env LD_PRELOAD="$preload" wirefilter -v "$STATE/cli.ctl:$STATE/srv.ctl" -d "$((rtt / 2))"

  cat >"$STATE/nginx.conf" <<EOF
daemon off;
worker_processes 4;
pid $STATE/nginx.pid;
error_log $STATE/nginx-error.log warn;
events { worker_connections 8192; }
http {
  access_log off;
  client_body_temp_path $STATE/tmp-body;
  proxy_temp_path $STATE/tmp-proxy;
  fastcgi_temp_path $STATE/tmp-fastcgi;
  uwsgi_temp_path $STATE/tmp-uwsgi;
  scgi_temp_path $STATE/tmp-scgi;
  keepalive_requests 1000000;
  keepalive_timeout 300s;
  default_type text/plain;
  server {
    listen 80 reuseport backlog=4096;
    location /gone/ { return 404 "gone\n"; }
    location / { return 200 "ok\n"; }
  }
}
EOF
  start_bounded nginx "$lifetime" ip netns exec "$SRV" nice -n -10 nginx -c "$STATE/nginx.conf"
  wait_for "nginx" "ip netns exec $SRV ss -Hltn 'sport = :80' | grep -q LISTEN"
  printf '%s\n' "$rtt" >"$STATE/rtt"
  printf '%s\n' "$hosts" >"$STATE/hosts"
  trap - ERR

  # Requests through the wire, one after another on one connection: they must come back,
  # each taking at least the round trip; their median is the round trip the farm gives when
  # idle, kept in $STATE/measured_rtt_ms for the benchmarks' tables.
  local times
  times=$(ip netns exec "$CLI" curl -s -o /dev/null -w '%{http_code} %{time_total}\n' \
    --max-time 10 "http://$(server_addr 1)/probe/[1-21]") || true
  local measured
  measured=$(printf '%s\n' "$times" | awk -v want="$rtt" '
    $1 != 200 { bad = 1 }
    NR > 1 { t[n++] = $2 * 1000 }
    END {
      if (bad || n < 20) exit 1
      for (i = 1; i < n; i++)
        for (j = i; j > 0 && t[j - 1] > t[j]; j--) { x = t[j]; t[j] = t[j - 1]; t[j - 1] = x }
      median = (t[n / 2 - 1] + t[n / 2]) / 2
      if (median < want) exit 1
      printf "%.2f", median
    }') || { down; die "the wire did not answer as it should:"$'\n'"$times"; }
  printf '%s\n' "$measured" >"$STATE/measured_rtt_ms"
  echo "latency farm up: $hosts hosts, http://$(server_addr 1)/ .. http://$(server_addr "$hosts")/," \
    "$rtt ms round trip set, $measured ms measured; clients run in: ip netns exec $CLI"
}

down() {
  need_root
  local f
  for f in "$STATE"/*.pgid; do
    [ -e "$f" ] || continue
    kill -TERM -- "-$(cat "$f")" 2>/dev/null || true
  done
  for f in "$STATE"/*.pgid; do
    [ -e "$f" ] || continue
    for _ in $(seq 50); do
      kill -0 -- "-$(cat "$f")" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL -- "-$(cat "$f")" 2>/dev/null || true
  done
  ip netns list | grep -qE "^$SRV( |$)" && ip netns del "$SRV"
  ip netns list | grep -qE "^$CLI( |$)" && ip netns del "$CLI"
  rm -rf "$STATE"
  echo "latency farm down"
}

status() {
  if [ -f "$STATE/rtt" ]; then
    echo "up: $(cat "$STATE/hosts") hosts, $(cat "$STATE/rtt") ms round trip set," \
      "$(cat "$STATE/measured_rtt_ms") ms measured"
  else
    echo "down"
    return 1
  fi
}

case ${1:-} in
  up) shift; up "$@" ;;
  down) down ;;
  status) status ;;
  *) echo "usage: $0 up [--rtt MS] [--hosts H] [--lifetime S] | down | status" >&2; exit 2 ;;
esac

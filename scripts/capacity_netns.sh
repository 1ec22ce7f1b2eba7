#!/usr/bin/env bash
# Runs a network bench across network namespaces, as the room server meets its players across
# machines: the server's side in one namespace, the bots in others, all on one bridge (in a
# namespace of its own), with receive packet steering on the bots' side so the kernel's work
# for their datagrams runs on the bots' cores, not the server's. Removes everything on exit.
#
#   scripts/capacity_netns.sh [--bots N] [--bot-cpus 10-13] -- build/release/bench/capacity_bench --rooms 500
#
# The command gets "--netns NAME=ADDRESS" for the server's namespace, then each bot one.
# Needs root and iproute2 (ip netns): without them it says so and exits 77 (a skip to ctest).
# Names start with ltc- and carry this script's process id.
set -euo pipefail

bots=4
bot_cpus=""
while [ $# -gt 0 ]; do
  case "$1" in
    --bots) bots="$2"; shift 2 ;;
    --bot-cpus) bot_cpus="$2"; shift 2 ;;
    --) shift; break ;;
    *) echo "usage: $0 [--bots N] [--bot-cpus LIST] -- COMMAND [ARGS...]" >&2; exit 2 ;;
  esac
done
[ $# -gt 0 ] || { echo "$0: no command given" >&2; exit 2; }
[ "$(id -u)" = 0 ] || { echo "$0: skipped: needs root for network namespaces" >&2; exit 77; }
command -v ip >/dev/null || { echo "$0: skipped: needs ip (iproute2)" >&2; exit 77; }
ip netns add "ltc-$$-probe" 2>/dev/null || { echo "$0: skipped: this machine allows no network namespaces" >&2; exit 77; }
ip netns del "ltc-$$-probe"

id="ltc-$$"
switch="$id-sw"
made=()
cleanup() {
  for ns in "${made[@]}"; do ip netns del "$ns" 2>/dev/null || true; done
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# A hex CPU mask for rps_cpus from a list such as "10-13" or "2,4,6"; empty: all CPUs.
cpu_mask() {
  local list="$1" mask=0 part a b c
  if [ -z "$list" ]; then
    printf '%x' $(( (1 << $(nproc)) - 1 ))
    return
  fi
  IFS=, read -ra parts <<< "$list"
  for part in "${parts[@]}"; do
    a="${part%-*}"; b="${part#*-}"
    for (( c = a; c <= b; c++ )); do mask=$(( mask | (1 << c) )); done
  done
  printf '%x' "$mask"
}
mask="$(cpu_mask "$bot_cpus")"

ip netns add "$switch"; made+=("$switch")
ip -n "$switch" link add br0 type bridge
ip -n "$switch" link set br0 up

# Host $1 (namespace) at address $2, on bridge port p$3.
add_host() {
  local ns="$1" address="$2" port="p$3"
  ip netns add "$ns"; made+=("$ns")
  ip link add "$port" netns "$switch" type veth peer name eth0 netns "$ns"
  ip -n "$switch" link set "$port" master br0 up
  ip -n "$ns" link set lo up
  ip -n "$ns" addr add "$address/16" dev eth0
  ip -n "$ns" link set eth0 up
  # Each namespace's sysfs shows its own devices. A datagram is first handled where its veth
  # receives it: on the bridge's port for the server's, on the bot's eth0 for the bots'.
  ip netns exec "$switch" sh -c "echo $mask > /sys/class/net/$port/queues/rx-0/rps_cpus"
  ip netns exec "$ns" sh -c "echo $mask > /sys/class/net/eth0/queues/rx-0/rps_cpus"
}

args=()
add_host "$id-srv" 10.203.0.1 0
args+=(--netns "$id-srv=10.203.0.1")
for (( i = 0; i < bots; i++ )); do
  add_host "$id-b$i" "10.203.1.$((i + 1))" "$((i + 1))"
  args+=(--netns "$id-b$i=10.203.1.$((i + 1))")
done
"$@" "${args[@]}"

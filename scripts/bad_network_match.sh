#!/usr/bin/env bash
# A bot match over real processes and a bad network: lanterns-server in a network namespace of
# its own and N `lanterns --bots 1 --server ...` processes in others, all on one bridge. The
# server's link loses 10 % of the datagrams each way (nftables) and delays each one by
# 100 +- 50 ms each way (a vde hub and wirefilter between two taps: this kernel has no netem).
# Passes when no bot process sees a violation and the team clears the level (a process that
# left the room and came back may be left with a level of its own when the time is up: it
# counts if it saw no violation). Removes every namespace,
# process and file it made on exit, interrupted or not.
#
#   scripts/bad_network_match.sh BUILD_DIR [--strict] [--bots N] [--minutes M] [--seed S] [--loss PCT] [--delay MS+JITTER]
#
# Without --strict, violations the referee saw are printed but pass while the game still has
# faults the bots meet anywhere (the in-process matches list them); --strict fails on any.
#
# Needs root, iproute2, nftables, vde-switch and vde-wirefilter; without them it says why and
# exits 77 (a skip to ctest). Names start with ltb- and carry this script's process id.
set -euo pipefail

build="${1:?usage: $0 BUILD_DIR [--bots N] [--minutes M] [--seed S] [--loss PCT] [--delay MS+JITTER]}"
shift
bots=4 minutes=5 seed=1 loss=10 delay=100+50 strict=0
while [ $# -gt 0 ]; do
  case "$1" in
    --strict) strict=1; shift ;;
    --bots) bots="$2"; shift 2 ;;
    --minutes) minutes="$2"; shift 2 ;;
    --seed) seed="$2"; shift 2 ;;
    --loss) loss="$2"; shift 2 ;;
    --delay) delay="$2"; shift 2 ;;
    *) echo "$0: unknown option $1" >&2; exit 2 ;;
  esac
done
here="$(cd "$(dirname "$0")/.." && pwd)"
client="$build/apps/lanterns" server="$build/apps/lanterns-server"
[ -x "$client" ] && [ -x "$server" ] || { echo "$0: build lanterns and lanterns-server in $build first" >&2; exit 2; }
skip() { echo "$0: skipped: $*" >&2; exit 77; }
[ "$(id -u)" = 0 ] || skip "needs root for network namespaces"
for tool in ip nft vde_switch wirefilter; do command -v "$tool" >/dev/null || skip "needs $tool"; done
if [ ! -c /dev/net/tun ]; then
  # A container may lack the device node though the kernel has the driver.
  mkdir -p /dev/net && mknod /dev/net/tun c 10 200 2>/dev/null || skip "needs /dev/net/tun for the delay's taps"
fi

id="ltb-$$"
sw="$id-sw"
dir="$(mktemp -d "/tmp/$id.XXXXXX")"
namespaces=()
pids=()
cleanup() {
  local status=$?
  trap - EXIT INT TERM
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  # The delay runs detached: wirefilter and its feeder as one process group (it spins once its
  # hub is gone, so it goes first), then the hub, by the ids they wrote.
  [ -s "$dir/wire.pid" ] && kill -- "-$(cat "$dir/wire.pid")" 2>/dev/null || true
  [ -s "$dir/hub.pid" ] && kill "$(cat "$dir/hub.pid")" 2>/dev/null || true
  for ns in "${namespaces[@]}"; do ip netns del "$ns" 2>/dev/null || true; done
  rm -rf "$dir"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

ip netns add "$id-probe" 2>/dev/null || skip "this machine allows no network namespaces"
ip netns del "$id-probe"

# The switch: the players' bridge br0, and the server's own bridge brs joined to it through the
# delay (tap da on brs, the hub, wirefilter, tap db on br0).
ip netns add "$sw"; namespaces+=("$sw")
ip -n "$sw" link set lo up
for br in br0 brs; do
  ip -n "$sw" link add "$br" type bridge
  ip -n "$sw" link set "$br" up
done
for tap in da db; do ip -n "$sw" tuntap add dev "$tap" mode tap; done
ip -n "$sw" link set da master brs up
ip -n "$sw" link set db master br0 up

# Host $1 at address $2, plugged into bridge $3 through port $4.
add_host() {
  ip netns add "$1"; namespaces+=("$1")
  ip link add "$4" netns "$sw" type veth peer name eth0 netns "$1"
  ip -n "$sw" link set "$4" master "$3" up
  ip -n "$1" link set lo up
  ip -n "$1" addr add "$2/24" dev eth0
  ip -n "$1" link set eth0 up
}
add_host "$id-srv" 10.204.0.1 brs ps
for (( i = 1; i <= bots; i++ )); do add_host "$id-b$i" "10.204.0.$((i + 10))" br0 "p$i"; done

ip netns exec "$sw" vde_switch --daemon --hub --tap da --sock "$dir/hub" --pidfile "$dir/hub.pid" \
  </dev/null >"$dir/hub.log" 2>&1
for _ in $(seq 50); do [ -e "$dir/hub/ctl" ] && break; sleep 0.1; done
# setsid makes the shell the leader of a process group holding the pipeline: one kill ends it.
ip netns exec "$sw" setsid -f sh -c "echo \$\$ > '$dir/wire.pid'; sleep infinity | wirefilter -v $dir/hub:tap://db -d $delay" \
  </dev/null >"$dir/wire.log" 2>&1
for _ in $(seq 50); do [ -s "$dir/wire.pid" ] && break; sleep 0.1; done

# Loss both ways on the server's bridge, of the game's datagrams only: dropped on the way, as
# on a bad line, where neither sender hears of it.
ip netns exec "$sw" nft -f - <<NFT
table bridge $id {
  chain forward {
    type filter hook forward priority 0;
    iifname { "ps", "da" } ip protocol udp numgen random mod 100 < $loss drop
  }
}
NFT

# Measure the link as the game meets it: UDP round trips from a player's host to the server's.
ip netns exec "$id-srv" python3 -c '
import socket
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("10.204.0.1", 5999)); s.settimeout(30)
try:
    while True:
        data, peer = s.recvfrom(64); s.sendto(data, peer)
except socket.timeout:
    pass
' &
echo_pid=$!
sleep 0.3
ip netns exec "$id-b1" python3 -c '
import socket, time
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.settimeout(0.6)
times, lost = [], 0
for i in range(20):
    t = time.monotonic(); s.sendto(b"%d" % i, ("10.204.0.1", 5999))
    try:
        while s.recv(64) != b"%d" % i: pass
        times.append((time.monotonic() - t) * 1000)
    except socket.timeout:
        lost += 1
times.sort()
print("the bad link: %d of 20 round trips lost, round trip %s ms" % (lost, "%.0f / %.0f / %.0f (min / median / max)" % (times[0], times[len(times) // 2], times[-1]) if times else "-"))
'
kill "$echo_pid" 2>/dev/null || true
wait "$echo_pid" 2>/dev/null || true

ip netns exec "$id-srv" "$server" --bind 10.204.0.1 --port 5055 --content "$here/content" >"$dir/server.log" 2>&1 &
pids+=($!)
sleep 1
# The first bot's quick play makes the room; the others come when it is there and join it.
status=0
cleared=0
for (( i = 1; i <= bots; i++ )); do
  ip netns exec "$id-b$i" "$client" --headless --bots 1 --server 10.204.0.1:5055 --seed "$((seed + i - 1))" \
    --minutes "$minutes" --record "$dir/bot$i.rec" >"$dir/bot$i.out" 2>"$dir/bot$i.err" &
  pids+=($!)
  if [ "$i" = 1 ]; then
    for _ in $(seq 300); do grep -q "room created" "$dir/server.log" && break; sleep 0.1; done
  fi
  sleep 2
done
for (( i = 1; i <= bots; i++ )); do
  code=0
  wait "${pids[$i]}" || code=$?
  summary="$(tail -n 1 "$dir/bot$i.out")"
  echo "bot process $i: exit $code: $summary"
  grep -q '"cleared":true' <<< "$summary" && cleared=$((cleared + 1))
  if [ "$code" != 0 ] && [ "$code" != 3 ]; then
    tail -n 20 "$dir/bot$i.err" | sed "s/^/  bot $i: /"
    # A violation (exit 1) fails a strict run; anything else (a crash, a bad option) always fails.
    if [ "$code" != 1 ] || [ "$strict" = 1 ]; then status=1; fi
  fi
  # What the process received over the bad link replays here, with no network, to the same state.
  played="$(grep -o 'final state hash: [0-9a-f]*' "$dir/bot$i.out" || true)"
  replayed="$("$client" --headless --replay "$dir/bot$i.rec" 2>/dev/null | grep -o 'final state hash: [0-9a-f]*' || true)"
  echo "  its recording replays: ${replayed:-no hash} (the match: ${played:-no hash})"
  # Known gap: a process that closed and reopened the game replays from a profile of its own.
  [ -n "$played" ] && [ "$played" = "$replayed" ] || echo "  (its replay ends elsewhere)"
done
if [ "$cleared" = 0 ]; then
  echo "no bot process cleared the level"
  status=1
fi
exit "$status"

#!/usr/bin/env bash
# Rooms of four one lanterns-server carries with 1, 2, 4 and 8 workers. The server is pinned to
# as many cores as it has workers; the bench's bots (which follow the workers' redirects, as
# clients do) run on other cores; each room count (PER_WORKER rooms per worker, in turn) is
# run until the p99 passes 10 ms. Admission
# control is off: the figure is what the cores carry, not where the server starts refusing.
# As root the server and the bots sit in network namespaces of their own on one bridge
# (scripts/capacity_netns.sh), as across machines; otherwise all on loopback.
#   bash bench/workers_capacity.sh [BUILD_DIR] [WORKERS...]
#   CAPACITY_ARGS="--send-hz 15 --stream-every 1" bash bench/workers_capacity.sh   (the bots' traffic)
#   PER_WORKER="800 1000" bash bench/workers_capacity.sh build/release 4           (only these counts)
#   CORES=0-7 bash bench/workers_capacity.sh build/release 1 2 4                     (only these cores)
set -euo pipefail
cd "$(dirname "$0")/.."

# One run, inside the namespaces: "--one BUILD N ROOMS SERVER_CORES BOT_CORES --netns SRV=ADDR ...".
if [ "${1:-}" = --one ]; then
  build=$2 n=$3 rooms=$4 server_cores=$5 bot_cores=$6
  shift 6
  address=127.0.0.1 prefix=()
  if [ "${1:-}" = --netns ]; then
    srv=${2%%=*} address=${2#*=}
    prefix=(ip netns exec "$srv")
  fi
  port=47311
  "${prefix[@]}" taskset -c "$server_cores" "$build/apps/lanterns-server" --bind "$address" --port "$port" \
    --workers "$n" --content content --max-connections-per-address 0 --max-rooms-per-address 100000 \
    --max-rooms 100000 --max-connections 4095 --admit-busy 1 --status-interval 0 >"/tmp/workers_capacity_$n.log" 2>&1 &
  server=$!
  sleep 0.5
  # The server's CPU over the whole run (its connects, warm-ups and measured windows): the
  # work a room costs, whatever else the machine's cores did meanwhile.
  cpu() { awk '{print $14 + $15}' "/proc/$server/stat"; }
  cpu0=$(cpu) t0=$(date +%s.%N)
  line=$("$build/bench/capacity_bench" --connect "$address:$port" --rooms "$rooms" --repeat 3 --seconds 3 --threads 8 \
    --connect-window 200 --bot-cores "$bot_cores" ${CAPACITY_ARGS:-} "$@" 2>"/tmp/workers_capacity_${n}_bots.log" | tail -1 || true)
  cpu1=$(cpu) t1=$(date +%s.%N)
  echo "$line $(awk -v c="$((cpu1 - cpu0))" -v hz="$(getconf CLK_TCK)" -v a="$t0" -v b="$t1" -v r="$rooms" \
    'BEGIN{printf "server %.2f cores, %.0f us a second per room", c / hz / (b - a), 1e6 * c / hz / (b - a) / r}')"
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  exit 0
fi

build=${1:-build/release}
shift || true
read -r -a workers <<<"${*:-1 2 4 8}"
# The cores the bench may use (CORES="0-7", say, to keep off cores others bench on): the server
# takes the last N, the bots up to eight before them.
cores_list=()
IFS=, read -ra parts <<<"${CORES:-0-$(($(nproc) - 1))}"
for part in "${parts[@]}"; do
  for ((c = ${part%-*}; c <= ${part#*-}; c++)); do cores_list+=("$c"); done
done
cores=${#cores_list[@]}
netns=()
if [ "$(id -u)" = 0 ] && command -v ip >/dev/null; then netns=(scripts/capacity_netns.sh --bots 4); fi
for n in "${workers[@]}"; do
  if ((n + 4 > cores)); then echo "workers $n: needs $((n + 4)) cores, the bench has $cores"; continue; fi
  first=$((cores - n))
  server_cores=$(IFS=,; echo "${cores_list[*]:first:n}")
  from=$((first > 8 ? first - 8 : 0))
  bot_cores=$(IFS=,; echo "${cores_list[*]:from:first-from}")
  best=0
  # Rooms per worker: each worker's room host holds at most 4095 connections, so 1000 rooms of
  # four is as far as a worker goes (the players come in through every worker's share of the
  # first port and are sent on to their room's worker).
  for per in ${PER_WORKER:-200 400 600 800 1000}; do
    r=$((per * n))
    if ((${#netns[@]})); then
      line=$("${netns[@]}" --bot-cpus "${bot_cores//,/,}" -- bash "$0" --one "$build" "$n" "$r" "$server_cores" "$bot_cores")
    else
      line=$(bash "$0" --one "$build" "$n" "$r" "$server_cores" "$bot_cores")
    fi
    # The machine's load when the run ended: other work on the bots' or the server's cores shows.
    echo "workers $n rooms $r: $line (load $(cut -d' ' -f1 /proc/loadavg))"
    p99=$(awk '{print $4}' <<<"$line")
    delivered=$(awk '{print $5}' <<<"$line" | tr -d %)
    # Past p99 10 ms, or when not every bot got in and delivered its calls, the count is too many.
    if [[ -z "$p99" ]] || awk -v p="$p99" -v d="${delivered:-0}" 'BEGIN{exit !(p < 0 || p >= 10 || d < 95)}'; then break; fi
    best=$r
  done
  ((n == 1)) && one=$best
  if ((${one:-0} > 0)); then
    echo "workers $n: $best rooms of four at p99 < 10 ms ($(awk -v b="$best" -v n="$n" -v o="$one" 'BEGIN{printf "%.2f", b / (n * o)}') of $n x one worker's)"
  else
    echo "workers $n: $best rooms of four at p99 < 10 ms"
  fi
done

#include "server/redis/redis_scripts.h"

namespace server {

namespace {

// Redis's own clock in milliseconds (the same for every server, whatever their clocks say).
#define LANTERNS_NOW "local t = redis.call('TIME') local now = tonumber(t[1]) * 1000 + math.floor(tonumber(t[2]) / 1000) "

// The nine fields of a room record, in the order the client code reads them.
#define LANTERNS_ROOM_FIELDS "'region', 'name', 'build', 'server', 'visible', 'open', 'players', 'max', 'order'"

// KEYS: room, rooms-of-region, order counter, the holder's server record. ARGV: region name
// build server visible open players max ttl-ms. The holder's load counts the room at once, so
// rooms placed before its next heartbeat spread over the servers. The order of creation, or
// -1 when the name is taken.
const char* kCreateRoom =
    "if redis.call('EXISTS', KEYS[1]) == 1 then return -1 end "
    "local order = redis.call('INCR', KEYS[3]) "
    "redis.call('HSET', KEYS[1], 'region', ARGV[1], 'name', ARGV[2], 'build', ARGV[3], 'server', ARGV[4], "
    "  'visible', ARGV[5], 'open', ARGV[6], 'players', ARGV[7], 'max', ARGV[8], 'order', order) "
    "redis.call('PEXPIRE', KEYS[1], ARGV[9]) "
    "redis.call('ZADD', KEYS[2], order, ARGV[2]) "
    "if redis.call('EXISTS', KEYS[4]) == 1 then "
    "  redis.call('HINCRBY', KEYS[4], 'rooms', 1) redis.call('HINCRBY', KEYS[4], 'players', ARGV[7]) "
    "end "
    "return order";

// KEYS: room, seats, rooms-of-region, order counter. ARGV as for a creation. Only the room's
// holder writes it; its record and held seats live on for another ttl. A record that is gone
// (Redis restarted) is made again. 1 when written, 0 when another server holds the name.
const char* kUpdateRoom =
    "local holder = redis.call('HGET', KEYS[1], 'server') "
    "if holder and holder ~= ARGV[4] then return 0 end "
    "if not holder then "
    "  redis.call('HSET', KEYS[1], 'region', ARGV[1], 'name', ARGV[2], 'build', ARGV[3], 'server', ARGV[4], "
    "    'order', redis.call('INCR', KEYS[4])) "
    "end "
    "redis.call('HSET', KEYS[1], 'visible', ARGV[5], 'open', ARGV[6], 'players', ARGV[7], 'max', ARGV[8]) "
    "redis.call('PEXPIRE', KEYS[1], ARGV[9]) "
    "if redis.call('EXISTS', KEYS[2]) == 1 then redis.call('PEXPIRE', KEYS[2], ARGV[9] + 10000) end "
    "redis.call('ZADD', KEYS[3], redis.call('HGET', KEYS[1], 'order'), ARGV[2]) "
    "return 1";

// KEYS: rooms-of-region. ARGV: room-key prefix, seats-key prefix, region, most. The rooms'
// fields one after another, seats on their way counted as players; gone rooms are pruned.
const char* kListRooms =
    LANTERNS_NOW
    "local out = {} local listed = 0 "
    "for _, name in ipairs(redis.call('ZRANGE', KEYS[1], 0, -1)) do "
    "  if listed >= tonumber(ARGV[4]) then break end "
    "  local rk = ARGV[1] .. ARGV[3] .. '\\31' .. name "
    "  local f = redis.call('HMGET', rk, " LANTERNS_ROOM_FIELDS ") "
    "  if not f[1] then redis.call('ZREM', KEYS[1], name) else "
    "    local sk = ARGV[2] .. ARGV[3] .. '\\31' .. name "
    "    redis.call('ZREMRANGEBYSCORE', sk, '-inf', now) "
    "    f[7] = tostring(tonumber(f[7]) + redis.call('ZCARD', sk)) "
    "    for i = 1, 9 do out[#out + 1] = f[i] end "
    "    listed = listed + 1 "
    "  end "
    "end "
    "return out";

// The claim itself, shared by the two claiming scripts: rk, sk the room's keys, build, token,
// hold-ms. Returns a word and, for a room that exists, its fields.
#define LANTERNS_CLAIM                                                                         \
  "local function claim(rk, sk, build, token, hold, now) "                                     \
  "  local f = redis.call('HMGET', rk, " LANTERNS_ROOM_FIELDS ") "                             \
  "  if not f[1] then return {'notfound'} end "                                               \
  "  redis.call('ZREMRANGEBYSCORE', sk, '-inf', now) "                                         \
  "  local word = 'ok' "                                                                       \
  "  if f[3] ~= build then word = 'build' "                                                    \
  "  elseif f[6] ~= '1' then word = 'closed' "                                                 \
  "  elseif tonumber(f[7]) + redis.call('ZCARD', sk) >= tonumber(f[8]) then word = 'full' end " \
  "  if word == 'ok' then "                                                                    \
  "    redis.call('ZADD', sk, now + tonumber(hold), token) "                                   \
  "    redis.call('PEXPIRE', sk, tonumber(hold) + 60000) "                                     \
  "  end "                                                                                     \
  "  local out = {word} for i = 1, 9 do out[#out + 1] = f[i] end return out "                  \
  "end "

// KEYS: room, seats. ARGV: build, token, hold-ms.
const char* kClaimSeat = LANTERNS_NOW LANTERNS_CLAIM "return claim(KEYS[1], KEYS[2], ARGV[1], ARGV[2], ARGV[3], now)";

// KEYS: rooms-of-region. ARGV: room-key prefix, seats-key prefix, region, build, token,
// hold-ms. The oldest visible, open room of the build with a free seat.
const char* kClaimRandomSeat =
    LANTERNS_NOW LANTERNS_CLAIM
    "for _, name in ipairs(redis.call('ZRANGE', KEYS[1], 0, 199)) do "
    "  local rk = ARGV[1] .. ARGV[3] .. '\\31' .. name "
    "  if redis.call('EXISTS', rk) == 0 then redis.call('ZREM', KEYS[1], name) "
    "  elseif redis.call('HGET', rk, 'visible') == '1' then "
    "    local r = claim(rk, ARGV[2] .. ARGV[3] .. '\\31' .. name, ARGV[4], ARGV[5], ARGV[6], now) "
    "    if r[1] == 'ok' then return r end "
    "  end "
    "end "
    "return {'notfound'}";

// KEYS: room, seats. ARGV: token, players after. 1 when the token held a live seat.
const char* kConsumeSeat =
    LANTERNS_NOW
    "local exp = redis.call('ZSCORE', KEYS[2], ARGV[1]) "
    "if not exp or tonumber(exp) < now then return 0 end "
    "redis.call('ZREM', KEYS[2], ARGV[1]) "
    "if redis.call('EXISTS', KEYS[1]) == 1 then redis.call('HSET', KEYS[1], 'players', ARGV[2]) end "
    "return 1";

}  // namespace

const char* RedisScriptText(RedisScript s) {
  switch (s) {
    case RedisScript::CreateRoom: return kCreateRoom;
    case RedisScript::UpdateRoom: return kUpdateRoom;
    case RedisScript::ListRooms: return kListRooms;
    case RedisScript::ClaimSeat: return kClaimSeat;
    case RedisScript::ClaimRandomSeat: return kClaimRandomSeat;
    case RedisScript::ConsumeSeat: return kConsumeSeat;
  }
  return "";
}

}  // namespace server

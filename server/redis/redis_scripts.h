#pragma once
// The directory's atomic steps, as Lua scripts Redis runs whole (nothing else runs between
// their commands).
namespace server {

enum class RedisScript : int { CreateRoom, UpdateRoom, ListRooms, ClaimSeat, ClaimRandomSeat, ConsumeSeat };
inline constexpr int kRedisScriptCount = 6;

const char* RedisScriptText(RedisScript s);

}  // namespace server

#pragma once
// A client's state as one JSON object: what the script's `dump` prints and `expect` reads.
//   {"client":1, "frame":120, "time":2.0, "scene":{"index":2,"name":"School"},
//    "room":{"name":"12345","players":2,"host":1,"myActor":1} | null,
//    "objects":[{"name":..,"tag":..,"layer":..,"active":..,"position":[x,y,z],"rotation":[ex,ey,ez],
//                "components":{"Type":{"enabled":true, field:value...}, "Type#2":{...}}}],
//    "prefs":{"key":value}, "log":[{"level":"info","frame":3,"text":".."}], "logDropped":0,
//    "services":{...} once a client has started an online service (see services_dump.h)}
#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

namespace engine { class World; }

namespace lanterns {

/// Dumps keep their keys in the order written (client, frame, time, ... log).
using Json = nlohmann::ordered_json;

/// At most this many log lines go into one dump (the newest); the rest are counted in "logDropped".
inline constexpr std::size_t kDumpLogLines = 200;

/// The dump of `world` as client `client`. Objects whose names match `filter` are listed (all
/// when it is empty; a filter holding '/' matches the path "Root/.../Name" instead of the name); the log lines written since `logCursor` are included and the cursor moves
/// to the end of the log.
Json MakeDump(engine::World& world, int client, const std::string& filter, std::size_t& logCursor);

/// Whether `name` matches `pattern`: '*' matches any text, '?' any one character; a pattern
/// without either must equal the name.
bool NameMatches(const std::string& pattern, const std::string& name);

/// Rewrites numbers that came from floats in their shortest float form (0.3, not
/// 0.30000001192092896), so dumps read well and compare stably.
void TidyNumbers(Json& j);

}  // namespace lanterns

#pragma once
// Checks on the names clients give the server: rooms, regions, chat channels, nicknames.
#include <cstddef>
#include <string>
#include <string_view>

namespace server {

/// Why `name` cannot name a room, region or channel (empty when it can): longer than
/// `maxBytes`, not UTF-8, or holding a control character (a line break, say).
std::string NameProblem(std::string_view name, std::size_t maxBytes);

/// `nick` made safe to show: invalid bytes and control characters become '?', and it is cut
/// to at most `maxBytes` at a character boundary.
std::string CleanNickName(std::string_view nick, std::size_t maxBytes);

}  // namespace server

#pragma once
// Tokens only their holder can know: the seat claimed for a player on their way to a room, and
// the secret that takes a player's inactive place back.
#include <string>

namespace server {

/// 32 hex digits from the system's secure random source; empty when it has none to give (an
/// empty token proves nothing, so nothing is lost but that player's claim).
std::string NewSeatToken();

}  // namespace server

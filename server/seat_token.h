#pragma once
// Tokens that prove a seat was claimed for the player who brings it: random, unguessable.
#include <string>

namespace server {

/// 32 hex digits from the system's secure random source.
std::string NewSeatToken();

}  // namespace server

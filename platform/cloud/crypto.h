#pragma once
// The system's cryptographically secure random source and the SHA-256 digest.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::cloud {

/// Fills `out` with `n` bytes from the secure random source; false when the source failed.
bool SecureRandomBytes(std::uint8_t* out, std::size_t n);
/// SHA-256 of `data`, as 64 lowercase hexadecimal digits.
std::string Sha256Hex(std::string_view data);

}  // namespace platform::cloud

#pragma once
// The nonce of an Apple login: a raw nonce of characters drawn from the secure random source,
// sent with the identity token to the sign-in service, and its SHA-256 sent to the login.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace game {

/// The 64 characters a raw nonce is made of, in this order (there is no 'W').
inline constexpr std::string_view kNonceCharset = "0123456789ABCDEFGHIJKLMNOPQRSTUVXYZabcdefghijklmnopqrstuvwxyz-._";

/// Fills `n` bytes; false when the source failed.
using NonceByteSource = std::function<bool(std::uint8_t* out, std::size_t n)>;

struct NonceResult {
  bool ok = false;
  std::string nonce;
  /// Why it failed: "Expected nonce to have positive length", or the random source failed.
  std::string error;
};

/// A raw nonce of `length` characters. Bytes come in batches of 16, one at a time; a byte
/// below 64 adds the character at that index, a larger one is skipped. `source` defaults to
/// the system's secure random source.
NonceResult GenerateRandomNonce(int length, const NonceByteSource& source = {});
/// The raw nonce's SHA-256 as 64 lowercase hexadecimal digits.
std::string GenerateSHA256NonceFromRawNonce(const std::string& rawNonce);

}  // namespace game

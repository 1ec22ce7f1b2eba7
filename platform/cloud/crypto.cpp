/*
 * Draws random bytes and computes SHA-256 digests through OpenSSL.
 */
#include "platform/cloud/crypto.h"

#include <climits>

#include <openssl/rand.h>
#include <openssl/sha.h>

namespace platform::cloud {

bool SecureRandomBytes(std::uint8_t* out, std::size_t n) {
  while (n > 0) {
    // RAND_bytes takes its count as an int, so a larger request is filled in several pieces.
    int chunk = n > INT_MAX ? INT_MAX : static_cast<int>(n);
    if (RAND_bytes(out, chunk) != 1) return false;
    out += chunk;
    n -= static_cast<std::size_t>(chunk);
  }
  return true;
}

std::string Sha256Hex(std::string_view data) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(2 * SHA256_DIGEST_LENGTH);
  for (unsigned char b : digest) {
    // The high half goes first: byte 0x3f gives '3' and then 'f'.
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

}  // namespace platform::cloud

/*
 * Builds a nonce by drawing random bytes and keeping those that index the charset, which leaves
 * each character equally likely, and hashes a finished one. A failure is reported in the result,
 * with ok false and an empty nonce.
 */
#include "game/services/nonce.h"

#include "platform/cloud/crypto.h"

namespace game {

NonceResult GenerateRandomNonce(int length, const NonceByteSource& source) {
  NonceResult r;
  if (length <= 0) {
    r.error = "Expected nonce to have positive length";
    return r;
  }
  const NonceByteSource& draw = source ? source : NonceByteSource(platform::cloud::SecureRandomBytes);
  constexpr int kBatch = 16;
  std::size_t remaining = static_cast<std::size_t>(length);
  r.nonce.reserve(remaining);
  while (remaining > 0) {
    std::uint8_t batch[kBatch];
    for (auto& b : batch) {
      if (!draw(&b, 1)) {
        r.nonce.clear();
        r.error = "Unable to generate nonce: the secure random source failed";
        return r;
      }
    }
    // A byte of 10 adds 'A' and one of 64 is skipped, so a batch yields four characters on
    // average.
    for (std::uint8_t b : batch) {
      if (remaining == 0) break;  // the rest of the batch is discarded
      if (b < kNonceCharset.size()) {
        r.nonce += kNonceCharset[b];
        --remaining;
      }
    }
  }
  r.ok = true;
  return r;
}

std::string GenerateSHA256NonceFromRawNonce(const std::string& rawNonce) {
  return platform::cloud::Sha256Hex(rawNonce);
}

}  // namespace game

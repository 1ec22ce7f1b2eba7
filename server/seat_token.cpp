/*
 * Draws 16 bytes from OpenSSL's generator and spells them as lowercase hex.
 */
#include "server/seat_token.h"

#include <openssl/rand.h>

namespace server {

std::string NewSeatToken() {
  unsigned char raw[16];
  if (RAND_bytes(raw, sizeof raw) != 1) return {};
  static const char* hex = "0123456789abcdef";
  std::string s;
  // High nibble first, so byte 0x3f appends "3f".
  for (unsigned char b : raw) s += {hex[b >> 4], hex[b & 15]};
  return s;
}

}  // namespace server

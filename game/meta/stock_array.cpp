/*
 * Turns the ownership flags into text and back. Encode packs the flags behind a five-byte header
 * and passes the bytes to Base64Encode; Decode undoes this and checks each layer before trusting
 * the next: the text, the header length, the kind byte and then the count.
 */
#include "game/meta/stock_array.h"

#include <cstdint>

#include "engine/core/log.h"

namespace game::stock_array {

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::size_t kHeader = 5;

// The -1 also covers '=', so padding in a wrong place fails in Base64Decode like any foreign
// character.
int SextetOf(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}
}  // namespace

std::string Base64Encode(const std::vector<unsigned char>& bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t left = bytes.size() - i;
    // Three bytes fill 24 bits, read out as four groups of six. With one byte left, two characters
    // carry it and two '=' follow.
    std::uint32_t block = std::uint32_t{bytes[i]} << 16;
    if (left > 1) block |= std::uint32_t{bytes[i + 1]} << 8;
    if (left > 2) block |= bytes[i + 2];
    out += kAlphabet[(block >> 18) & 63];
    out += kAlphabet[(block >> 12) & 63];
    out += left > 1 ? kAlphabet[(block >> 6) & 63] : '=';
    out += left > 2 ? kAlphabet[block & 63] : '=';
  }
  return out;
}

// Empty text succeeds with no bytes, which Decode then rejects as too short. After a failure out
// may hold the blocks already decoded.
bool Base64Decode(const std::string& text, std::vector<unsigned char>& out) {
  out.clear();
  if (text.size() % 4 != 0) return false;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    int pad = 0;
    std::uint32_t block = 0;
    for (std::size_t j = 0; j < 4; ++j) {
      const char c = text[i + j];
      // Padding only in the last two places of the last block, and nothing after it.
      if (c == '=' && last && j >= 2) {
        ++pad;
        // Shifting in zeros keeps the real bits in their usual places, so the byte extraction
        // below works for padded blocks too.
        block <<= 6;
        continue;
      }
      const int v = SextetOf(c);
      if (v < 0 || pad > 0) return false;
      block = (block << 6) | static_cast<std::uint32_t>(v);
    }
    out.push_back(static_cast<unsigned char>(block >> 16));
    if (pad < 2) out.push_back(static_cast<unsigned char>(block >> 8));
    if (pad < 1) out.push_back(static_cast<unsigned char>(block));
  }
  return true;
}

std::string Encode(const std::vector<bool>& entries) {
  const auto count = static_cast<std::uint32_t>(entries.size());
  // Rounds up to whole bytes: 30 entries take 4 bytes, 9 with the header, which gives 12
  // characters. Entry 10 lands in byte 6, bit 2.
  std::vector<unsigned char> bytes(kHeader + (entries.size() + 7) / 8, 0);
  bytes[0] = kBoolArrayKind;
  for (int b = 0; b < 4; ++b) bytes[1 + b] = static_cast<unsigned char>(count >> (8 * b));
  for (std::size_t k = 0; k < entries.size(); ++k)
    if (entries[k]) bytes[kHeader + k / 8] |= static_cast<unsigned char>(1u << (k % 8));
  return Base64Encode(bytes);
}

std::vector<bool> Decode(const std::string& key, const std::string& stored, engine::Log& log) {
  std::vector<unsigned char> bytes;
  if (!Base64Decode(stored, bytes) || bytes.size() < kHeader) {
    log.Error("Corrupt preference file for " + key);
    return {};
  }
  if (bytes[0] != kBoolArrayKind) {
    log.Error(key + " is not a boolean array");
    return {};
  }
  std::uint32_t count = 0;
  for (int b = 0; b < 4; ++b) count |= std::uint32_t{bytes[1 + b]} << (8 * b);
  // A count the packed bytes cannot hold (or a negative one) is a damaged value, not an order to
  // make a huge array.
  const std::uint64_t capacity = std::uint64_t{bytes.size() - kHeader} * 8;
  if (count > capacity || count > 0x7fffffffu) {
    log.Error("Corrupt preference file for " + key);
    return {};
  }
  std::vector<bool> entries(count);
  for (std::size_t k = 0; k < count; ++k) entries[k] = (bytes[kHeader + k / 8] >> (k % 8)) & 1u;
  return entries;
}

}  // namespace game::stock_array

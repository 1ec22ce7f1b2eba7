#pragma once
// The stored form of the skins owned ("StockArray1"): Base64 of a kind byte (2, an array of
// booleans), the entry count as a 32-bit little-endian integer, then the entries packed eight to
// a byte, least significant bit first. Other tools read the same bytes, so the layout is fixed.
#include <string>
#include <vector>

namespace engine {
class Log;
}

namespace game::stock_array {

/// The kind byte of an array of booleans.
inline constexpr unsigned char kBoolArrayKind = 2;

/// Standard Base64 (with padding) of `bytes`.
std::string Base64Encode(const std::vector<unsigned char>& bytes);
/// Decodes standard Base64 with padding; false for any other character, a bad length or
/// misplaced padding.
bool Base64Decode(const std::string& text, std::vector<unsigned char>& out);

/// The stored string for `entries`.
std::string Encode(const std::vector<bool>& entries);
/// The entries of a stored string read for `key`; an empty array, with a line in `log`, when the
/// string is not Base64, is shorter than its header, is another kind, or claims more entries than
/// it holds.
std::vector<bool> Decode(const std::string& key, const std::string& stored, engine::Log& log);

}  // namespace game::stock_array

/*
 * Turns record fields into bytes and back. ByteReader must take fields off in the order and with
 * the types ByteWriter appended them, since nothing in the bytes names a field. A failed read
 * returns zero or empty and makes every later read fail too, so a caller can decode a whole record
 * and test ok() once at the end.
 */
#pragma once
// Little-endian bytes for recordings: a writer that appends and a reader that never reads past
// its end (a short or hostile record reads as failed, never as garbage).
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace lanterns {

class ByteWriter {
 public:
  std::vector<std::uint8_t> bytes;
  void U8(std::uint8_t v) { bytes.push_back(v); }
  void U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void U64(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
  // Copies the bit pattern rather than converting the value, so a float comes back exactly.
  void F32(float v) {
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    U32(u);
  }
  void F64(double v) {
    std::uint64_t u;
    std::memcpy(&u, &v, 8);
    U64(u);
  }
  // The length goes first and no terminator follows, so zeros inside the text survive: "ab"
  // becomes 02 00 00 00 61 62.
  void Str(const std::string& s) {
    U32(static_cast<std::uint32_t>(s.size()));
    bytes.insert(bytes.end(), s.begin(), s.end());
  }
  void Raw(const std::vector<std::uint8_t>& b) {
    U32(static_cast<std::uint32_t>(b.size()));
    bytes.insert(bytes.end(), b.begin(), b.end());
  }
};

class ByteReader {
 public:
  // Keeps pointers into the caller's bytes, which must outlive the reader.
  ByteReader(const std::uint8_t* data, std::size_t size) : p_(data), end_(data + size) {}
  explicit ByteReader(const std::vector<std::uint8_t>& b) : ByteReader(b.data(), b.size()) {}
  bool ok() const { return ok_; }
  bool done() const { return p_ == end_; }
  std::size_t left() const { return static_cast<std::size_t>(end_ - p_); }
  std::uint8_t U8() { return Need(1) ? *p_++ : 0; }
  std::uint32_t U32() {
    if (!Need(4)) return 0;
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(*p_++) << (8 * i);
    return v;
  }
  std::uint64_t U64() {
    if (!Need(8)) return 0;
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(*p_++) << (8 * i);
    return v;
  }
  std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
  float F32() {
    std::uint32_t u = U32();
    float v;
    std::memcpy(&v, &u, 4);
    return v;
  }
  double F64() {
    std::uint64_t u = U64();
    double v;
    std::memcpy(&v, &u, 8);
    return v;
  }
  std::string Str() {
    std::uint32_t n = U32();
    if (!Need(n)) return {};
    std::string s(reinterpret_cast<const char*>(p_), n);
    p_ += n;
    return s;
  }
  std::vector<std::uint8_t> Raw() {
    std::uint32_t n = U32();
    if (!Need(n)) return {};
    std::vector<std::uint8_t> b(p_, p_ + n);
    p_ += n;
    return b;
  }

 private:
  // Compares with what is left instead of advancing first, so a huge length cannot overflow the
  // pointer. Failure jumps to the end, so done() alone does not prove success.
  bool Need(std::size_t n) {
    if (ok_ && left() >= n) return true;
    ok_ = false;
    p_ = end_;
    return false;
  }
  const std::uint8_t* p_;
  const std::uint8_t* end_;
  bool ok_ = true;
};

}  // namespace lanterns

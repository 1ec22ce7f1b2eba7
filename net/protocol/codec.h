#pragma once
// Encoding of wire messages into packets and back. Decoding never throws and never trusts a
// length: every size is checked against the limits before anything is allocated.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "net/protocol/messages.h"

namespace net::proto {

/// First byte of every packet.
inline constexpr std::uint8_t kPacketTag = 0xA7;

struct Limits {
  std::size_t maxPacketBytes = 256 * 1024;
  std::size_t maxStringBytes = 4096;
  std::size_t maxArrayItems = 4096;  // elements of an int/float/string array value, rooms in a list
  std::size_t maxValues = 64;        // arguments of a call, instantiation data, stream values
  std::size_t maxMessagesPerPacket = 4096;
};

/// Appends one encoded message to `out` (start a packet with BeginPacket).
void Encode(const Message& m, std::vector<std::uint8_t>& out);
/// Starts a packet: clears `out` and writes the tag byte.
void BeginPacket(std::vector<std::uint8_t>& out);
/// One message as a complete packet.
std::vector<std::uint8_t> EncodePacket(const Message& m);

struct DecodeResult {
  std::vector<Message> messages;
  /// Messages (or the packet) that could not be read; the rest of a packet after a framing
  /// error is lost, a well-framed but ill-typed message is skipped alone.
  int malformed = 0;
  bool oversized = false;
};
DecodeResult DecodePacket(const std::uint8_t* data, std::size_t size, const Limits& limits = {});

/// Decodes packet after packet into the same result and parser memory: no allocation per
/// message beyond the messages' own values.
class Decoder {
 public:
  explicit Decoder(const Limits& limits = {});
  ~Decoder();
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;
  /// The packet's messages; valid until the next call.
  DecodeResult& Decode(const std::uint8_t* data, std::size_t size);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace net::proto

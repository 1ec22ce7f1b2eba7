// Wire encoding: every message survives a round trip; hostile bytes are refused, not trusted.
#include <algorithm>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "net/protocol/codec.h"

namespace {

namespace proto = net::proto;
using engine::Value;

// Sends sample messages through the encoder and decoder and compares what comes back, then feeds
// in cut, over-limit and hand-made bytes and checks that they are counted as bad instead of
// delivered. Samples() supplies the round-trip and truncation tests, so a new message type has to
// be added there for them to cover it. Its list of values, among them non-ASCII text, an empty
// string and an empty Value, travels as the arguments of a call and as instantiation data.
std::vector<proto::Message> Samples() {
  std::vector<Value> all = {Value(true), Value(std::int32_t{-7}), Value(2.5f), Value(std::string("ключ")),
                            Value(engine::Vector2{1, 2}), Value(engine::Vector3{1, 2, 3}),
                            Value(engine::Quaternion{0, 0, 0, 1}), Value(std::vector<std::int32_t>{1, 2}),
                            Value(std::vector<float>{0.5f}), Value(std::vector<std::string>{"a", ""}),
                            Value(engine::Color{1, 0, 0, 1}), Value()};
  return {proto::Hello{1, "eu", "u", "Player 0042", "b", {"OwnerRPC"}, {"HostRPC", "Drop"}},
          proto::CreateRoom{"12345", {4, true, false, 15000}},
          proto::JoinedRoom{"12345", {4, true, true, 15000}, 2, 1, 3, true, {{1, "a", true}, {2, "b", false}}, "s3cr3t"},
          proto::RoomList{true, {{"r", true, 1, 4, true, false}}},
          proto::OpFailed{3, proto::kGameFull, "full"},
          proto::Instantiate{2, "NetTemplates/PlayerManager", {1, 2, 3}, {0, 0.7f, 0, 0.7f}, 0, 2001, 3, all},
          proto::Rpc{1, 5, "OpenDoorRPC", proto::RpcTarget::OthersBuffered, all},
          proto::Stream{1, 1001, 0xFFFFFFFFu, {Value(1.f), Value(std::int32_t{3})}},
          proto::Kick{proto::KickReason::Flooding, "slow down"},
          proto::Pong{1.25, 99.5},
          proto::ChatMessage{"global", "Player 1", "hi"},
          proto::LeftRoom{}};
}

TEST(Codec, EveryMessageRoundTripsAndPacketsBatch) {
  std::vector<std::uint8_t> packet;
  proto::BeginPacket(packet);
  for (const auto& m : Samples()) {
    std::vector<std::uint8_t> one = proto::EncodePacket(m);
    proto::DecodeResult r = proto::DecodePacket(one.data(), one.size());
    ASSERT_EQ(r.malformed, 0) << "message " << m.index();
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0].index(), m.index());
    // Encoding the decoded message again and comparing bytes checks every encoded field without
    // needing an equality operator for each message type.
    EXPECT_EQ(proto::EncodePacket(r.messages[0]), one) << "message " << m.index();
    // The same message also joins one shared packet, which is decoded as a batch after the loop.
    proto::Encode(m, packet);
  }
  proto::DecodeResult all = proto::DecodePacket(packet.data(), packet.size());
  EXPECT_EQ(all.malformed, 0);
  EXPECT_EQ(all.messages.size(), Samples().size());
}

TEST(Codec, EveryTruncationOfAPacketIsRefusedCleanly) {
  std::vector<std::uint8_t> packet;
  proto::BeginPacket(packet);
  // Offsets just past each message, the only places where a cut leaves whole messages behind.
  std::vector<std::size_t> ends;
  for (const auto& m : Samples()) {
    proto::Encode(m, packet);
    ends.push_back(packet.size());
  }
  for (std::size_t n = 0; n < packet.size(); ++n) {
    proto::DecodeResult r = proto::DecodePacket(packet.data(), n);
    // A cut at such an offset reads as a shorter, valid packet. Zero bytes, or a header with no
    // message after it, is not in the list and so must count as malformed.
    bool atEnd = std::find(ends.begin(), ends.end(), n) != ends.end();
    EXPECT_LT(r.messages.size(), Samples().size());
    EXPECT_EQ(r.malformed > 0, !atEnd) << "a cut message is counted, at " << n;
  }
}

TEST(Codec, LimitsAndBadValuesAreRefused) {
  // The caps are lowered so that the first two cases exceed them by exactly one: 17 bytes against
  // 16, and 5 values against 4.
  proto::Limits lim;
  lim.maxStringBytes = 16;
  lim.maxValues = 4;
  float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    proto::Message m;
  } cases[] = {
      {"string over the cap", proto::JoinRoom{std::string(17, 'x'), ""}},
      {"too many call arguments", proto::Rpc{0, 1, "M", proto::RpcTarget::All, std::vector<Value>(5, Value(1.f))}},
      {"NaN position", proto::Instantiate{0, "T", {nan, 0, 0}, {0, 0, 0, 1}, 0, 1001, 1, {}}},
      {"infinite argument", proto::Rpc{0, 1, "M", proto::RpcTarget::All, {Value(std::numeric_limits<float>::infinity())}}},
  };
  for (auto& c : cases) {
    // The encoder is given no limits, so these messages do become bytes and the refusal has to
    // come from the decoder.
    auto bytes = proto::EncodePacket(c.m);
    proto::DecodeResult r = proto::DecodePacket(bytes.data(), bytes.size(), lim);
    EXPECT_EQ(r.messages.size(), 0u) << c.what;
    EXPECT_EQ(r.malformed, 1) << c.what;
  }
  // Hand-made bytes: wrong tag, an integer past int32, an unknown call target, a huge length.
  std::vector<std::vector<std::uint8_t>> raw = {
      {0x00, 0x91, 0x04},
      {proto::kPacketTag, 0x92, 0x07, 0xcf, 0, 0, 0, 1, 0, 0, 0, 0},  // SetHost{2^32}
      {proto::kPacketTag, 0x96, 0x17, 0x00, 0x01, 0xa1, 'M', 0x09, 0x90},  // Rpc target 9
      {proto::kPacketTag, 0xdb, 0x7f, 0xff, 0xff, 0xff},                // a 2 GB string header
  };
  // The last row claims 0x7fffffff string bytes and supplies none, so the decoder has to go by the
  // bytes present and not by the claimed length.
  for (auto& b : raw) {
    proto::DecodeResult r = proto::DecodePacket(b.data(), b.size());
    EXPECT_TRUE(r.messages.empty());
    EXPECT_GE(r.malformed, 1);
  }
  // 300 KiB filled with the packet tag starts with a valid first byte, so it is the size that sets
  // the oversized flag.
  std::vector<std::uint8_t> big(300 * 1024, proto::kPacketTag);
  EXPECT_TRUE(proto::DecodePacket(big.data(), big.size()).oversized);
}

}  // namespace

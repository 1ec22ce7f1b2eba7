// Wire encoding: every message survives a round trip; hostile bytes are refused, not trusted.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "net/protocol/codec.h"
#include "net/protocol/stream_values.h"

namespace {

namespace proto = net::proto;
using engine::Value;

// Messages are turned into bytes and back, and damaged or out-of-range bytes are fed to
// DecodePacket to see them counted as malformed. Samples provides the messages that the round-trip
// and truncation tests share. CharacterStream provides a realistic list of values for the compact
// stream tests, which check accuracy, size and refusal of broken value strings. A packet is opened
// once with BeginPacket and then grows by one Encode per message, while EncodePacket makes a
// complete packet for a single message.
std::vector<proto::Message> Samples() {
  // One value of each kind the tests use, including the empty one. The Cyrillic string has 4
  // letters but 8 bytes in UTF-8, so a length counted in letters would cut it short.
  std::vector<Value> all = {Value(true), Value(std::int32_t{-7}), Value(2.5f), Value(std::string("ключ")),
                            Value(engine::Vector2{1, 2}), Value(engine::Vector3{1, 2, 3}),
                            Value(engine::Quaternion{0, 0, 0, 1}), Value(std::vector<std::int32_t>{1, 2}),
                            Value(std::vector<float>{0.5f}), Value(std::vector<std::string>{"a", ""}),
                            Value(engine::Color{1, 0, 0, 1}), Value()};
  // Edge values are mixed in with ordinary ones, such as the sequence number 0xFFFFFFFF, the
  // largest that 32 bits hold, and a message without any fields.
  return {proto::Hello{1, "eu", "u", "Player 0042", "b", {"OwnerRPC"}, {"HostRPC", "Drop"}},
          proto::CreateRoom{"12345", {4, true, false, 15000}},
          proto::JoinedRoom{"12345", {4, true, true, 15000}, 2, 1, 3, true, {{1, "a", true}, {2, "b", false}}, "s3cr3t"},
          proto::RoomList{true, {{"r", true, 1, 4, true, false}}},
          proto::OpFailed{3, proto::kGameFull, "full"},
          proto::Instantiate{2, "NetTemplates/PlayerManager", {1, 2, 3}, {0, 0.7f, 0, 0.7f}, 0, 2001, 3, all},
          proto::Rpc{1, 5, "OpenDoorRPC", proto::RpcTarget::OthersBuffered, all},
          proto::Stream{1, 1001, 0xFFFFFFFFu, {Value(1.f), Value(std::int32_t{3})}},
          proto::Stream{3, 3002, 7, all},
          proto::Kick{proto::KickReason::Flooding, "slow down"},
          proto::Kick{proto::KickReason::Version, "protocol version 5 is not 6"},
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
    // Encoding the decoded message again and comparing bytes checks its contents without needing
    // equality on messages. It also requires lossy values such as rotations to settle: a second
    // encoding must not drift.
    EXPECT_EQ(proto::EncodePacket(r.messages[0]), one) << "message " << m.index();
    // The same message is also appended to the shared packet, which is decoded as one batch after
    // the loop.
    proto::Encode(m, packet);
  }
  proto::DecodeResult all = proto::DecodePacket(packet.data(), packet.size());
  EXPECT_EQ(all.malformed, 0);
  EXPECT_EQ(all.messages.size(), Samples().size());
}

TEST(Codec, EveryTruncationOfAPacketIsRefusedCleanly) {
  std::vector<std::uint8_t> packet;
  proto::BeginPacket(packet);
  // Offsets just after each message. A packet cut there is simply a shorter valid packet; a cut at
  // another place splits something.
  std::vector<std::size_t> ends;
  for (const auto& m : Samples()) {
    proto::Encode(m, packet);
    ends.push_back(packet.size());
  }
  // Stops before the full size, so the last message is always incomplete. Length 0 and the bare
  // packet start are not among the ends, so input without a single message must count as malformed
  // too.
  for (std::size_t n = 0; n < packet.size(); ++n) {
    proto::DecodeResult r = proto::DecodePacket(packet.data(), n);
    bool atEnd = std::find(ends.begin(), ends.end(), n) != ends.end();
    EXPECT_LT(r.messages.size(), Samples().size());
    EXPECT_EQ(r.malformed > 0, !atEnd) << "a cut message is counted, at " << n;
  }
}

TEST(Codec, LimitsAndBadValuesAreRefused) {
  // The limits are lowered so that small messages exceed them by exactly one: 17 bytes against 16,
  // and 5 arguments against 4.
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
    auto bytes = proto::EncodePacket(c.m);
    // The encoder writes these bad messages as they are, so the refusal has to come from the
    // decoder, using the limits passed here.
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
  // In MessagePack 0xcf introduces a 64-bit integer, and the bytes after it make 2^32, one more
  // than 32 bits hold. 0xdb announces a string by a 32-bit length, and nothing follows it, so the
  // decoder must not rely on the announced size.
  for (auto& b : raw) {
    proto::DecodeResult r = proto::DecodePacket(b.data(), b.size());
    EXPECT_TRUE(r.messages.empty());
    EXPECT_GE(r.malformed, 1);
  }
  // Every byte is the packet tag, so the packet opens correctly and it is the 300 KiB length that
  // must set the oversized flag.
  std::vector<std::uint8_t> big(300 * 1024, proto::kPacketTag);
  EXPECT_TRUE(proto::DecodePacket(big.data(), big.size()).oversized);
}

// What a player's character streams ten times a second: head and aim, blend weights, its root's
// time, place and animation flags, the hand rig.
std::vector<Value> CharacterStream() {
  // The list comes to 20 values: 4 positions, 4 rotations, 8 floats, 2 flags, an integer and a
  // string. The size test depends on this mix, so changing it shifts the byte counts there.
  engine::Vector3 p{12.5f, 1.6f, -40.25f};
  engine::Quaternion q = engine::Quaternion::Euler(10, 200, 3);
  std::vector<Value> v = {Value(p), Value(q), Value(p), Value(q)};
  for (int i = 0; i < 5; ++i) v.emplace_back(0.25f * static_cast<float>(i));
  for (Value x : {Value(p), Value(q), Value(false), Value(true), Value(std::int32_t{3}), Value(std::string())})
    v.push_back(x);
  for (int i = 0; i < 3; ++i) v.emplace_back(1.f);
  v.emplace_back(p);
  v.emplace_back(q);
  return v;
}

TEST(CompactStreams, ValuesComeBackAsSentAndRotationsWithinAHundredthOfADegree) {
  std::vector<Value> sent = CharacterStream();
  // The smallest int32 is written as -2147483647 - 1 because 2147483648 does not fit an int before
  // the minus is applied. Together with the largest it covers both ends of the range.
  for (Value x : {Value(), Value(std::int32_t{-2147483647 - 1}), Value(std::int32_t{2147483647}),
                  Value(std::vector<std::int32_t>{-1, 0, 300}), Value(std::vector<std::string>{"ключ", ""}),
                  Value(std::vector<float>{}), Value(engine::Color{0.1f, 0.2f, 0.3f, 0.4f}), Value(engine::Vector2{-1, 2})})
    sent.push_back(x);
  auto bytes = proto::EncodePacket(proto::Stream{2, 2002, 41, sent});
  proto::DecodeResult r = proto::DecodePacket(bytes.data(), bytes.size());
  ASSERT_EQ(r.malformed, 0);
  const auto& got = std::get<proto::Stream>(r.messages.at(0));
  EXPECT_EQ(got.sender, 2);
  EXPECT_EQ(got.viewId, 2002);
  EXPECT_EQ(got.seq, 41u);
  ASSERT_EQ(got.values.size(), sent.size());
  for (std::size_t i = 0; i < sent.size(); ++i) {
    // The kinds must agree before the values are compared, since std::get throws when the kind
    // differs.
    ASSERT_EQ(got.values[i].index(), sent[i].index()) << "value " << i;
    // Rotations are rounded on the wire, so they are compared by angle; all other kinds must come
    // back exactly.
    if (auto* q = std::get_if<engine::Quaternion>(&sent[i]))
      EXPECT_LT(engine::Quaternion::Angle(*q, std::get<engine::Quaternion>(got.values[i])), 0.01f) << "value " << i;
    else
      EXPECT_EQ(got.values[i], sent[i]) << "value " << i;
  }
  // Rotations the game holds still come back exactly: the identity, a quarter turn, one sign-flipped.
  for (engine::Quaternion q : {engine::Quaternion::identity(), engine::Quaternion{0, 0, 0, -1},
                               engine::Quaternion{0, 0.70710678f, 0, 0.70710678f}}) {
    engine::Quaternion back = proto::QuantisedRotation(q);
    EXPECT_LT(engine::Quaternion::Angle(q, back), 1e-3f);
  }
  // An angle near 0 would not be enough here: the identity has to return with exactly the same
  // components.
  EXPECT_EQ(proto::QuantisedRotation(engine::Quaternion::identity()), engine::Quaternion::identity());
  // A zero or broken rotation arrives as the identity, never as a NaN.
  float nan = std::numeric_limits<float>::quiet_NaN();
  // A zero quaternion has no length to divide by, so normalising it would produce NaN.
  EXPECT_EQ(proto::QuantisedRotation({0, 0, 0, 0}), engine::Quaternion::identity());
  EXPECT_EQ(proto::QuantisedRotation({nan, 0, 0, 1}), engine::Quaternion::identity());
}

TEST(CompactStreams, ACharacterStreamTakesUnderTwoThirdsOfItsPairedForm) {
  // The same values as remote-call arguments still travel as [kind, value] pairs.
  std::vector<Value> v = CharacterStream();
  std::size_t compact = proto::EncodePacket(proto::Stream{2, 2002, 41, v}).size();
  // Sender, view and values equal those of the stream and the method name is empty, so the
  // difference in size comes almost entirely from how the values are written.
  std::size_t paired = proto::EncodePacket(proto::Rpc{2, 2002, "", proto::RpcTarget::All, v}).size();
  EXPECT_LE(compact, 128u);
  // Two thirds in whole numbers: 120 against 181 passes, as 360 < 362, but 120 against 180 does
  // not.
  EXPECT_LT(compact * 3, paired * 2) << compact << " against " << paired;
}

TEST(CompactStreams, HostileValueStringsAreRefusedWhole) {
  // Wraps a value string in an otherwise correct stream message: 0x95 opens an array of five, 0xcd
  // 0x03 0xe9 is 1001, and 0xc4 starts binary data with a one-byte length. A body must therefore
  // stay under 256 bytes.
  auto packet = [](std::vector<std::uint8_t> body) {
    // Stream{1, 1001, 1, <bin body>}
    std::vector<std::uint8_t> b = {proto::kPacketTag, 0x95, static_cast<std::uint8_t>(proto::OpOf<proto::Stream>()),
                                   0x01, 0xcd, 0x03, 0xe9, 0x01, 0xc4, static_cast<std::uint8_t>(body.size())};
    b.insert(b.end(), body.begin(), body.end());
    return b;
  };
  float nan = std::numeric_limits<float>::quiet_NaN();
  std::uint8_t n[4];
  std::memcpy(n, &nan, 4);
  // A body starts with the number of values, then holds their kinds two to a byte, low half first,
  // then their contents. With one value the high half must be 0, which is why 0x11 is refused. The
  // array count 0xFF 0xFF 0x03 carries 7 bits per byte, lowest first, and makes 65535.
  struct Case {
    const char* what;
    std::vector<std::uint8_t> body;
  } cases[] = {
      {"a kind past the last", {1, 0x0D}},
      {"the spare half of the kinds set", {1, 0x11}},
      {"a float cut short", {1, 0x03, 0, 0}},
      {"a NaN float", {1, 0x03, n[0], n[1], n[2], n[3]}},
      {"bytes after the last value", {1, 0x01, 0xFF}},
      {"more values than a stream may hold", {65}},
      {"a string longer than what follows", {1, 0x04, 10, 'a'}},
      {"an array count past the cap", {1, 0x08, 0xFF, 0xFF, 0x03}},
      {"a varint that never ends", {1, 0x02, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}},
      {"a rotation step out of range", {1, 0x07, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (auto& c : cases) {
    auto b = packet(c.body);
    proto::DecodeResult r = proto::DecodePacket(b.data(), b.size());
    // One bad value discards the whole message; the values before it are not delivered.
    EXPECT_TRUE(r.messages.empty()) << c.what;
    EXPECT_EQ(r.malformed, 1) << c.what;
  }
  // The same frame with a good body is read, so the cases above fail for their own reason.
  auto good = packet({3, 0x1C, 0x02, 0x05});
  // The body reads as three values: 0x1C gives kind 0xC, true, then kind 1, false; 0x02 is an
  // integer, and its content 5 stands for -3, since odd numbers encode negatives as -(5 + 1) / 2.
  proto::DecodeResult r = proto::DecodePacket(good.data(), good.size());
  ASSERT_EQ(r.messages.size(), 1u);
  EXPECT_EQ(std::get<proto::Stream>(r.messages[0]).values, (std::vector<Value>{Value(true), Value(false), Value(std::int32_t{-3})}));
}

}  // namespace

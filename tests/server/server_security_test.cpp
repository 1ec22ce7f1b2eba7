// A client that breaks the rules is refused and counted; the others keep playing.
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "net/protocol/codec.h"
#include "tests/net/net_fixture.h"

namespace nettest {
namespace {

namespace proto = net::proto;

class Security : public testing::TestWithParam<Mode> {
 protected:
  // Two honest clients in room "S" (client 1 owns view 1001 and the scene), a raw client in too.
  void SetUp() override {
    server::ServerOptions o;
    o.templateNames = {"NetTemplates/PlayerManager", "Pair"};
    room = std::make_unique<NetRoom>(2, GetParam(), o);
    room->ConnectAll();
    room->Create(0, "S");
    room->Join(1, "S");
    owned = room->rep(0).Instantiate("PlayerManager", {}, engine::Quaternion::identity());
    ASSERT_TRUE(room->Until([&] { return room->ObjectOf(1, 1001) != nullptr; }));
    raw = std::make_unique<RawClient>(*room);
    rawActor = raw->Enter("S");
    ASSERT_EQ(rawActor, 3);
    ASSERT_TRUE(room->Until([&] { return raw->Poll(), raw->Last<proto::Instantiate>() != nullptr; }));
  }
  // The honest clients still talk: a call from client 2 reaches client 1.
  void ExpectOthersStillServed() {
    auto* v = room->rep(1).FindView(1001);
    ASSERT_NE(v, nullptr);
    std::size_t before = room->ProbeOf(0, 1001)->calls.size();
    v->RPC("Hit", net::RemoteTarget::Others, 42);
    EXPECT_TRUE(room->Until([&] { return room->ProbeOf(0, 1001)->calls.size() == before + 1; }));
  }
  std::unique_ptr<NetRoom> room;
  std::unique_ptr<RawClient> raw;
  engine::GameObject* owned = nullptr;
  int rawActor = 0;
};

TEST_P(Security, ForbiddenOperationsAreRefusedAndCounted) {
  int mine = rawActor * proto::kViewsPerActor + 1;
  struct Case {
    const char* what;
    proto::Message msg;
  } cases[] = {
      {"stream for a view it does not own", proto::Stream{0, 1001, 99, {engine::Value(777.f), engine::Value(std::int32_t{5})}}},
      {"stream for a scene view while not host", proto::Stream{0, 5, 99, {engine::Value(1.f)}}},
      {"destroy of another's view", proto::Destroy{0, 1001}},
      {"destroy of a scene view while not host", proto::Destroy{0, 5}},
      {"instantiation in another's id range", proto::Instantiate{0, "PlayerManager", {}, {0, 0, 0, 1}, 0, 1500, 1, {}}},
      {"instantiation of an unknown template", proto::Instantiate{0, "Bomb", {}, {0, 0, 0, 1}, 0, mine, 1, {}}},
      {"host-only level load", proto::LoadLevel{1}},
  };
  for (auto& c : cases) {
    std::uint64_t refused = room->logic().stats().refused;
    raw->Send(c.msg);
    ASSERT_TRUE(room->Until([&] { return room->logic().stats().refused == refused + 1; }, 2)) << c.what;
  }
  room->h.Seconds(0.5f);
  EXPECT_NE(room->ObjectOf(0, 1001), nullptr);
  EXPECT_NE(room->ObjectOf(1, 1001), nullptr);
  EXPECT_EQ(room->rep(1).FindView(1500), nullptr);
  EXPECT_NE(room->ProbeOf(1, 1001)->value, 777.f) << "the forged stream was not relayed";
  EXPECT_EQ(room->w(0).activeScene().buildIndex, 0) << "the level load was not relayed";
  EXPECT_FALSE(raw->disconnected()) << "a few offences are forgiven";
  ExpectOthersStillServed();
}

TEST_P(Security, MalformedAndOversizedBytesAreCountedAndARepeatOffenderIsDropped) {
  std::vector<std::vector<std::uint8_t>> junk = {
      {0x00, 0x01, 0x02},                                     // no packet tag
      {proto::kPacketTag, 0xdd, 0xff, 0xff, 0xff, 0xff},      // array header claiming 4 G items
      {proto::kPacketTag, 0x92, 0x7f, 0xc0},                  // unknown message type
      {proto::kPacketTag, 0x93, 0x17, 0xa1, 'x', 0xc0},       // a call with wrong field types
  };
  // Over ENet the host refuses an oversized reliable packet itself; the sender's channel then
  // stalls behind it until the link times out, so only the in-process run sends one.
  if (GetParam() == Mode::InProcess) junk.push_back(std::vector<std::uint8_t>(300 * 1024, proto::kPacketTag));
  std::uint64_t malformed = room->logic().stats().malformed;
  for (auto& j : junk) raw->SendBytes(j);
  ASSERT_TRUE(room->Until([&] { return room->logic().stats().malformed >= malformed + junk.size(); }, 5))
      << room->logic().stats().malformed - malformed;
  EXPECT_FALSE(raw->disconnected());
  for (int i = 0; i < 12; ++i) raw->SendBytes({proto::kPacketTag, 0xc1});
  ASSERT_TRUE(room->Until([&] { return raw->Poll(), raw->disconnected() || raw->Last<proto::Kick>(); }, 5));
  const proto::Kick* kick = raw->Last<proto::Kick>();
  ASSERT_NE(kick, nullptr);
  EXPECT_EQ(kick->reason, proto::KickReason::Malformed);
  EXPECT_NE(kick->text.find("too many bad messages"), std::string::npos);
  EXPECT_EQ(room->logic().stats().kicked, 1u);
  ASSERT_TRUE(room->Until([&] { return room->ev(0).Saw("left 3"); }));
  ExpectOthersStillServed();
}

TEST_P(Security, CallsTheSenderMayNotMakeAreDroppedByTheServer) {
  std::uint64_t refused = room->logic().stats().refused;
  raw->Send(proto::Rpc{0, 1001, "OwnerHit", proto::RpcTarget::Others, {engine::Value(std::int32_t{1})}});
  raw->Send(proto::Rpc{0, 1001, "HostHit", proto::RpcTarget::Others, {engine::Value(std::int32_t{1})}});
  raw->Send(proto::Rpc{0, 1001, "Hit", proto::RpcTarget::Others, {engine::Value(std::string("not an int"))}});
  raw->Send(proto::Rpc{0, 1001, "Hit", proto::RpcTarget::Others, {engine::Value(std::int32_t{2})}});
  ASSERT_TRUE(room->Until([&] { return !room->ProbeOf(1, 1001)->calls.empty(); }));
  EXPECT_EQ(room->ProbeOf(1, 1001)->calls, std::vector<std::string>{"Hit 2 from 3"});
  EXPECT_EQ(room->logic().stats().refused, refused + 2);
  EXPECT_FALSE(room->w(1).log().Contains("who may not make it")) << "never relayed";
  EXPECT_TRUE(room->w(1).log().Contains("arguments do not match"));
  // The owner and the host may.
  room->rep(0).FindView(1001)->RPC("OwnerHit", net::RemoteTarget::Others, 3);
  EXPECT_FALSE(room->rep(1).FindView(1001)->RPC("OwnerHit", net::RemoteTarget::Others, 4)) << "refused at the sender";
  ASSERT_TRUE(room->Until([&] { return room->ProbeOf(1, 1001)->calls.size() == 2; }));
  EXPECT_EQ(room->ProbeOf(1, 1001)->calls.back(), "OwnerHit 3");
}

TEST_P(Security, AHeldItemsCallEveryFrameFromEveryClientPasses) {
  // A held item re-sends its call every frame on every client: far below the caps.
  for (int f = 0; f < 300; ++f) {
    room->rep(0).FindView(1001)->RPC("Hit", net::RemoteTarget::Others, f);
    room->rep(1).FindView(1001)->RPC("Hit", net::RemoteTarget::Others, f);
    room->h.Step();
  }
  room->h.Seconds(0.5f);
  EXPECT_EQ(room->logic().stats().flooded, 0u);
  EXPECT_EQ(room->logic().stats().kicked, 0u);
  EXPECT_EQ(room->ProbeOf(0, 1001)->calls.size(), 300u);
}

TEST(SecurityReceiver, CallsTheSenderMayNotMakeAreDroppedByReceiversToo) {
  // A room whose creator told the server nothing of the game's rules: the receivers still check.
  NetRoom room(1, Mode::InProcess);
  RawClient creator(room), other(room);
  creator.Send(proto::Hello{proto::kProtocolVersion, "eu", "c", "c", net::Link::BuildName(), {}, {}});
  creator.Send(proto::CreateRoom{"X", {4, true, true, 0}});
  ASSERT_TRUE(room.Until([&] { return creator.Poll(), creator.Last<proto::JoinedRoom>() != nullptr; }, 1));
  room.Connect(0);
  room.Join(0, "X");
  auto* go = room.rep(0).Instantiate("PlayerManager", {}, engine::Quaternion::identity());
  room.h.Frames(2);  // the instantiation reaches the server before the raw client's calls
  ASSERT_EQ(other.Enter("X"), 3);
  for (const char* m : {"OwnerHit", "HostHit", "Hit"})
    other.Send(proto::Rpc{0, 2001, m, proto::RpcTarget::Others, {engine::Value(std::int32_t{1})}});
  ASSERT_TRUE(room.Until([&] { return !go->GetComponent<Probe>()->calls.empty(); }, 2));
  EXPECT_EQ(go->GetComponent<Probe>()->calls, std::vector<std::string>{"Hit 1 from 3"});
  EXPECT_TRUE(room.w(0).log().Contains("who may not make it"));
}

TEST(SecurityHello, WrongProtocolVersionIsToldWhy) {
  NetRoom room(1, Mode::InProcess);
  RawClient raw(room);
  raw.Send(proto::Hello{proto::kProtocolVersion + 1, "eu", "x", "x", "b", {}, {}});
  ASSERT_TRUE(room.Until([&] { return raw.Poll(), raw.Last<proto::Kick>() != nullptr; }, 2));
  EXPECT_EQ(raw.Last<proto::Kick>()->reason, proto::KickReason::Version);
  EXPECT_NE(raw.Last<proto::Kick>()->text.find("protocol version"), std::string::npos);
  RawClient early(room);
  early.Send(proto::JoinLobby{});  // before hello
  room.Until([&] { return early.Poll(), room.logic().stats().refused > 0; }, 1);
  EXPECT_EQ(room.logic().stats().refused, 1u);
}

INSTANTIATE_TEST_SUITE_P(Transports, Security, testing::Values(Mode::InProcess, Mode::Enet), ModeName);

}  // namespace
}  // namespace nettest

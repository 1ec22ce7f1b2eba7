// What the server refuses and why it tells the sender: the replay cache's bounds, calls on
// views that never were, global chat's bounds and senders, names, rejoins, host hand-over,
// overlapping objects and floods.
#include "tests/server/raw_helpers.h"

namespace nettest {
namespace {

class Rules : public testing::TestWithParam<Mode> {};

int ViewOf(int actor, int k = 1) { return actor * proto::kViewsPerActor + k; }
proto::Instantiate Object(int firstView, int count = 1) {
  return proto::Instantiate{0, "PlayerManager", {}, {0, 0, 0, 1}, 0, firstView, count, {}};
}
proto::Rpc Call(int view, int n, proto::RpcTarget t = proto::RpcTarget::AllBuffered) {
  return proto::Rpc{0, view, "Hit", t, {engine::Value(std::int32_t{n})}};
}

TEST_P(Rules, BufferedCallsAreBoundedPerRoomAndTheSenderIsToldWhy) {
  server::ServerOptions o;
  o.maxCachedPerRoom = 10;
  NetRoom room(1, GetParam(), o);
  auto a = Greeted(room, "a");
  a->Send(proto::CreateRoom{"B", {4, true, true, 0}});
  ASSERT_TRUE(AwaitCount<proto::JoinedRoom>(room, *a, 1));
  a->Send(Object(ViewOf(1)));
  for (int i = 0; i < 15; ++i) a->Send(Call(ViewOf(1), i));
  ASSERT_TRUE(room.Until([&] { return a->Poll(), Failures(*a, proto::OpOf<proto::Rpc>()).size() == 6; }));
  EXPECT_EQ(a->Last<proto::OpFailed>()->code, proto::kLimitReached);
  EXPECT_NE(a->Last<proto::OpFailed>()->message.find("cache is full"), std::string::npos);
  // A joiner gets the object and the nine calls that fit, nothing more.
  auto late = Greeted(room, "late");
  late->Send(proto::JoinRoom{"B", ""});
  ASSERT_TRUE(AwaitCount<proto::Rpc>(room, *late, 9));
  room.h.Frames(5);
  late->Poll();
  EXPECT_EQ(Count<proto::Instantiate>(*late), 1);
  EXPECT_EQ(Count<proto::Rpc>(*late), 9);
  // Destroying the object frees its calls' room in the cache.
  a->Send(proto::Destroy{0, ViewOf(1)});
  a->Send(Object(ViewOf(1, 5)));
  a->Send(Call(ViewOf(1, 5), 99));
  int failures = static_cast<int>(Failures(*a, proto::OpOf<proto::Rpc>()).size());
  ASSERT_TRUE(AwaitCount<proto::Rpc>(room, *late, 10));
  EXPECT_EQ(static_cast<int>(Failures(*a, proto::OpOf<proto::Rpc>()).size()), failures);
}

TEST_P(Rules, CallsOnViewsThatNeverWereGetAFlooderDropped) {
  NetRoom room(2, GetParam());
  room.ConnectAll();
  room.Create(0, "V");
  room.Join(1, "V");
  room.rep(0).Instantiate("PlayerManager", {}, engine::Quaternion::identity());
  ASSERT_TRUE(room.Until([&] { return room.ObjectOf(1, 1001) != nullptr; }));
  auto raw = Greeted(room, "r");
  raw->Send(proto::JoinRoom{"V", ""});
  ASSERT_TRUE(AwaitCount<proto::JoinedRoom>(room, *raw, 1));
  // A few calls on a view gone a moment ago are forgiven...
  for (int i = 0; i < 5; ++i) raw->Send(Call(7777, i, proto::RpcTarget::Others));
  room.h.Frames(3);
  raw->Poll();
  EXPECT_EQ(raw->Last<proto::Kick>(), nullptr);
  // ...thousands are not.
  std::vector<std::uint8_t> packet;
  proto::BeginPacket(packet);
  for (int i = 0; i < 400; ++i) proto::Encode(Call(7777, i, proto::RpcTarget::Others), packet);
  raw->SendBytes(packet);
  ASSERT_TRUE(room.Until([&] { return raw->Poll(), raw->Last<proto::Kick>() != nullptr; }, 3));
  EXPECT_EQ(raw->Last<proto::Kick>()->reason, proto::KickReason::Protocol);
  room.rep(1).FindView(1001)->RPC("Hit", net::RemoteTarget::Others, 5);
  EXPECT_TRUE(room.Until([&] { return !room.ProbeOf(0, 1001)->calls.empty(); }));
}

TEST_P(Rules, GlobalChatIsBoundedAndShowsWhoReallySentIt) {
  server::ServerOptions o;
  o.maxChatChannels = 2;
  o.maxChatSubscriptions = 2;
  o.chatBurst = 3;
  o.chatRatePerSecond = 0.5;
  NetRoom room(1, GetParam(), o);
  auto victim = Greeted(room, "v", "Anna"), poser = Greeted(room, "p", "Anna");
  // Subscribing and leaving channels never uses up the channel budget.
  for (int i = 0; i < 6; ++i) {
    poser->Send(proto::ChatSubscribe{"c" + std::to_string(i), 10});
    poser->Send(proto::ChatUnsubscribe{"c" + std::to_string(i)});
  }
  victim->Send(proto::ChatSubscribe{"global", 0});
  victim->Send(proto::ChatSubscribe{"two", 0});
  victim->Send(proto::ChatSubscribe{"three", 0});
  ASSERT_TRUE(room.Until([&] { return victim->Poll(), !Failures(*victim, proto::OpOf<proto::ChatSubscribe>()).empty(); }));
  EXPECT_EQ(Failures(*victim, proto::OpOf<proto::ChatSubscribe>()), std::vector<int>{proto::kLimitReached});
  for (int i = 0; i < 6; ++i) poser->Send(proto::ChatPublish{"global", "spam " + std::to_string(i)});
  poser->Send(proto::ChatPublish{"other", "x"});
  poser->Send(proto::ChatPublish{"global", std::string(o.maxChatTextBytes + 1, 'x')});
  ASSERT_TRUE(room.Until([&] { return poser->Poll(), Failures(*poser, proto::OpOf<proto::ChatPublish>()).size() == 5; }));
  EXPECT_EQ(Failures(*poser, proto::OpOf<proto::ChatPublish>()),
            (std::vector<int>{proto::kRateLimited, proto::kRateLimited, proto::kRateLimited, proto::kRateLimited,
                              proto::kInvalidArgument}));
  ASSERT_TRUE(AwaitCount<proto::ChatMessage>(room, *victim, 3));
  room.h.Frames(3);
  victim->Poll();
  EXPECT_EQ(Count<proto::ChatMessage>(*victim), 3) << "the publish rate holds";
  const proto::ChatMessage* m = victim->Last<proto::ChatMessage>();
  EXPECT_EQ(m->sender.rfind("Anna#", 0), 0u);
  EXPECT_NE(m->sender, "Anna") << "the sender is the server's record, not a claim";
  // Only a message makes a channel: "global" and (within the rate) one more fit.
  auto third = Greeted(room, "t");
  third->Send(proto::ChatPublish{"fresh", "a"});
  third->Send(proto::ChatPublish{"fresher", "b"});
  ASSERT_TRUE(room.Until([&] { return third->Poll(), !Failures(*third, proto::OpOf<proto::ChatPublish>()).empty(); }));
  EXPECT_EQ(Failures(*third, proto::OpOf<proto::ChatPublish>()), std::vector<int>{proto::kLimitReached});
}

TEST_P(Rules, NamesWithControlCharactersOrBadUtf8AreRefused) {
  NetRoom room(1, GetParam());
  auto a = Greeted(room, "a", "nick\nwith\tcontrols");
  struct Case {
    const char* what;
    std::string name;
  } cases[] = {
      {"line break", "A\nB"}, {"nul", std::string("A\0B", 3)}, {"bad UTF-8", "A\xC3"},
      {"overlong UTF-8", "\xC0\xAF"}, {"too long", std::string(65, 'n')}, {"C1 control", "A\xC2\x85"},
  };
  for (auto& c : cases) {
    a->Send(proto::CreateRoom{c.name, {4, true, true, 0}});
    a->Send(proto::JoinRoom{c.name, ""});
  }
  ASSERT_TRUE(room.Until([&] { return a->Poll(), Count<proto::OpFailed>(*a) == 12; }));
  EXPECT_EQ(Failures(*a, proto::OpOf<proto::CreateRoom>()), std::vector<int>(6, proto::kInvalidArgument));
  EXPECT_EQ(Failures(*a, proto::OpOf<proto::JoinRoom>()), std::vector<int>(6, proto::kInvalidArgument));
  EXPECT_EQ(room.logic().roomCount(), 0u);
  a->Send(proto::CreateRoom{"Комната 7", {4, true, true, 0}});
  ASSERT_TRUE(AwaitCount<proto::JoinedRoom>(room, *a, 1));
  EXPECT_EQ(a->Last<proto::JoinedRoom>()->players.at(0).nickName, "nick?with?controls");
  RawClient badRegion(room);
  badRegion.Send(proto::Hello{proto::kProtocolVersion, "eu\nA", "u", "n", "b", {}, {}});
  ASSERT_TRUE(room.Until([&] { return badRegion.Poll(), badRegion.Last<proto::Kick>() != nullptr; }, 3));
  EXPECT_NE(badRegion.Last<proto::Kick>()->text.find("region"), std::string::npos);
}

TEST_P(Rules, OnlyTheServersSecretTakesBackAnInactivePlayer) {
  NetRoom room(1, GetParam());
  auto anna = Greeted(room, "anna"), mallory = Greeted(room, "anna");  // the same user id
  anna->Send(proto::CreateRoom{"R", {2, true, true, 60000}});
  ASSERT_TRUE(AwaitCount<proto::JoinedRoom>(room, *anna, 1));
  std::string secret = anna->Last<proto::JoinedRoom>()->secret;
  EXPECT_EQ(secret.size(), 32u);
  anna->Send(proto::LeaveRoom{true});
  ASSERT_TRUE(AwaitCount<proto::LeftRoom>(room, *anna, 1));
  mallory->Send(proto::JoinRoom{"R", "0123456789abcdef0123456789abcdef"});
  ASSERT_TRUE(AwaitCount<proto::JoinedRoom>(room, *mallory, 1));
  const proto::JoinedRoom* m = mallory->Last<proto::JoinedRoom>();
  EXPECT_EQ(m->actor, 2) << "a new player, not Anna's actor";
  EXPECT_FALSE(m->rejoined);
  EXPECT_EQ(m->host, 2) << "the only active player hosts";
  EXPECT_NE(m->secret, secret);
  anna->Send(proto::JoinRoom{"R", secret});
  ASSERT_TRUE(AwaitCount<proto::JoinedRoom>(room, *anna, 2));
  EXPECT_EQ(anna->Last<proto::JoinedRoom>()->actor, 1);
  EXPECT_TRUE(anna->Last<proto::JoinedRoom>()->rejoined);
  RawClient noBuild(room);
  noBuild.Send(proto::Hello{proto::kProtocolVersion, "eu", "x", "x", "", {}, {}});
  ASSERT_TRUE(room.Until([&] { return noBuild.Poll(), noBuild.Last<proto::Kick>() != nullptr; }, 3));
  EXPECT_NE(noBuild.Last<proto::Kick>()->text.find("without a build"), std::string::npos);
}

TEST_P(Rules, TheServerRefusesHostHandOverFromOthersAndOverlappingObjects) {
  NetRoom room(1, GetParam());
  auto host = Greeted(room, "h"), other = Greeted(room, "o");
  host->Send(proto::CreateRoom{"H", {4, true, true, 0}});
  ASSERT_TRUE(AwaitCount<proto::JoinedRoom>(room, *host, 1));
  other->Send(proto::JoinRoom{"H", ""});
  ASSERT_TRUE(AwaitCount<proto::JoinedRoom>(room, *other, 1));
  other->Send(proto::SetHost{2});
  ASSERT_TRUE(room.Until([&] { return other->Poll(), !Failures(*other, proto::OpOf<proto::SetHost>()).empty(); }));
  EXPECT_EQ(Failures(*other, proto::OpOf<proto::SetHost>()), std::vector<int>{proto::kNotAllowed});
  EXPECT_EQ(Count<proto::HostChanged>(*host), 0);
  other->Send(Object(ViewOf(2, 1), 3));
  other->Send(Object(ViewOf(2, 3), 2));  // overlaps the first one's last view
  other->Send(Object(ViewOf(2, 4), 1));
  ASSERT_TRUE(AwaitCount<proto::Instantiate>(room, *host, 2));
  room.h.Frames(3);
  host->Poll();
  std::vector<int> firsts;
  for (auto& m : host->inbox)
    if (auto* i = std::get_if<proto::Instantiate>(&m)) firsts.push_back(i->firstViewId);
  EXPECT_EQ(firsts, (std::vector<int>{ViewOf(2, 1), ViewOf(2, 4)}));
  // The real host can hand over.
  host->Send(proto::SetHost{2});
  EXPECT_TRUE(AwaitCount<proto::HostChanged>(room, *other, 1));
}

TEST_P(Rules, TheRateLimiterDropsAFlooder) {
  server::ServerOptions o;
  o.ratePerSecond = 50;
  o.rateBurst = 100;
  NetRoom room(1, GetParam(), o);
  auto flooder = Greeted(room, "f"), calm = Greeted(room, "c");
  std::vector<std::uint8_t> packet;
  proto::BeginPacket(packet);
  for (int i = 0; i < 300; ++i) proto::Encode(proto::Ping{0.0}, packet);
  flooder->SendBytes(packet);
  ASSERT_TRUE(room.Until([&] { return flooder->Poll(), flooder->Last<proto::Kick>() != nullptr; }, 3));
  EXPECT_EQ(flooder->Last<proto::Kick>()->reason, proto::KickReason::Flooding);
  EXPECT_LE(Count<proto::Pong>(*flooder), 100);
  calm->Send(proto::Ping{1.0});
  EXPECT_TRUE(AwaitCount<proto::Pong>(room, *calm, 1));
}

INSTANTIATE_TEST_SUITE_P(Transports, Rules, testing::Values(Mode::InProcess, Mode::Enet), ModeName);

}  // namespace
}  // namespace nettest

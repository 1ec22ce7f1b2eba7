// Global chat channels and the lobby's lists, through room clients on one in-process server.
#include "tests/net/net_fixture.h"

namespace nettest {
namespace {

// Client 1 publishes without subscribing itself. TakeMessages hands over what has arrived and
// empties the queue, so each later count covers only what came since the last take.
TEST(GlobalChat, SubscribersGetMessagesAndJoinersTheirShareOfHistory) {
  NetRoom r(3, Mode::InProcess);
  for (int i = 0; i < 3; ++i) r.rc(i).SetNickName("p" + std::to_string(i));
  r.ConnectAll();
  r.chat(0).Subscribe("global");
  r.h.Frames(2);
  for (const char* t : {"one", "two", "three"}) r.chat(1).Publish("global", t);
  r.h.Frames(2);
  auto got = r.chat(0).TakeMessages();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[2].text, "three");
  // A prefix check: rfind from position 0 matches only at the start, so what follows the # is left
  // open.
  EXPECT_EQ(got[2].sender.rfind("p1#", 0), 0u) << got[2].sender;
  // Asks for at most two past messages. Three were published, so "one" falls away and the history
  // starts at "two".
  r.chat(2).Subscribe("global", 2);
  r.chat(0).Unsubscribe("global");
  r.h.Frames(2);
  auto history = r.chat(2).TakeMessages();
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history[0].text, "two");
  r.chat(1).Publish("global", "four");
  r.h.Frames(2);
  EXPECT_TRUE(r.chat(0).TakeMessages().empty()) << "unsubscribed";
  EXPECT_EQ(r.chat(2).TakeMessages().size(), 1u);
}

TEST(Lobby, HiddenRoomsAreNotListedButCanBeJoinedByName) {
  NetRoom r(3, Mode::InProcess);
  r.ConnectAll();
  r.Create(1, "open", {.maxPlayers = 4});
  r.Create(2, "hidden", {.maxPlayers = 4, .isVisible = false});
  ASSERT_TRUE(r.rc(0).JoinLobby());
  ASSERT_TRUE(r.Until([&] { return r.ev(0).Saw("lobby"); }));
  EXPECT_TRUE(r.ev(0).Saw("list open 1"));
  // Must run before client 0 joins the hidden room by name below, as its own events could then
  // mention it.
  for (auto& e : r.ev(0).events) EXPECT_EQ(e.find("hidden"), std::string::npos);
  // Both rooms have one player and three free seats, so visibility is what decides the match.
  ASSERT_TRUE(r.rc(0).JoinRandomRoom());
  ASSERT_TRUE(r.Until([&] { return r.rc(0).InRoom(); }));
  EXPECT_EQ(r.rc(0).currentRoom()->name, "open") << "random joins skip hidden rooms";
  r.rc(0).LeaveRoom(false);
  // The next join needs the client out of the room and ready again, not just told that it left.
  ASSERT_TRUE(r.Until([&] { return r.ev(0).Saw("leftRoom") && r.rc(0).IsConnectedAndReady() && !r.rc(0).InRoom(); }));
  r.Join(0, "hidden");
  EXPECT_EQ(r.rc(0).PlayerList().size(), 2u);
}

TEST(Lobby, NicknamesReachTheRoomAndRoomsCloseWhenEmpty) {
  std::vector<std::string> lines;
  server::ServerOptions o;
  // The callback holds `lines` by reference, so `lines` is declared before the room and outlives
  // it.
  o.log = [&](const std::string& l) { lines.push_back(l); };
  NetRoom r(2, Mode::InProcess, o);
  r.rc(0).SetNickName("Anna");
  r.ConnectAll();
  r.Create(0, "N");
  r.Join(1, "N");
  EXPECT_EQ(r.rc(1).FindPlayer(1)->nickName, "Anna");
  r.rc(0).SetNickName("Bea");
  // Player 1 is client 0, who created the room; client 1 sees the rename while both are inside.
  ASSERT_TRUE(r.Until([&] { return r.rc(1).FindPlayer(1)->nickName == "Bea"; }));
  EXPECT_EQ(r.rep(1).FindView(0), nullptr);
  r.rc(0).LeaveRoom(false);
  r.rc(1).LeaveRoom(false);
  ASSERT_TRUE(r.Until([&] { return r.logic().roomCount() == 0; }));
  EXPECT_NE(std::find(lines.begin(), lines.end(), "room created: \"N\" region eu max 4"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "room closed: \"N\""), lines.end());
}

}  // namespace
}  // namespace nettest

namespace nettest {
namespace {

// Raw clients write their own Hello, so the two can differ in build while sharing region and
// protocol version.
TEST(Lobby, RoomsOnlyMixPlayersOfTheSameBuild) {
  NetRoom r(1, Mode::InProcess);
  RawClient a(r), b(r);
  a.Send(net::proto::Hello{net::proto::kProtocolVersion, "eu", "a", "a", "build-1", {}, {}});
  b.Send(net::proto::Hello{net::proto::kProtocolVersion, "eu", "b", "b", "build-2", {}, {}});
  a.Send(net::proto::CreateRoom{"A", {4, true, true, 0}});
  // The room must exist before b asks, or b's joins would fail for lack of a room, whatever its
  // build.
  ASSERT_TRUE(r.Until([&] { return a.Poll(), a.Last<net::proto::JoinedRoom>() != nullptr; }, 1));
  b.Send(net::proto::JoinRoom{"A", ""});
  b.Send(net::proto::JoinRandom{});
  ASSERT_TRUE(r.Until([&] {
    b.Poll();
    // Counted afresh on each pass, because the inbox keeps its earlier messages.
    int failed = 0;
    for (auto& m : b.inbox) failed += std::holds_alternative<net::proto::OpFailed>(m);
    return failed == 2;
  }, 1));
  std::vector<int> codes;
  for (auto& m : b.inbox)
    if (auto* f = std::get_if<net::proto::OpFailed>(&m)) codes.push_back(f->code);
  // In the order sent: joining by name reports the build mismatch, while the random join passes
  // over the room and finds no match.
  EXPECT_EQ(codes, (std::vector<int>{net::codes::kBuildMismatch, net::codes::kNoMatch}));
}

}  // namespace
}  // namespace nettest

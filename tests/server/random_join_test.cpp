// Random joins and lobby updates on the server logic: the oldest room with a free place of the
// player's region and build, kept right as rooms fill, empty, close and reopen.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "net/protocol/codec.h"
#include "server/room_server.h"

namespace {

namespace proto = net::proto;

struct Logic {
  server::RoomServer s{Options()};
  std::map<server::ClientId, std::vector<proto::Message>> inbox;
  server::ClientId next = 1;
  static server::ServerOptions Options() {
    server::ServerOptions o;
    o.maxRoomsPerConnection = 100;
    return o;
  }
  void Send(server::ClientId id, const proto::Message& m) {
    auto b = proto::EncodePacket(m);
    s.OnPacket(id, b.data(), b.size(), 0);
    s.Flush([&](server::ClientId to, proto::Channel, std::vector<std::uint8_t>&& bytes) {
      for (auto& x : proto::DecodePacket(bytes.data(), bytes.size()).messages) inbox[to].push_back(std::move(x));
    });
  }
  server::ClientId Greeted(const std::string& region, const std::string& build) {
    server::ClientId id = next++;
    s.OnConnect(id, 0);
    Send(id, proto::Hello{proto::kProtocolVersion, region, "u" + std::to_string(id), "n", build, {}, {}});
    return id;
  }
  // The room a random join put the client in, or "" when it was refused.
  std::string RandomJoin(server::ClientId id) {
    inbox[id].clear();
    Send(id, proto::JoinRandom{});
    for (auto& m : inbox[id])
      if (auto* j = std::get_if<proto::JoinedRoom>(&m)) return j->name;
    return "";
  }
  server::ClientId Creates(const std::string& region, const std::string& build, const std::string& name,
                           proto::RoomOptions o) {
    server::ClientId id = Greeted(region, build);
    Send(id, proto::CreateRoom{name, o});
    return id;
  }
};

TEST(RandomJoin, PicksTheOldestOpenVisibleRoomWithAPlaceOfTheSameRegionAndBuild) {
  Logic l;
  l.Creates("eu", "b1", "hidden", {4, false, true, 0});
  l.Creates("eu", "b1", "closed", {4, true, false, 0});
  l.Creates("eu", "b2", "other build", {4, true, true, 0});
  l.Creates("us", "b1", "other region", {4, true, true, 0});
  l.Creates("eu", "b1", "pair", {2, true, true, 0});
  l.Creates("eu", "b1", "later", {4, true, true, 0});

  struct Case {
    const char* region;
    const char* build;
    const char* expected;
  } cases[] = {
      {"eu", "b1", "pair"},          // the oldest joinable, now full
      {"eu", "b1", "later"},         // so the next one
      {"eu", "b2", "other build"},
      {"us", "b1", "other region"},
      {"us", "b2", ""},              // nothing of that build there
  };
  for (const Case& c : cases) EXPECT_EQ(l.RandomJoin(l.Greeted(c.region, c.build)), c.expected) << c.region << " " << c.build;
}

TEST(RandomJoin, ARoomThatFreesAPlaceIsPickedAgainAndAClosedRoomNever) {
  Logic l;
  server::ClientId maker = l.Creates("eu", "b", "first", {2, true, true, 0});
  l.Creates("eu", "b", "second", {2, true, true, 0});
  server::ClientId joiner = l.Greeted("eu", "b");
  ASSERT_EQ(l.RandomJoin(joiner), "first");
  // The joiner leaves for good: "first" has a place again and is older than "second".
  l.Send(joiner, proto::LeaveRoom{false});
  server::ClientId back = l.Greeted("eu", "b");
  EXPECT_EQ(l.RandomJoin(back), "first");
  EXPECT_EQ(l.RandomJoin(l.Greeted("eu", "b")), "second");
  // Everyone leaves "first" for good: it closes and is never picked; "second" is full.
  l.Send(maker, proto::LeaveRoom{false});
  l.Send(back, proto::LeaveRoom{false});
  EXPECT_EQ(l.s.RoomNames(), std::vector<std::string>{"second"});
  EXPECT_EQ(l.RandomJoin(l.Greeted("eu", "b")), "");
}

TEST(Lobby, ARoomsChangeReachesTheLobbyOfItsRegionOnly) {
  Logic l;
  server::ClientId eu = l.Greeted("eu", "b"), us = l.Greeted("us", "b");
  l.Send(eu, proto::JoinLobby{});
  l.Send(us, proto::JoinLobby{});
  l.inbox.clear();
  l.Creates("eu", "b", "news", {4, true, true, 0});
  auto lists = [&](server::ClientId id) {
    int n = 0;
    for (auto& m : l.inbox[id])
      if (auto* r = std::get_if<proto::RoomList>(&m); r && !r->rooms.empty() && r->rooms[0].name == "news") ++n;
    return n;
  };
  EXPECT_GE(lists(eu), 1);
  EXPECT_EQ(lists(us), 0);
  // Once in a room, a player no longer hears the lobby.
  ASSERT_EQ(l.RandomJoin(eu), "news");
  l.inbox.clear();
  l.Creates("eu", "b", "more", {4, true, true, 0});
  for (auto& m : l.inbox[eu]) EXPECT_FALSE(std::holds_alternative<proto::RoomList>(m));
}

}  // namespace

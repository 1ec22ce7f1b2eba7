// Offline rooms, stale and malformed state streams, and link trouble.
#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "net/protocol/codec.h"
#include "tests/net/net_fixture.h"

namespace nettest {
namespace {

namespace proto = net::proto;

// Exercises the session where the network is absent or misbehaves. The offline tests run a single
// world with no server and check that rooms, objects, calls and scene changes work locally, that
// callbacks come the right number of times, and that requests outside a room are refused. The
// stream tests put a raw client beside a room client and send hand-made sequences and values, then
// read the copy's probe and the log to see what got through.
TEST(Offline, RoomCallsAndInstantiationRunLocallyWithNoServer) {
  lanterns::test::Harness h(1, 3, MakeContent());
  engine::World& w = h.world();
  auto* listener = w.CreateObject("l")->AddComponent<Listener>();
  w.DontDestroyOnLoad(listener->gameObject());
  auto& rc = net::RoomSession::Of(w);
  rc.SetOfflineMode(true);
  h.Step();
  EXPECT_TRUE(listener->Saw("connected"));
  ASSERT_TRUE(rc.CreateRoom("test"));
  h.Step();
  ASSERT_TRUE(rc.InRoom());
  EXPECT_EQ(rc.currentRoom()->name, "test");
  EXPECT_TRUE(rc.IsHost());
  EXPECT_EQ(rc.PlayerList().size(), 1u);
  auto* go = net::Replication::Of(w).Instantiate("NetTemplates/PlayerManager", {}, engine::Quaternion::identity(), 0, {std::int32_t{9}});
  ASSERT_NE(go, nullptr);
  auto* v = go->GetComponent<net::NetworkView>();
  EXPECT_TRUE(v->IsMine());
  EXPECT_EQ(std::get<std::int32_t>(go->GetComponent<Probe>()->instData.at(0)), 9);
  v->RPC("Hit", net::RemoteTarget::All, 1);
  v->RPC("Hit", net::RemoteTarget::Others, 2);
  v->RPC("HostHit", net::RemoteTarget::Host, 3);
  // The only player is also the host, so All and Host run here at once, while Others has nobody to
  // reach and call 2 leaves no trace.
  EXPECT_EQ(go->GetComponent<Probe>()->calls, (std::vector<std::string>{"Hit 1 from 1", "HostHit 3"}));
  net::LevelSync::Of(w).LoadLevel(1);
  ASSERT_TRUE(h.Until([&] { return w.activeScene().buildIndex == 1; }, 1));
  // View 5 comes with the scene and was not instantiated by a player; offline it still counts as
  // ours.
  EXPECT_TRUE(net::Replication::Of(w).FindView(5)->IsMine());
  EXPECT_TRUE(rc.LeaveRoom());
  h.Step();
  EXPECT_FALSE(rc.InRoom());
  EXPECT_TRUE(listener->Saw("leftRoom"));
  rc.SetOfflineMode(false);
  EXPECT_FALSE(rc.IsConnected());
}

// Joins the lobby whenever it hears it is connected, as the game's lobby does.
class LobbyJoiner : public engine::Component, public net::RoomCallbacks {
 public:
  // Asks for the lobby from inside the callback, with no regard to a room that may already have
  // been requested.
  void OnConnectedToMaster() override { net::RoomSession::Of(world()).JoinLobby(); }
};

TEST(Offline, ARoomCreatedInTheFrameOfferingOfflineModeStaysJoined) {
  lanterns::test::Harness h(1, 3, MakeContent());
  engine::World& w = h.world();
  w.CreateObject("lobby")->AddComponent<LobbyJoiner>();
  auto& rc = net::RoomSession::Of(w);
  rc.SetOfflineMode(true);
  // No frame runs between switching offline mode on and creating the room, so the joiner's lobby
  // request can meet a room already asked for. Five frames later the room must still be there.
  ASSERT_TRUE(rc.CreateRoom("test"));
  h.Frames(5);
  ASSERT_TRUE(rc.InRoom());
  ASSERT_NE(rc.currentRoom(), nullptr);
  EXPECT_EQ(rc.currentRoom()->name, "test");
  EXPECT_TRUE(rc.IsHost());
}

TEST(Offline, LeavingAndSwitchingOfflineModeOffInOneGoEndsCleanly) {
  lanterns::test::Harness h(1, 3, MakeContent());
  auto* listener = h.world().CreateObject("l")->AddComponent<Listener>();
  auto& rc = net::RoomSession::Of(h.world());
  rc.SetOfflineMode(true);
  rc.CreateRoom("test");
  h.Step();
  ASSERT_TRUE(rc.InRoom());
  rc.LeaveRoom(true);
  // Follows the leave with no frame between, so both changes are pending together when the next
  // frames run.
  rc.SetOfflineMode(false);
  h.Frames(3);
  // Counted rather than looked up with Saw, because a second "leftRoom" or a repeated "connected"
  // would be a failure too.
  EXPECT_EQ(std::count(listener->events.begin(), listener->events.end(), "leftRoom"), 1);
  EXPECT_EQ(std::count(listener->events.begin(), listener->events.end(), "connected"), 1);
  EXPECT_FALSE(rc.IsConnected());
  EXPECT_FALSE(rc.InRoom());
}

TEST(Offline, NotInARoomNothingIsSentOrCreated) {
  lanterns::test::Harness h(1, 3, MakeContent());
  auto& rc = net::RoomSession::Of(h.world());
  // Neither connected nor offline, so each request reports refusal through its result: null for
  // the object, false for the lobby and for leaving.
  EXPECT_EQ(net::Replication::Of(h.world()).Instantiate("PlayerManager", {}, engine::Quaternion::identity()), nullptr);
  EXPECT_FALSE(rc.JoinLobby());
  EXPECT_FALSE(rc.LeaveRoom());
  EXPECT_TRUE(h.world().log().Contains("outside a room"));
}

TEST(EmbeddedServer, WithNoAddressAndNoEmbeddedServerConnectingFailsAndSaysWhy) {
  lanterns::test::Harness h(1, 3, MakeContent());
  auto* listener = h.world().CreateObject("l")->AddComponent<Listener>();
  auto& rc = net::RoomSession::Of(h.world());
  // True means only that the attempt has begun. The failure arrives later, through the state, the
  // log and the disconnect callback.
  ASSERT_TRUE(rc.ConnectUsingSettings());
  ASSERT_TRUE(h.Until([&] { return rc.state() == net::ClientState::Disconnected; }, 2));
  EXPECT_TRUE(h.world().log().Contains("has no address and there is no embedded server"));
  EXPECT_FALSE(listener->Saw("connected"));
  EXPECT_TRUE(listener->Saw("disconnected " + std::to_string(int(net::DisconnectCause::ConnectFailed))));
}

class RawStreams : public RoomWithRawPeer {
 protected:
  // The base must run first, since it sets the actor number from which the id is worked out. The
  // wait makes sure that the copy and its probe exist; if it fails, gtest skips the test body, so
  // the tests can use ProbeOf without a null check.
  void SetUp() override {
    RoomWithRawPeer::SetUp();
    id = actor * proto::kViewsPerActor + 1;
    raw->Send(proto::Instantiate{0, "PlayerManager", {}, {0, 0, 0, 1}, 0, id, 1, {}});
    ASSERT_TRUE(room->Until([&] { return room->ProbeOf(0, id) != nullptr; }));
  }
  // Runs two frames after each send, so one stream is handled before the next leaves and the
  // arrival order is the order of the calls.
  void Stream(std::uint32_t seq, std::vector<engine::Value> values) {
    raw->Send(proto::Stream{0, id, seq, std::move(values)});
    room->h.Frames(2);
  }
  int id = 0;
};

TEST_F(RawStreams, AnOlderStreamNeverOverwritesANewerOne) {
  Stream(5, {engine::Value(5.f), engine::Value(std::int32_t{5})});
  // Sequence 3 comes after 5 and is dropped as stale, while 6 is newer and accepted. The probe
  // therefore records 5 and 6, and its value ends at 6.
  Stream(3, {engine::Value(3.f), engine::Value(std::int32_t{3})});
  Stream(6, {engine::Value(6.f), engine::Value(std::int32_t{6})});
  EXPECT_EQ(room->ProbeOf(0, id)->received, (std::vector<int>{5, 6}));
  EXPECT_FLOAT_EQ(room->ProbeOf(0, id)->value, 6.f);
}

TEST_F(RawStreams, AShortOrMistypedStreamIsLoggedAndSkipped) {
  // The sequence rises from 1 to 3, so none of these is stale and only the contents can stop the
  // first two. The third shows that a bad stream does not block later good ones.
  Stream(1, {engine::Value(1.f)});                                     // short
  Stream(2, {engine::Value(std::string("x")), engine::Value(std::int32_t{2})});  // mistyped
  Stream(3, {engine::Value(3.f), engine::Value(std::int32_t{3})});
  EXPECT_EQ(room->ProbeOf(0, id)->received, std::vector<int>{3});
  EXPECT_TRUE(room->w(0).log().Contains("state stream too short"));
  EXPECT_TRUE(room->w(0).log().Contains("expected float"));
}

TEST_F(RawStreams, CallsForUnknownViewsAreDroppedWithALogLine) {
  // This id lies in the sender's own range, but no object was made on it. The fixed 77 in the next
  // call lets the log text be matched with its number.
  raw->Send(proto::Rpc{0, id + 7, "Hit", proto::RpcTarget::Others, {engine::Value(std::int32_t{1})}});
  raw->Send(proto::Rpc{0, 77, "Hit", proto::RpcTarget::Others, {engine::Value(std::int32_t{1})}});
  room->h.Frames(2);
  EXPECT_TRUE(room->w(0).log().Contains("for view 77 that does not exist here: dropped"));
}

}  // namespace
}  // namespace nettest

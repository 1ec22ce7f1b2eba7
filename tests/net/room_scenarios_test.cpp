// The room service's behaviour, run over the in-process transport and over ENet on loopback.
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "tests/net/net_fixture.h"

namespace nettest {
namespace {

using net::RemoteTarget;
namespace codes = net::codes;

// Scripts one to four room clients in a single test, pumps frames until the expected events,
// objects or calls show up, and repeats each scenario over both transports. Clients are addressed
// by a zero-based index, while actor numbers start at 1 in joining order: client 0 creates a room
// as actor 1 and its first network object has view id 1001, actor 2's has 2001. A request returns
// at once, but its outcome arrives later, so remote effects are waited for with Until and local
// ones are checked directly. Probe components record the calls, streams and instantiation data
// they receive. View id 5 is an object placed in level 1 itself, not instantiated by a player.
class RoomScenario : public testing::TestWithParam<Mode> {};

TEST_P(RoomScenario, MatchmakingJoinsAndRefusesWithTheRightCodes) {
  NetRoom r(4, GetParam());
  r.ConnectAll();
  r.Create(0, "A", {.maxPlayers = 2});
  EXPECT_TRUE(r.ev(0).Saw("created"));
  // Room A is the one room there is, so a random match must land in it. Client 1 thereby becomes
  // actor 2 and fills the room to its limit of 2, which the refusals below depend on.
  ASSERT_TRUE(r.rc(1).JoinRandomRoom());
  ASSERT_TRUE(r.Until([&] { return r.rc(1).InRoom(); }));
  EXPECT_EQ(r.rc(1).currentRoom()->name, "A");
  EXPECT_EQ(r.rc(1).LocalPlayer().actorNumber, 2);
  EXPECT_TRUE(r.Until([&] { return r.ev(0).Saw("entered 2"); }));

  // One request client 2 makes and the failure event it must bring: the event's name followed by
  // the numeric code.
  struct Case {
    std::function<bool()> op;
    std::string expect;
  } cases[] = {
      {[&] { return r.rc(2).JoinRandomRoom(); }, "randomFailed " + std::to_string(codes::kNoMatch)},
      {[&] { return r.rc(2).JoinRoom("A"); }, "joinFailed " + std::to_string(codes::kRoomFull)},
      {[&] { return r.rc(2).CreateRoom("A"); }, "createFailed " + std::to_string(codes::kNameTaken)},
      {[&] { return r.rc(2).JoinRoom("nowhere"); }, "joinFailed " + std::to_string(codes::kRoomNotFound)},
  };
  // The requests return true even though they fail: they were sent, and the refusal comes back as
  // an event. Each refusal must leave client 2 outside any room, or the next request in the list
  // would not start from the same state.
  for (auto& c : cases) {
    ASSERT_TRUE(c.op());
    EXPECT_TRUE(r.Until([&] { return r.ev(2).Saw(c.expect); })) << c.expect;
    EXPECT_FALSE(r.rc(2).InRoom());
  }
  // Client 2 can still create a room after four refusals. Client 3 is then turned away because the
  // room is closed, a different code from the full room above.
  r.Create(2, "B", {.isOpen = false});
  ASSERT_TRUE(r.rc(3).JoinRoom("B"));
  EXPECT_TRUE(r.Until([&] { return r.ev(3).Saw("joinFailed " + std::to_string(codes::kRoomClosed)); }));
}

TEST_P(RoomScenario, LobbyListGetsDeltasAndRemovedFlags) {
  NetRoom r(3, GetParam());
  r.ConnectAll();
  // Client 0 stays in the lobby for the whole scenario and never enters a room, so it sees the
  // room purely through list updates, written here as the room's name and player count.
  ASSERT_TRUE(r.rc(0).JoinLobby());
  ASSERT_TRUE(r.Until([&] { return r.ev(0).Saw("lobby"); }));
  r.Create(1, "R", {.maxPlayers = 4});
  EXPECT_TRUE(r.Until([&] { return r.ev(0).Saw("list R 1"); }));
  r.Join(2, "R");
  EXPECT_TRUE(r.Until([&] { return r.ev(0).Saw("list R 2"); }));
  // False leaves for good, so no inactive player keeps the room alive. With both gone the count
  // falls to 0 and the listing is flagged as removed.
  r.rc(1).LeaveRoom(false);
  r.rc(2).LeaveRoom(false);
  EXPECT_TRUE(r.Until([&] { return r.ev(0).Saw("list R 0 removed"); }));
  // The lobby entry and the server's own room table are separate, so the table is checked as well.
  EXPECT_TRUE(r.Until([&] { return r.logic().roomCount() == 0; }));
}

TEST_P(RoomScenario, HostHandsOverToTheLowestActiveActor) {
  NetRoom r(3, GetParam());
  r.ConnectAll();
  r.Create(0, "H", {.maxPlayers = 4});
  r.Join(1, "H");
  r.Join(2, "H");
  EXPECT_TRUE(r.rc(0).IsHost());
  EXPECT_FALSE(r.rc(1).IsHost());
  r.rc(0).LeaveRoom(false);
  // Actors 2 and 3 remain, and the lower number takes over. Both have to hear of it, not just the
  // new host.
  ASSERT_TRUE(r.Until([&] { return r.ev(2).Saw("host 2") && r.ev(1).Saw("host 2"); }));
  EXPECT_TRUE(r.rc(1).IsHost());
  EXPECT_EQ(r.rc(2).PlayerList().size(), 2u);
  // SetHost takes an actor number, not a client index: actor 3 is client 2.
  ASSERT_TRUE(r.rc(1).SetHost(3));
  // Waits for both sides of the change, since the new host and the old one may learn of it in
  // different frames.
  ASSERT_TRUE(r.Until([&] { return r.rc(2).IsHost() && !r.rc(1).IsHost(); }));
  EXPECT_FALSE(r.rc(1).IsHost());
  EXPECT_FALSE(r.rc(1).SetHost(2)) << "only the host hands the room over";
}

TEST_P(RoomScenario, InactivePlayerRejoinsWithinTtlAndIsCleanedUpAfterIt) {
  NetRoom r(2, GetParam());
  r.ConnectAll();
  // The waits below are chosen around this time-to-live: pauses of 0.5 s and 1 s must leave the
  // player's object in place, and a longer wait must see it go.
  r.Create(0, "T", {.maxPlayers = 4, .playerTtl = 2000});
  r.Join(1, "T");
  ASSERT_NE(r.rep(1).Instantiate("NetTemplates/PlayerManager", {1, 0, 0}, engine::Quaternion::identity()), nullptr);
  ASSERT_TRUE(r.Until([&] { return r.ObjectOf(0, 2001) != nullptr; }));

  // True leaves as an inactive player: the others see it leave, but its actor number and objects
  // are kept for a return.
  r.rc(1).LeaveRoom(true);
  ASSERT_TRUE(r.Until([&] { return r.ev(0).Saw("left 2"); }));
  r.h.Seconds(0.5f);
  EXPECT_NE(r.ObjectOf(0, 2001), nullptr) << "an inactive player's objects stay";
  // Rejoining in time gives back actor number 2. The client also receives its old object again
  // from the room and owns it, because ownership goes by actor number.
  r.Join(1, "T");
  EXPECT_EQ(r.rc(1).LocalPlayer().actorNumber, 2);
  ASSERT_TRUE(r.Until([&] { return r.ObjectOf(1, 2001) != nullptr; }));
  EXPECT_TRUE(r.rep(1).FindView(2001)->IsMine());

  r.rc(1).LeaveRoom(true);
  r.h.Seconds(1.0f);
  EXPECT_NE(r.ObjectOf(0, 2001), nullptr);
  ASSERT_TRUE(r.Until([&] { return r.ObjectOf(0, 2001) == nullptr; }, 5)) << "time-to-live over: objects go";
  EXPECT_EQ(r.rc(0).PlayerList().size(), 1u);
  // Number 2 is not handed out again once it has expired, so ids such as 2001 cannot be confused
  // with those of the newcomer, who is actor 3.
  r.Join(1, "T");
  EXPECT_EQ(r.rc(1).LocalPlayer().actorNumber, 3) << "after the time-to-live a join is a new player";
}

TEST_P(RoomScenario, CallToAllRunsOnTheSenderInsideTheCall) {
  NetRoom r(2, GetParam());
  r.ConnectAll();
  r.Create(0, "C");
  r.Join(1, "C");
  engine::GameObject* go = r.rep(0).Instantiate("PlayerManager", {}, engine::Quaternion::identity());
  ASSERT_NE(go, nullptr);
  int id = go->GetComponent<net::NetworkView>()->viewID();
  ASSERT_TRUE(r.Until([&] { return r.ProbeOf(1, id) != nullptr; }));
  // No frame runs between this call and the next two checks. The sender's own copy must therefore
  // have run inside RPC, while the other client cannot have received anything yet.
  ASSERT_TRUE(go->GetComponent<net::NetworkView>()->RPC("Hit", RemoteTarget::All, 7));
  EXPECT_EQ(go->GetComponent<Probe>()->calls, std::vector<std::string>{"Hit 7 from 1"});
  EXPECT_TRUE(r.ProbeOf(1, id)->calls.empty());
  // In-process delivery is exact to the step, so one step must be enough. ENet goes through real
  // sockets, where only eventual arrival can be asked for.
  if (GetParam() == Mode::InProcess) {
    r.h.Step();  // sent at the sender's step 6, run at the receiver's next step 4
    EXPECT_EQ(r.ProbeOf(1, id)->calls, std::vector<std::string>{"Hit 7 from 1"});
  } else {
    EXPECT_TRUE(r.Until([&] { return !r.ProbeOf(1, id)->calls.empty(); }));
  }
  // Typed arguments survive the trip; others do not run on the sender.
  go->GetComponent<net::NetworkView>()->RPC("Mix", RemoteTarget::Others, true, 3, 2.5f, "hi",
                                            engine::Vector3{0, 4, 0}, engine::Quaternion::identity(),
                                            std::vector<int>{1, 2}, std::vector<float>{9.5f});
  ASSERT_TRUE(r.Until([&] { return r.ProbeOf(1, id)->calls.size() == 2; }));
  // Trace of the arguments: true prints as 1, then 3, 2.5 and hi; 4 is the vector's y, 1 the
  // identity rotation's w, 2 comes from the int list and 9.5 from the float list.
  EXPECT_EQ(r.ProbeOf(1, id)->calls[1], "Mix 1 3 2.500000 hi 4.000000 1.000000 2 9.500000");
  EXPECT_EQ(go->GetComponent<Probe>()->calls.size(), 1u);
  // Unknown methods are refused at the sender.
  EXPECT_FALSE(go->GetComponent<net::NetworkView>()->RPC("Nope", RemoteTarget::All));
}

TEST_P(RoomScenario, BufferedCallsReachAJoinerInOrderAndDieWithTheirView) {
  NetRoom r(2, GetParam());
  r.ConnectAll();
  r.Create(0, "B");
  auto* keep = r.rep(0).Instantiate("PlayerManager", {}, engine::Quaternion::identity());
  auto* gone = r.rep(0).Instantiate("PlayerManager", {}, engine::Quaternion::identity());
  auto* v = keep->GetComponent<net::NetworkView>();
  // Nobody else is in the room yet, so what client 1 gets later shows what was buffered. Call 2
  // goes to Others without buffering and is lost; 1, 3 and 4 are kept and must replay in that
  // order.
  v->RPC("Hit", RemoteTarget::AllBuffered, 1);
  v->RPC("Hit", RemoteTarget::Others, 2);
  v->RPC("Hit", RemoteTarget::OthersBuffered, 3);
  v->RPC("Hit", RemoteTarget::AllBuffered, 4);
  // This call is buffered for an object that is destroyed next. If it outlived the object, the
  // joiner would receive a call for an unknown view and log it, which the last check rules out.
  gone->GetComponent<net::NetworkView>()->RPC("Hit", RemoteTarget::AllBuffered, 9);
  // The id is read while the object still exists, as it is needed after the destroy.
  int goneId = gone->GetComponent<net::NetworkView>()->viewID();
  EXPECT_TRUE(r.rep(0).Destroy(gone));
  // Gives the calls and the destroy time to reach the server before anyone joins.
  r.h.Frames(3);
  r.Join(1, "B");
  ASSERT_TRUE(r.Until([&] { return r.ProbeOf(1, v->viewID()) && r.ProbeOf(1, v->viewID())->calls.size() == 3; }));
  EXPECT_EQ(r.ProbeOf(1, v->viewID())->calls, (std::vector<std::string>{"Hit 1 from 1", "Hit 3 from 1", "Hit 4 from 1"}));
  EXPECT_EQ(r.ObjectOf(1, goneId), nullptr);
  EXPECT_FALSE(r.w(1).log().Contains("does not exist here"));
}

TEST_P(RoomScenario, JoinerGetsEarlierInstantiationsWithTheirData) {
  NetRoom r(2, GetParam());
  r.ConnectAll();
  r.Create(0, "I");
  // Pair carries two views, so it takes ids 1001 and 1002. The wait on the joiner's side looks for
  // both.
  auto* go = r.rep(0).Instantiate("Pair", {1, 2, 3}, engine::Quaternion::identity(), 0, {std::int32_t{5}, std::string("x")});
  ASSERT_NE(go, nullptr);
  EXPECT_TRUE(go->GetComponent<Probe>()->mineAtInstantiate) << "ids are set before the instantiation callback";
  EXPECT_EQ(go->GetComponent<Probe>()->instSender, 1);
  r.Join(1, "I");
  ASSERT_TRUE(r.Until([&] { return r.ObjectOf(1, 1001) && r.rep(1).FindView(1002); }));
  Probe* p = r.ProbeOf(1, 1001);
  EXPECT_EQ(p->instSender, 1);
  ASSERT_EQ(p->instData.size(), 2u);
  // std::get throws if the variant holds another type, so these lines check that the type survived
  // the trip as well as the value.
  EXPECT_EQ(std::get<std::int32_t>(p->instData[0]), 5);
  EXPECT_EQ(std::get<std::string>(p->instData[1]), "x");
  // The same callback flag was true on the creator, so ownership is already settled on each side
  // when the callback runs.
  EXPECT_FALSE(p->mineAtInstantiate);
  EXPECT_FALSE(r.rep(1).FindView(1001)->IsMine());
  EXPECT_EQ(r.ObjectOf(1, 1001)->name(), "Pair(Clone)");
  EXPECT_EQ(r.ObjectOf(1, 1001)->transform()->position().z, 3.f);
  EXPECT_EQ(r.rep(1).FindView(1001)->Owner()->actorNumber, 1);
}

TEST_P(RoomScenario, SceneViewsAreMineOnlyOnTheHostAndLevelsFollowTheHost) {
  NetRoom r(2, GetParam());
  r.ConnectAll();
  // Switched on before anyone is in a room, so the host's level load is followed from the start.
  for (int i = 0; i < 2; ++i) r.levels(i).automaticallySyncScene = true;
  r.Create(0, "S");
  r.Join(1, "S");
  r.levels(0).LoadLevel(1);
  ASSERT_TRUE(r.Until([&] { return r.w(1).activeScene().buildIndex == 1 && r.rep(1).FindView(5); }));
  EXPECT_TRUE(r.rep(0).FindView(5)->IsMine());
  EXPECT_FALSE(r.rep(1).FindView(5)->IsMine());
  // A scene view has no player's id range behind it; its owner is reported as the current host,
  // actor 1, on the other client too.
  EXPECT_EQ(r.rep(1).FindView(5)->Owner()->actorNumber, 1);
}

TEST_P(RoomScenario, ALevelEveryClientAsksForIsLoadedOnce) {
  NetRoom r(2, GetParam());
  r.ConnectAll();
  for (int i = 0; i < 2; ++i) r.levels(i).automaticallySyncScene = true;
  r.Create(0, "Once");
  r.Join(1, "Once");
  int loads[2] = {0, 0};
  // The index is captured by value because the callback outlives the loop, while the counters are
  // shared by reference.
  for (int i = 0; i < 2; ++i) r.w(i).OnSceneLoaded([&loads, i](const engine::SceneInfo&, engine::LoadSceneMode) { ++loads[i]; });
  // Like a loading screen on every client: everyone asks for the level.
  r.levels(0).LoadLevel(1);
  r.levels(1).LoadLevel(1);
  // Client 1 asks twice on top of the host's own load, so three causes compete for a single load
  // there.
  r.levels(1).LoadLevel(1);
  ASSERT_TRUE(r.Until([&] { return loads[0] == 1 && loads[1] == 1; }));
  // The wait above ends at the first load. This extra second gives a late duplicate the chance to
  // show up in the counters.
  r.h.Seconds(1.f);
  EXPECT_EQ(loads[0], 1);
  EXPECT_EQ(loads[1], 1) << "the host's load reached a client that had loaded the level already";
  // A later load by the host is followed as usual.
  r.levels(0).LoadLevel(0);
  ASSERT_TRUE(r.Until([&] { return r.w(1).activeScene().buildIndex == 0; }));
  EXPECT_EQ(loads[1], 2);
}

TEST_P(RoomScenario, ANewLevelLeavesNoGhostsOfTheOldOneForJoiners) {
  NetRoom r(3, GetParam());
  r.ConnectAll();
  for (int i = 0; i < 3; ++i) r.levels(i).automaticallySyncScene = true;
  r.Create(0, "G");
  r.Join(1, "G");
  r.levels(0).LoadLevel(1);
  ASSERT_TRUE(r.Until([&] { return r.rep(0).FindView(5) && r.rep(1).FindView(5); }));
  // Buffered against the first run of level 1. The reloaded level has a view 5 again, so a call
  // that was kept would wrongly land on the new object.
  r.rep(0).FindView(5)->RPC("Hit", RemoteTarget::AllBuffered, 1);
  r.rep(0).Instantiate("PlayerManager", {}, engine::Quaternion::identity());  // 1001, lost with the level
  r.rep(1).Instantiate("PlayerManager", {}, engine::Quaternion::identity());  // 2001, destroyed by its owner
  ASSERT_TRUE(r.Until([&] { return r.ObjectOf(0, 2001) && r.ObjectOf(1, 1001); }));
  r.w(1).Destroy(r.ObjectOf(1, 2001));  // a plain destroy by the owner
  ASSERT_TRUE(r.Until([&] { return r.ObjectOf(0, 2001) == nullptr; })) << "the owner's destroy reached the others";
  r.levels(0).LoadLevel(1);  // the level starts again
  // View 5 existed before the reload too, so finding it proves little alone; the pending flags
  // tell that loading has ended.
  ASSERT_TRUE(r.Until([&] { return !r.w(0).sceneLoadPending() && !r.w(1).sceneLoadPending() && r.rep(1).FindView(5); }));
  auto* fresh = r.rep(0).Instantiate("PlayerManager", {}, engine::Quaternion::identity());
  // The id is read rather than assumed. It must differ from 1001, since the joiner is expected to
  // have this object and none under the old id.
  int freshId = fresh->GetComponent<net::NetworkView>()->viewID();
  r.h.Frames(5);
  r.Join(2, "G");
  ASSERT_TRUE(r.Until([&] { return r.ObjectOf(2, freshId) != nullptr; }));
  // The checks below are for things that must be absent, so stray replays get ten more frames to
  // arrive first.
  r.h.Frames(10);
  EXPECT_EQ(r.ObjectOf(2, 1001), nullptr) << "an object the old level took with it";
  EXPECT_EQ(r.ObjectOf(2, 2001), nullptr);
  EXPECT_TRUE(r.ProbeOf(2, 5)->calls.empty()) << "a buffered call on the old level's scene view";
  EXPECT_EQ(r.w(2).FindObjectsOfType<Probe>().size(), 2u);  // the scene view's and the fresh one
}

TEST_P(RoomScenario, MessagesDuringALevelLoadWaitForIt) {
  NetRoom r(3, GetParam());
  r.ConnectAll();
  for (int i = 0; i < 3; ++i) r.levels(i).automaticallySyncScene = true;
  r.Create(0, "L");
  r.Join(1, "L");
  r.levels(0).LoadLevel(1);
  EXPECT_LT(r.levels(0).levelLoadingProgress(), 1.f);
  ASSERT_TRUE(r.Until([&] { return r.rep(0).FindView(5) != nullptr; }));
  EXPECT_EQ(r.levels(0).levelLoadingProgress(), 1.f);
  // Sent as soon as the host's level is ready, when client 1 may still be loading. The call has to
  // wait until view 5 exists there instead of being dropped.
  r.rep(0).FindView(5)->RPC("Hit", RemoteTarget::AllBuffered, 1);
  ASSERT_TRUE(r.Until([&] { return r.ProbeOf(1, 5) && !r.ProbeOf(1, 5)->calls.empty(); }));
  EXPECT_EQ(r.ProbeOf(1, 5)->calls, std::vector<std::string>{"Hit 1 from 1"});
  // A joiner loads the room's level first, then gets the buffered call on its scene view.
  r.Join(2, "L");
  ASSERT_TRUE(r.Until([&] { return r.ProbeOf(2, 5) && !r.ProbeOf(2, 5)->calls.empty(); }));
  EXPECT_EQ(r.w(2).activeScene().buildIndex, 1);
  EXPECT_EQ(r.ProbeOf(2, 5)->calls, std::vector<std::string>{"Hit 1 from 1"});
  // Shows that messages were really held back during the load; without it the test could pass just
  // because they happened to arrive afterwards.
  EXPECT_GT(r.link(2).stats().held, 0u);
  EXPECT_FALSE(r.w(2).log().Contains("does not exist here"));
}

TEST_P(RoomScenario, StreamsArriveInOrderAtTheSendRate) {
  NetRoom r(2, GetParam());
  r.ConnectAll();
  r.Create(0, "St");
  r.Join(1, "St");
  auto* go = r.rep(0).Instantiate("PlayerManager", {}, engine::Quaternion::identity());
  go->GetComponent<Probe>()->value = 3.5f;
  int id = go->GetComponent<net::NetworkView>()->viewID();
  // Waits until the stream is flowing, so the two seconds that follow measure a running sender.
  ASSERT_TRUE(r.Until([&] { return r.ProbeOf(1, id) && r.ProbeOf(1, id)->received.size() >= 3; }));
  r.h.Seconds(2.f);
  Probe* p = r.ProbeOf(1, id);
  EXPECT_FLOAT_EQ(p->value, 3.5f);
  // A packet that overtook another would leave an earlier entry after a later one.
  EXPECT_TRUE(std::is_sorted(p->received.begin(), p->received.end()));
  int written = go->GetComponent<Probe>()->written;
  // Two seconds at 10 per second make 20 writes. The upper bound of 27 leaves room for those made
  // before the two seconds began.
  EXPECT_GE(written, 20);
  EXPECT_LE(written, 27) << "10 per second by default";
  EXPECT_TRUE(go->GetComponent<Probe>()->received.empty()) << "the owner writes, it does not read";
}

TEST_P(RoomScenario, ConnectionLossReportsTheCause) {
  NetRoom r(1, GetParam());
  r.Connect(0);
  EXPECT_TRUE(r.ev(0).Saw("connected"));
  // No frame runs before the checks: a client's own disconnect is reported inside the call, with
  // its cause as a number in the event.
  r.rc(0).Disconnect();
  EXPECT_TRUE(r.ev(0).Saw("disconnected " + std::to_string(int(net::DisconnectCause::ClientDisconnect))));
  EXPECT_FALSE(r.rc(0).IsConnected());
}

// Runs the suite once per transport, so a scenario must not rely on in-process timing unless it
// asks for the mode first.
INSTANTIATE_TEST_SUITE_P(Transports, RoomScenario, testing::Values(Mode::InProcess, Mode::Enet), ModeName);

}  // namespace
}  // namespace nettest

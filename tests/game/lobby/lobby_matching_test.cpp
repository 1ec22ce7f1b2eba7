// Getting four people into one room through the lobby's screens: quick play, a room for
// friends behind its code, the fifth player turned away, the host's start button, leaving.
#include <chrono>
#include <regex>
#include <thread>

#include "game/lobby/launcher.h"
#include "game/lobby/room_list_item.h"
#include "game/rooms/room_manager.h"
#include "net/room_client.h"
#include "tests/game/lobby/lobby_fixture.h"

namespace {

using lobbytest::Lobby;
using lobbytest::OpenPanel;
using lobbytest::Press;
using lobbytest::TextAt;

// The draws come straight from the world's generator, with no lobby needed. If they are spread
// evenly over about 90000 names, 200000 of them hit the values above 99900 some two hundred times,
// so the last check does not hang on luck.
TEST(RoomName, EveryDrawIsFiveDigitsFrom10000To99998) {
  engine::World w;
  // Starting above and below every possible name makes the first draw replace both values.
  int lowest = 1 << 30, highest = 0;
  for (int k = 0; k < 200000; ++k) {
    int n = w.random().Range(game::Launcher::kFirstRoomName, game::Launcher::kLastRoomName);
    lowest = std::min(lowest, n);
    highest = std::max(highest, n);
  }
  EXPECT_GE(lowest, 10000);
  EXPECT_LE(highest, 99998);
  EXPECT_GT(highest, 99900);  // the top of the range is reached, 99999 never
}

// The order of the two arrivals is the point: client 1 enters only once client 0 is alone in the
// level, so the second search has an open room to find and has to catch up with a level that is
// already running.
TEST(QuickPlay, ANewPlayerGetsARoomWithinASecondAndTheNextOneJoinsItAndFollowsTheLevel) {
  Lobby l(2);
  l.Enter(0, "Eng", /*newPlayer=*/true);
  ASSERT_TRUE(l.r.Until([&] { return l.r.rc(0).InRoom(); }, 5));
  const std::string room = l.r.rc(0).currentRoom()->name;
  // The pattern refuses a leading zero, which matches the lowest drawable name, 10000.
  EXPECT_TRUE(std::regex_match(room, std::regex("[1-9][0-9]{4}"))) << room;
  EXPECT_EQ(l.Code(0), room);
  // The search started on joining the lobby; the room follows the first failed random join.
  ASSERT_TRUE(l.r.InLevelWith(0, 1));
  EXPECT_TRUE(l.r.rc(0).IsHost());

  l.Enter(1, "Eng", /*newPlayer=*/true);
  ASSERT_TRUE(l.r.Until([&] { return l.r.rc(1).InRoom(); }, 5));
  EXPECT_EQ(l.r.rc(1).currentRoom()->name, room);
  // Both ends are asked, because the joiner reaching the level does not show that client 0 has
  // taken the second player into its own world.
  EXPECT_TRUE(l.r.InLevelWith(1, 2));
  EXPECT_TRUE(l.r.InLevelWith(0, 2));
}

TEST(QuickPlay, CancellingStopsTheSearchAndAReturningPlayerIsNotTakenAlong) {
  Lobby l(1);
  l.Enter(0);
  ASSERT_TRUE(l.InLobbyPanel(0, "findroom"));
  // That something does not happen can only be checked after giving it time, so two seconds pass
  // before the client is found to be still outside a room.
  l.r.Seconds(2);
  EXPECT_FALSE(l.r.rc(0).InRoom());  // "IsNewPlayer" is set: no search by itself
  Press(l.r.w(0), "QuickPlayButton");
  EXPECT_EQ(OpenPanel(l.r.w(0)), "findsroom");
  Press(l.r.w(0), "CancelButton");
  EXPECT_EQ(OpenPanel(l.r.w(0)), "findroom");
  // The panel going back to "findroom" would not show whether the search goes on behind it, so the
  // pending call is looked up by the name it is scheduled under.
  EXPECT_FALSE(l.launcher(0)->IsInvoking("ChangeFuel"));
}

// Every client here runs its own world against the same room service. Tests call Gather first and
// then work with the room it leaves behind, whose name is in code.
struct FriendsRoom : ::testing::Test {
  // Client 0 creates a room for friends; clients 1..n-1 join it by its code.
  void Gather(int n, const std::string& language = "Eng") {
    // All five clients enter, even when n is smaller, so that one outside the room stands ready in
    // the lobby. Entering in one loop and waiting in the next lets them connect side by side.
    for (int i = 0; i < l.r.h.size(); ++i) l.Enter(i, language);
    for (int i = 0; i < l.r.h.size(); ++i) ASSERT_TRUE(l.InLobbyPanel(i, "findroom")) << i;
    Press(l.r.w(0), "FriendsButton");
    ASSERT_EQ(OpenPanel(l.r.w(0)), "create room");
    Press(l.r.w(0), "CreateRoomButton");
    ASSERT_TRUE(l.InLobbyPanel(0, "room"));
    // Kept in the fixture so that a test can compare it with each client's room name and hand it
    // to one more client.
    code = l.Code(0);
    for (int i = 1; i < n; ++i) {
      l.JoinByCode(i, code);
      ASSERT_TRUE(l.InLobbyPanel(i, "room")) << i;
    }
    // The last joiner's own panel being open says nothing about the other screens; the pause gives
    // them time to list the newcomer.
    l.r.Seconds(0.3f);
  }
  // Counts the child objects on the screen of client i rather than the players the room client
  // knows, so an entry left behind or drawn twice would show as a wrong number.
  int Entries(int i) {
    return l.r.w(i).Find("Canvas/room/PlayerList/Content")->transform()->childCount();
  }
  bool StartShown(int i) {
    auto* go = l.r.w(i).Find("Canvas/room/StartGameButton");
    return go != nullptr;  // lookups see active objects only
  }
  // One more than the four a room takes: after Gather(4), client 4 is the one left to be refused.
  Lobby l{5};
  std::string code;
};

// The full room is checked from each of its four screens before anything else happens, since the
// refusal and the start both have to work from that state.
TEST_F(FriendsRoom, TheRoomWaitsForItsHostAndAFifthPlayerIsTurnedAway) {
  Gather(4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(l.r.rc(i).currentRoom()->name, code) << i;
    EXPECT_EQ(TextAt(l.r.w(i), "Canvas/room/PlayersCount"), "Players: 4/4") << i;
    EXPECT_EQ(Entries(i), 4) << i;
    // Client 0 made the room and is its host, so the button is expected on its screen and on no
    // other.
    EXPECT_EQ(StartShown(i), i == 0) << i;
    EXPECT_EQ(l.r.w(i).activeScene().buildIndex, 1) << "nobody starts before the host";
  }
  l.JoinByCode(4, code);
  ASSERT_TRUE(l.InLobbyPanel(4, "error"));
  // A refusal has to leave both sides as they were: the fifth client outside and the room still at
  // four.
  EXPECT_FALSE(l.r.rc(4).InRoom());
  EXPECT_EQ(l.r.rc(0).currentRoom()->playerCount, 4);

  Press(l.r.w(0), "StartGameButton");
  // One press on the host's screen has to bring all four clients into the level, each seeing four
  // players.
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(l.r.InLevelWith(i, 4)) << i;
}

// Three clients are needed here: with the host gone, two remain, so the test can tell the one that
// takes over from the one that must not see the button.
TEST_F(FriendsRoom, WhenTheHostLeavesTheNewHostSeesTheStartButtonAndTheLeaverEndsInSceneZero) {
  Gather(3);
  ASSERT_FALSE(StartShown(1));
  Press(l.r.w(0), "LeaveRoomButton");
  EXPECT_EQ(OpenPanel(l.r.w(0)), "exit");
  // A single step is allowed between the press and the room manager being gone; the scene change
  // and the disconnection are looked at after it.
  l.r.h.Step();
  EXPECT_EQ(game::RoomManager::Instance(l.r.w(0)), nullptr);
  ASSERT_TRUE(l.r.Until([&] { return l.r.w(0).activeScene().buildIndex == 0; }, 5));
  EXPECT_FALSE(l.r.rc(0).IsConnected());
  // The room keeps the leaver as inactive for its time-to-live; the host moves on at once.
  ASSERT_TRUE(l.r.Until([&] { return l.r.rc(1).IsHost() || l.r.rc(2).IsHost(); }, 5));
  // Clients 1 and 2 remain, so 3 - host names the other one: 3 - 1 = 2 and 3 - 2 = 1.
  int host = l.r.rc(1).IsHost() ? 1 : 2;
  EXPECT_TRUE(StartShown(host));
  EXPECT_FALSE(StartShown(3 - host));
  // The shorter list is waited for rather than checked at once, because the new host is known
  // without waiting for the leaver's entry to go.
  EXPECT_TRUE(l.r.Until([&] { return Entries(1) == 2 && Entries(2) == 2; }, 3));
  EXPECT_EQ(TextAt(l.r.w(1), "Canvas/room/PlayersCount"), "Players: 2/4");
}

TEST(PlayerCount, EachLanguagesLineAndAnUnknownCodeLeftAloneWhileTheListStillGrows) {
  struct Case {
    const char* language;
    const char* line;
  };
  // The table pairs each stored language code with the whole line expected for two players. "De"
  // is a code the label has no line for.
  for (Case c : {Case{"Ru", "Игроков: 2/4"}, Case{"", "Игроков: 2/4"}, Case{"Eng", "Players: 2/4"},
                 Case{"Por", "Jogadoras: 2/4"}, Case{"Ukr", "Гравців: 2/4"}, Case{"De", ""}}) {
    // A new lobby for each case keeps the preferences and the room of one language out of the
    // next.
    Lobby l(2);
    for (int i = 0; i < 2; ++i) l.Enter(i, c.language);
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(l.InLobbyPanel(i, "findroom"));
    Press(l.r.w(0), "FriendsButton");
    Press(l.r.w(0), "CreateRoomButton");
    ASSERT_TRUE(l.InLobbyPanel(0, "room"));
    l.JoinByCode(1, l.Code(0));
    ASSERT_TRUE(l.InLobbyPanel(1, "room"));
    l.r.Seconds(0.3f);
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(TextAt(l.r.w(i), "Canvas/room/PlayersCount"), c.line) << c.language << " client " << i;
      // Checked for "De" as well: a label without a line must not keep the entries from being
      // added.
      EXPECT_EQ(l.r.w(i).Find("Canvas/room/PlayerList/Content")->transform()->childCount(), 2) << c.language;
    }
  }
}

// Both lines of the error panel are compared for each language, and the panel itself has to open
// even for "Xx", which has no texts.
TEST(JoinByCode, AnUnknownCodeShowsTheTwoLinesInThePlayersLanguage) {
  struct Case {
    const char* language;
    const char* first;
    const char* second;
  };
  for (Case c : {Case{"Ru", "Такого идентификатора комнаты не существует",
                      "Убедитесь, что в настройках игры установлен одинаковый регион"},
                 Case{"Eng", "No such room ID exists", "Make sure the game settings are set to the same region"},
                 Case{"Por", "Não existe esse ID de sala",
                      "Certifique-se de que as configurações do jogo estejam definidas para a mesma região."},
                 Case{"Ukr", "Такого ідентифікатора кімнати немає",
                      "Переконайтеся, що в настройках гри вказано однаковий регіон."},
                 Case{"Xx", "", ""}}) {
    Lobby l(1);
    l.Enter(0, c.language);
    ASSERT_TRUE(l.InLobbyPanel(0, "findroom"));
    // The code has the form of a real room name, but nobody in this test creates a room, so it is
    // the join that fails and not the shape of the input.
    l.JoinByCode(0, "12345");
    ASSERT_TRUE(l.InLobbyPanel(0, "error")) << c.language;
    EXPECT_EQ(TextAt(l.r.w(0), "Canvas/error/ErrorText"), c.first) << c.language;
    EXPECT_EQ(TextAt(l.r.w(0), "Canvas/error/ErrorText2"), c.second) << c.language;
  }
}

// The updates are handed to the launcher directly, which gives control over their content and
// order that a live service would not.
TEST(RoomList, RemovedRoomsDropOutRepeatsReplaceAndTheListIsTheUnion) {
  Lobby l(1);
  l.Enter(0);
  ASSERT_TRUE(l.InLobbyPanel(0, "findroom"));
  game::Launcher* launcher = l.launcher(0);
  auto names = [&] {
    std::vector<std::string> out;
    l.r.Seconds(0.05f);  // the old entries go at the end of the frame
    engine::Transform* content = l.r.w(0).Find("Canvas/findroom/RoomList/Content")->transform();
    // Names are read from each entry's info in child order, so the comparisons below also fix the
    // order of the list and not just its content.
    for (int k = 0; k < content->childCount(); ++k)
      out.push_back(content->GetChild(k)->gameObject()->GetComponent<game::RoomListItem>()->info.name);
    return out;
  };
  launcher->OnRoomListUpdate({{.name = "11111", .playerCount = 1}, {.name = "22222", .playerCount = 1}});
  EXPECT_EQ(names(), (std::vector<std::string>{"11111", "22222"}));
  // An update carries changes, not the whole list: "22222" is missing from it and stays, while
  // "11111" comes again and is replaced. The result keeps "11111" first although the update names
  // "33333" before it.
  launcher->OnRoomListUpdate({{.name = "33333"}, {.name = "11111", .playerCount = 3}});
  EXPECT_EQ(names(), (std::vector<std::string>{"11111", "22222", "33333"}));
  // The names alone would look the same if the repeat had been ignored; the count going from 1 to
  // 3 shows that the newer data won.
  EXPECT_EQ(game::Launcher::cachedRoomList(l.r.w(0)).at("11111").playerCount, 3);
  launcher->OnRoomListUpdate({{.name = "22222", .removedFromList = true}});
  EXPECT_EQ(names(), (std::vector<std::string>{"11111", "33333"}));
  // The entries share one object name, so this path finds the first of them.
  EXPECT_EQ(TextAt(l.r.w(0), "Canvas/findroom/RoomList/Content/RoomListItem(Clone)/Name"), "11111");
}

TEST(RoomList, APickedRoomIsJoinedAndItsNameCannotRestyleTheList) {
  Lobby l(2);
  l.Enter(0);
  ASSERT_TRUE(l.InLobbyPanel(0, "findroom"));
  Press(l.r.w(0), "FriendsButton");
  Press(l.r.w(0), "CreateRoomButton");
  ASSERT_TRUE(l.InLobbyPanel(0, "room"));
  // Client 1 enters after the room exists, so it has to learn of it on arrival instead of watching
  // it appear.
  l.Enter(1);
  ASSERT_TRUE(l.r.Until([&] { return l.r.w(1).Find("Canvas/findroom/RoomList/Content/RoomListItem(Clone)"); }, 5));
  Press(l.r.w(1), "Canvas/findroom/RoomList/Content/RoomListItem(Clone)");
  ASSERT_TRUE(l.InLobbyPanel(1, "room"));
  EXPECT_EQ(l.r.rc(1).currentRoom()->name, l.Code(0));

  // An entry can be set up without a world or a scene, as SetUp needs no more here than a label to
  // write to.
  game::RoomListItem item;
  engine::Text label;
  item.text = &label;
  item.SetUp({.name = "<size=0>x"});
  // Read as a tag, "<size=0>" would shrink the rest of the name to nothing. With the angle
  // brackets swapped for look-alikes the whole name stays readable.
  EXPECT_EQ(label.visibleText(), "‹size=0›x");
}

// The button leads straight to the level with one player; the offline flag and the fixed room name
// show that no online room was involved.
TEST(Solo, TheMenusSoloButtonPlaysTheLevelInTheOfflineRoomTest) {
  gametest::GameRoom r(1);
  r.w().LoadScene("Menu");
  r.Seconds(0.1f);
  Press(r.w(), "SoloButton");
  ASSERT_TRUE(r.InLevelWith(0, 1));
  EXPECT_TRUE(r.rc().offlineMode());
  EXPECT_EQ(r.rc().currentRoom()->name, "test");
}

TEST(Solo, TheMenuEndsALeftoverRoomConnectionWhenItStarts) {
  gametest::GameRoom r(1);
  r.rc().ConnectUsingSettings();
  // The connection must really be up before the menu loads, or the check at the end would pass
  // without the menu having ended anything.
  ASSERT_TRUE(r.Until([&] { return r.rc().IsConnectedAndReady(); }));
  r.w().LoadScene("Menu");
  r.Seconds(0.1f);
  EXPECT_FALSE(r.rc().IsConnected());
}

}  // namespace

namespace {

TEST(NoServer, ALobbyThatCannotReachTheRoomServiceSaysSoOnTheErrorPanel) {
  lobbytest::Lobby l(1);
  // A region pointing at a port nobody serves: the connection attempt runs out.
  l.r.link(0).settings().regionAddresses["eu"] = "127.0.0.1:9";
  // Well below the three seconds the loop below allows, so the failure has time to reach the
  // panel.
  l.r.link(0).settings().connectTimeout = 0.3;
  // A new player starts a search without pressing anything, which is why the last check asks that
  // no search call is left pending after the failure.
  l.Enter(0, "Por", /*newPlayer=*/true);
  // The link gives up on the wall clock, not the game's: step in real time for up to 3 s.
  for (int k = 0; k < 300 && OpenPanel(l.r.w(0)) != "error"; ++k) {
    l.r.h.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(OpenPanel(l.r.w(0)), "error");
  EXPECT_EQ(TextAt(l.r.w(0), "Canvas/error/ErrorText"), "Sem conexão com o servidor");
  EXPECT_FALSE(l.launcher(0)->IsInvoking("ChangeFuel"));
}

}  // namespace

// Entering the school level: the room manager creates each client's player manager, which
// creates the character of the chosen skin at a player spawn point.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "game/rooms/player_manager.h"
#include "game/rooms/room_manager.h"
#include "game/rooms/level_spawners.h"
#include "net/network_view.h"
#include "tests/game/game_room.h"

namespace {

using gametest::GameRoom;

// Takes clients into the level along the game's own path and then counts what was created, by
// clone name or tag. Solo or LoadLevel starts the loading, and InLevelWith waits until a client is
// in the level with the given number of players, so counts are taken after it. Named leaves out
// inactive objects and those about to be destroyed, so a leftover from an earlier scene does not
// count. Two tests stop before the level and build the offline room by hand.
std::vector<engine::GameObject*> Named(engine::World& w, const std::string& name) {
  std::vector<engine::GameObject*> out;
  for (auto* go : w.AllObjects())
    if (go->name() == name && go->activeInHierarchy() && !go->destroyPending()) out.push_back(go);
  return out;
}

// The 0.3 m tolerance leaves room for a body that settles after it is created. Without a spawn
// manager the loop never starts and the answer is false.
bool AtASpawnPoint(engine::World& w, engine::Vector3 p) {
  auto* spawns = game::SpawnManager::Instance(w);
  for (int k = 0; spawns && k < spawns->count(); ++k)
    if (engine::Vector3::Distance(spawns->Point(k)->position(), p) < 0.3f) return true;
  return false;
}

TEST(LevelEntry, SoloEntersTheLevelThroughTheLoadingSceneWithOneOwnCharacterAtASpawnPoint) {
  GameRoom r;
  r.Solo();
  ASSERT_TRUE(r.InLevelWith(0, 1));
  EXPECT_EQ(Named(r.w(), "PlayerManager(Clone)").size(), 1u);
  auto chars = Named(r.w(), "Character1(Clone)");
  ASSERT_EQ(chars.size(), 1u);
  EXPECT_TRUE(chars[0]->GetComponent<net::NetworkView>()->IsMine());
  EXPECT_TRUE(AtASpawnPoint(r.w(), chars[0]->transform()->position()));
  auto* manager = Named(r.w(), "PlayerManager(Clone)")[0]->GetComponent<game::PlayerManager>();
  // Ties the manager to this very character, where the counts above show only that there is one of
  // each.
  EXPECT_EQ(manager->controller.get(), chars[0]);
  EXPECT_EQ(manager->i, 0);
}

TEST(LevelEntry, TheChosenSkinPicksTheCharacterAndAnUnknownOneFallsBackToSkinZero) {
  struct Case {
    int stored;  // -100: key absent
    const char* character;
    bool warned;
  };
  // Skin n gives character n + 1, so 3 gives Character4. The values 5 and -1 lie just outside the
  // range at either end and fall back with a warning, while an absent key gives the same character
  // without one.
  const Case cases[] = {{-100, "Character1(Clone)", false}, {0, "Character1(Clone)", false},
                        {3, "Character4(Clone)", false},    {4, "Character5(Clone)", false},
                        {5, "Character1(Clone)", true},     {-1, "Character1(Clone)", true}};
  for (const Case& c : cases) {
    GameRoom r;
    if (c.stored != -100) r.w().prefs().SetInt("chosenSkin1", c.stored);
    r.Solo();
    ASSERT_TRUE(r.InLevelWith(0, 1)) << c.stored;
    EXPECT_EQ(Named(r.w(), c.character).size(), 1u) << c.stored;
    EXPECT_EQ(r.w().log().Contains(engine::LogLevel::Warning, "no character for skin"), c.warned) << c.stored;
  }
}

TEST(LevelEntry, ScenesOtherThanTheLevelCreateNoPlayerManagerWhileTheRoomManagerLives) {
  GameRoom r;
  // The room is made by hand because Solo would go straight on into the level.
  r.rc().SetOfflineMode(true);
  ASSERT_TRUE(r.rc().CreateRoom("test"));
  r.w().LoadScene(1);  // the lobby brings the room manager
  r.Seconds(0.2f);
  ASSERT_NE(game::RoomManager::Instance(r.w()), nullptr);
  for (int scene : {0, 1, 4}) {
    r.w().LoadScene(scene);
    r.Seconds(0.2f);
    EXPECT_EQ(r.w().activeScene().buildIndex, scene);
    EXPECT_TRUE(Named(r.w(), "PlayerManager(Clone)").empty()) << scene;
  }
  for (const char* name : {"Menu", "SchoolSceneMenu"}) {
    r.w().LoadScene(std::string(name));
    r.Seconds(0.2f);
    EXPECT_TRUE(Named(r.w(), "PlayerManager(Clone)").empty()) << name;
  }
  // The empty counts above mean something only if the room manager lived through all those loads,
  // so this is checked last.
  EXPECT_NE(game::RoomManager::Instance(r.w()), nullptr);
}

TEST(LevelEntry, TheLoadingScenesOwnRoomManagerYieldsToTheSurvivingOne) {
  GameRoom r;
  r.rc().SetOfflineMode(true);
  ASSERT_TRUE(r.rc().CreateRoom("test"));
  r.w().LoadScene(1);
  r.Seconds(0.2f);
  game::RoomManager* first = game::RoomManager::Instance(r.w());
  ASSERT_NE(first, nullptr);
  r.levels().LoadLevel(3);
  ASSERT_TRUE(r.InLevelWith(0, 1));
  r.Seconds(0.5f);
  // Comparing pointers shows that the old manager survived; a count of one alone could also be a
  // replacement.
  EXPECT_EQ(game::RoomManager::Instance(r.w()), first);
  EXPECT_EQ(r.w().FindObjectsOfType<game::RoomManager>().size(), 1u);
  // Two room managers both answering the scene load would show up here as a second player manager.
  EXPECT_EQ(Named(r.w(), "PlayerManager(Clone)").size(), 1u);
  EXPECT_EQ(r.w().FindGameObjectsWithTag("Player").size(), 1u);
}

TEST(LevelEntry, ALevelWithoutSpawnPointsStillGetsThePlayerIn) {
  GameRoom r;
  r.Solo();
  // Remove the spawn list before the player manager starts: when scene 2 arrives.
  ASSERT_TRUE(r.Until([&] { return r.w().activeScene().buildIndex == 2; }));
  // The spawn manager stays and only its list is emptied, so this is the case of zero points and
  // not of a missing manager.
  if (auto* spawns = game::SpawnManager::Instance(r.w())) spawns->spawnPoints.clear();
  ASSERT_TRUE(r.InLevelWith(0, 1));
  EXPECT_TRUE(r.w().log().Contains(engine::LogLevel::Warning, "no player spawn point"));
}

}  // namespace

namespace {

// Three players entering together, and a fourth who joins while they stand on their points:
// every character on a spawn point of its own while one is free.
TEST(LevelEntry, EachPlayerSpawnsOnAFreePointAlsoWhenTheyAllArriveTogether) {
  GameRoom r(4, 1);
  r.Gather("24680", 3);
  r.levels(0).LoadLevel(3);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(r.InLevelWith(i, 3));
  // The first three are already in the level here, so the fourth has to find a point that none of
  // them holds.
  ASSERT_TRUE(r.JoinLate("24680", 3, 4));
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(r.InLevelWith(i, 4));
  r.Seconds(0.2f);
  // Each client has its own copies of the characters, so the distances are checked in all four
  // worlds.
  for (int i = 0; i < 4; ++i) {
    std::vector<engine::Vector3> at;
    for (auto* c : r.w(i).FindGameObjectsWithTag("Player")) at.push_back(c->transform()->position());
    // Starting b at a + 1 takes each pair once: four characters make 6 pairs on each client.
    for (std::size_t a = 0; a < at.size(); ++a)
      for (std::size_t b = a + 1; b < at.size(); ++b)
        EXPECT_GT(engine::Vector3::Distance(at[a], at[b]), 1.f) << "client " << i << ": characters " << a << " and " << b;
  }
}

}  // namespace

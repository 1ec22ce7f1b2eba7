// The committed content: it loads without errors, the scene table is complete, and the school
// level is a place a player can walk through.
#include <gtest/gtest.h>

#include "engine/content/content_library.h"
#include "engine/core/world.h"
#include "engine/nav/navigation_world.h"
#include "engine/physics/collider.h"
#include "game/game_types.h"
#include "engine/media/animator.h"
#include "game/player/custom_character_controller.h"
#include "game/rooms/level_spawners.h"
#include "tests/support/harness.h"

namespace {

// Checks the content directory from loading up to a walkable level. The first tests query the
// library itself for load errors, scenes and templates, then build each skin in a world. The
// SchoolLevel tests load scene 2 and use its spawn points as the ends of navigation paths, so they
// depend on both the placed objects and the mesh. The game types are registered before the
// directory is read, and load problems come back through the errors argument, which the caller has
// to look at.
std::shared_ptr<engine::ContentLibrary> LoadContent(std::vector<std::string>& errors) {
  game::RegisterGameTypes();
  return engine::ContentLibrary::LoadDirectory(lanterns::test::SourceDir() + "/content", errors);
}

// Load errors and the problems found by Check are reported one by one, so a single run lists every
// broken item.
TEST(GameContent, LoadsAndBuildsEverySceneAndTemplateWithoutErrors) {
  std::vector<std::string> errors;
  auto lib = LoadContent(errors);
  for (auto& e : errors) ADD_FAILURE() << e;
  for (auto& e : lib->Check()) ADD_FAILURE() << e;
}

TEST(GameContent, SceneTableHoldsTheIndicesAndNamesTheGameLoads) {
  std::vector<std::string> errors;
  auto lib = LoadContent(errors);
  // Scenes are looked up both by build index and by name, so moving a scene in the table and
  // renaming it are caught separately.
  for (int i = 0; i <= 4; ++i) EXPECT_NE(lib->FindScene(i), nullptr) << i;
  EXPECT_NE(lib->FindScene(std::string("Menu")), nullptr);
  EXPECT_NE(lib->FindScene(std::string("SchoolSceneMenu")), nullptr);
  ASSERT_NE(lib->FindTemplate("NetTemplates/PlayerManager"), nullptr);
  for (int skin = 1; skin <= 5; ++skin)
    EXPECT_NE(lib->FindTemplate("Character" + std::to_string(skin)), nullptr) << skin;
}

TEST(GameContent, EverySkinIsTheBaseCharacterUnderItsOwnName) {
  std::vector<std::string> errors;
  auto lib = LoadContent(errors);
  const engine::Template* base = lib->FindTemplate("Characters/Character");
  ASSERT_NE(base, nullptr);
  // The harness shares the library that the templates are taken from, so the copies are built
  // against the same content.
  lanterns::test::Harness h(1, 1, lib);
  for (int skin = 1; skin <= 5; ++skin) {
    const std::string name = "Character" + std::to_string(skin);
    const engine::Template* tpl = lib->FindTemplate(name);
    ASSERT_NE(tpl, nullptr) << name;
    EXPECT_EQ(tpl->root().value("base", ""), "Characters/Character") << name;
    // The copies stay in the world while the loop runs. From the second skin on, a reference that
    // led to an earlier copy's child would therefore fail the pointer comparisons below.
    engine::GameObject* c = h.world().Instantiate(*tpl);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->name(), name + "(Clone)");
    EXPECT_EQ(c->tag(), "Player");
    // The base's references reach this copy's own parts.
    auto* controller = c->GetComponent<game::CustomCharacterController>();
    ASSERT_NE(controller, nullptr) << name;
    EXPECT_EQ(controller->AimTarget.get(), c->transform()->Find("AimTarget")) << name;
    EXPECT_EQ(controller->mainCamera.get(), c->transform()->Find("ViewCamera")) << name;
    EXPECT_TRUE(controller->anim && controller->anim->gameObject() == c) << name;
    EXPECT_TRUE(controller->myAL) << name;
  }
  EXPECT_FALSE(h.world().log().Contains(engine::LogLevel::Error, ""));
}

// Gives each test its own library and a one-world harness standing in scene 2, so that changes a
// test makes to the world do not reach the next.
struct SchoolLevel : ::testing::Test {
  // Load errors are dropped here because the first GameContent test reports them. The step after
  // LoadScene lets the scene become active before its index is checked.
  void SetUp() override {
    std::vector<std::string> errors;
    lib = LoadContent(errors);
    h = std::make_unique<lanterns::test::Harness>(1, 1, lib);
    w().LoadScene(2);
    h->Step();
    ASSERT_EQ(w().activeScene().buildIndex, 2);
  }
  engine::World& w() { return h->world(); }
  std::shared_ptr<engine::ContentLibrary> lib;
  // Declared after lib and so destroyed before it: the world goes away while the fixture still
  // holds the content.
  std::unique_ptr<lanterns::test::Harness> h;
};

TEST_F(SchoolLevel, HasPlayerSpawnPointsAndTheFourSpawnerPointSets) {
  auto* spawns = game::SpawnManager::Instance(w());
  ASSERT_NE(spawns, nullptr);
  EXPECT_GE(spawns->count(), 4);
  ASSERT_NE(game::SpawnGameManager::Instance(w()), nullptr);
  ASSERT_NE(game::SpawnGameManager1::Instance(w()), nullptr);
  ASSERT_NE(game::SpawnGameManager2::Instance(w()), nullptr);
  ASSERT_NE(game::SpawnGameManager3::Instance(w()), nullptr);
  // SurpriseSpawner's surprise belongs to its point 2.
  EXPECT_GE(game::SpawnGameManager1::Instance(w())->count(), 3);
  // These are looked up by name, so renaming one of them in the scene fails here with the name
  // that is missing.
  for (const char* name : {"SpawnG", "SpawnG2", "SpawnG3", "SpawnG4", "FixedJoystick", "LookPanel", "RunButton",
                           "JumpButton"})
    EXPECT_NE(w().Find(name), nullptr) << name;
  // The crawl button is looked up by its tag, so its object name is free to change but the tag is
  // not.
  EXPECT_NE(w().FindWithTag("CrawlButton"), nullptr);
}

TEST_F(SchoolLevel, EverySpawnPointStandsOnTheNavigationMeshAndReachesTheUpperFloor) {
  auto& nav = engine::NavigationWorld::Of(w());
  ASSERT_TRUE(nav.hasMesh());
  auto* spawns = game::SpawnManager::Instance(w());
  ASSERT_NE(spawns, nullptr);
  auto* upper = game::SpawnGameManager3::Instance(w());
  ASSERT_NE(upper, nullptr);
  // The first point of the fourth set serves as the upstairs goal. The height check that follows
  // proves it really lies above the ground floor; otherwise the paths below would say nothing
  // about the stairs.
  const engine::Vector3 upperRoom = upper->Point(0)->position();
  EXPECT_GT(upperRoom.y, 3.f);
  for (int k = 0; k < spawns->count(); ++k) {
    engine::Vector3 p = spawns->Point(k)->position();
    // The spawn point may lie up to 1 unit off the mesh. The path then starts from the sampled
    // position, not from the raw point.
    engine::NavMeshHit hit = nav.SamplePosition(p, 1.f);
    EXPECT_TRUE(hit.hit) << "spawn point " << k;
    engine::NavMeshPath path;
    ASSERT_TRUE(nav.CalculatePath(hit.position, upperRoom, path)) << k;
    // A path being returned is not enough: its status must also be complete, since a partial one
    // stops short of the room.
    EXPECT_EQ(path.status, engine::NavMeshPathStatus::PathComplete) << k;
    // Up the stairwell at the far end of the corridor and back along the upper floor.
    EXPECT_GT(path.length(), 100.f) << k;
  }
}

// Collects the points of the first two spawner sets as destinations and asks for a complete path
// to each from player spawn point 0. That start is used without sampling, so it has to be close
// enough to the mesh by itself.
TEST_F(SchoolLevel, EveryRoomOfTheGroundFloorIsReachableThroughItsDoorway) {
  auto& nav = engine::NavigationWorld::Of(w());
  engine::Vector3 start = game::SpawnManager::Instance(w())->Point(0)->position();
  std::vector<engine::Vector3> rooms;
  // The cast reaches the shared point-list base, which supplies count and Point. The loop has one
  // set today; the second manager has a different list type and gets its own loop.
  for (auto* set : {static_cast<game::SpawnPointList<game::SpawnGameManager>*>(game::SpawnGameManager::Instance(w()))})
    for (int k = 0; k < set->count(); ++k) rooms.push_back(set->Point(k)->position());
  for (int k = 0; k < game::SpawnGameManager1::Instance(w())->count(); ++k)
    rooms.push_back(game::SpawnGameManager1::Instance(w())->Point(k)->position());
  // Guards against an empty or thinned-out list, with which the loop below would pass while
  // checking little or nothing.
  ASSERT_GE(rooms.size(), 6u);
  for (auto room : rooms) {
    engine::NavMeshPath path;
    ASSERT_TRUE(nav.CalculatePath(start, room, path));
    // The room's x and z are printed because the points carry no name here; they show which
    // doorway to look at.
    EXPECT_EQ(path.status, engine::NavMeshPathStatus::PathComplete) << room.x << "," << room.z;
  }
}

}  // namespace

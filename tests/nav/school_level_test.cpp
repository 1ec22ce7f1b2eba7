// The school level as shipped: its walkable geometry gives a navigation mesh the stalker can use.
#include <gtest/gtest.h>

#include "engine/content/content_library.h"
#include "engine/nav/navigation_world.h"
#include "engine/physics/physics_world.h"
#include "tests/support/harness.h"

using namespace engine;

// Loads the content directory, runs scene 2 for one step and checks that its colliders yield
// physics colliders and a navigation mesh of more than ten polygons.
TEST(SchoolLevel, BuildsANavigationMeshAndPhysicsFromItsColliders) {
  std::vector<std::string> errors;
  auto content = ContentLibrary::LoadDirectory(lanterns::test::SourceDir() + "/content", errors);
  ASSERT_TRUE(content);
  const SceneEntry* school = content->FindScene(2);
  // A missing scene 2 skips the test, while a directory that gives no library at all has already
  // failed it above.
  if (!school) GTEST_SKIP() << "no school scene in this checkout";
  lanterns::test::Harness h(1, 1, content);
  World& w = h.world();
  w.LoadScene(2);
  h.Step();
  NavigationWorld& nav = NavigationWorld::Of(w);
  ASSERT_TRUE(nav.hasMesh());
  EXPECT_FALSE(PhysicsWorld::Of(w).DebugColliders().empty());
  EXPECT_GT(nav.Polygons().size(), 10u);
}

// Scene loads asked for together, objects made while a scene goes, and what Awake sees of a
// scene being built.
#include <gtest/gtest.h>

#include <mutex>

#include "engine/content/content_library.h"
#include "tests/engine/content/content_types.h"
#include "tests/engine/core/recorder.h"
#include "tests/support/harness.h"

namespace {

using engine::ContentLibrary;
using engine::GameObject;
using engine::LoadSceneMode;
using engine::LogLevel;
using nlohmann::json;

/// In Awake, notes whether the scene's later root and its own child can be found.
class SceneLooker : public engine::Component {
 public:
  // Holds one word per thing found, in a fixed order, so a failed comparison shows which lookup
  // came up empty.
  std::string seen;
  void Awake() override {
    // The std::string at the front is needed, as two plain character pointers cannot be added. In
    // the Menu scene the Recorder sits on Lamp, so "child" means that the child's component
    // already exists while its parent wakes.
    seen = std::string(world().Find("LaterRoot") ? "later " : "") + (world().Find("Lamp") ? "lamp " : "") +
           (gameObject()->GetComponentInChildren<lanterns::test::Recorder>() ? "child" : "");
  }
};

/// In OnDestroy, makes a new root object (a spawner that drops its loot as it goes).
class LeavesSomethingBehind : public engine::Component {
 public:
  // Runs while the scene is being torn down, so the new object appears after the removal has
  // begun.
  void OnDestroy() override { world().CreateObject("Loot"); }
};

// The registry is global to the process and several tests come through here, so call_once keeps
// the types from being added again. The empty lambdas describe no fields.
void RegisterTypes() {
  static std::once_flag once;
  std::call_once(once, [] {
    lanterns::test::RegisterRecorderTypes();
    lanterns::test::RegisterContentTestTypes();
    engine::TypeRegistry::Global().Add<SceneLooker>("Test.SceneLooker", [](auto&) {});
    engine::TypeRegistry::Global().Add<LeavesSomethingBehind>("Test.LeavesSomethingBehind", [](auto&) {});
  });
}

// Gives each test its own library. The tests refer to the scenes by the indexes 0 to 3. In Menu,
// First stands before LaterRoot, so its Awake can show whether later roots already exist.
std::shared_ptr<ContentLibrary> Library() {
  RegisterTypes();
  auto lib = std::make_shared<ContentLibrary>();
  lib->AddScene(0, "Menu", json::parse(R"({"objects": [
      {"name": "First", "components": [{"type": "Test.SceneLooker"}, {"type": "Test.LeavesSomethingBehind"}],
       "children": [{"name": "Lamp", "components": [{"type": "Test.Recorder"}]}]},
      {"name": "LaterRoot"}]})"),
                "scenes/menu.json");
  lib->AddScene(1, "Lobby", json::parse(R"({"objects": [{"name": "Lobby"}]})"), "scenes/lobby.json");
  lib->AddScene(2, "School", json::parse(R"({"objects": [{"name": "Classroom"}]})"), "scenes/school.json");
  lib->AddScene(3, "Yard", json::parse(R"({"objects": [{"name": "Swing"}]})"), "scenes/yard.json");
  return lib;
}

TEST(SceneBuild, AwakeFindsLaterRootsAndItsChildren) {
  lanterns::test::Harness h(1, 1, Library());
  h.world().LoadScene(0);
  h.Step();
  GameObject* first = h.world().Find("First");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetComponent<SceneLooker>()->seen, "later lamp child");
}

// Two plain loads are asked for before a frame has run. The first is marked done and superseded at
// once, so code waiting on it can go on and tell that its scene did not come.
TEST(SceneLoads, ASupersededLoadSaysSoAndTheLastOneHappens) {
  lanterns::test::Harness h(1, 1, Library());
  engine::World& w = h.world();
  auto first = w.LoadSceneAsync(1);
  auto second = w.LoadSceneAsync(2);
  EXPECT_TRUE(first->isDone);
  EXPECT_TRUE(first->superseded);
  EXPECT_FALSE(second->superseded);
  h.Frames(5);
  EXPECT_TRUE(second->isDone);
  EXPECT_FLOAT_EQ(second->progress, 1.f);
  EXPECT_EQ(w.activeScene().buildIndex, 2);
  EXPECT_EQ(w.Find("Lobby"), nullptr);
  EXPECT_NE(w.Find("Classroom"), nullptr);
}

// Additive loads do not replace each other, and they finish in the order of the calls even though
// one is asynchronous and the other is not. The active scene stays the one loaded first.
TEST(SceneLoads, AdditiveLoadsInOneFrameAllHappenInOrder) {
  lanterns::test::Harness h(1, 1, Library());
  engine::World& w = h.world();
  w.LoadScene(1);
  h.Step();
  std::vector<int> loaded;
  // Registered after scene 1 is in, so the list holds just the two additive loads.
  w.OnSceneLoaded([&](const engine::SceneInfo& s, LoadSceneMode) { loaded.push_back(s.buildIndex); });
  auto a = w.LoadSceneAsync(2, LoadSceneMode::Additive);
  w.LoadScene(3, LoadSceneMode::Additive);
  h.Frames(6);
  EXPECT_EQ(loaded, (std::vector<int>{2, 3}));
  EXPECT_FALSE(a->superseded);
  EXPECT_NE(w.Find("Lobby"), nullptr);
  EXPECT_NE(w.Find("Classroom"), nullptr);
  EXPECT_NE(w.Find("Swing"), nullptr);
  EXPECT_EQ(w.activeScene().buildIndex, 1);
}

// Leaving Menu destroys First, whose OnDestroy creates Loot. That object must go too, instead of
// ending up in the next scene.
TEST(SceneLoads, ObjectsMadeWhileASceneGoesGoWithIt) {
  lanterns::test::Harness h(1, 1, Library());
  engine::World& w = h.world();
  w.LoadScene(0);
  h.Step();
  w.LoadScene(2);
  h.Step();
  EXPECT_EQ(w.Find("Loot"), nullptr) << "made in OnDestroy of the old scene";
  // Goes through all objects, so a leftover under another name would be caught as well.
  for (GameObject* g : w.AllObjects()) EXPECT_EQ(g->scene(), 2) << g->name();
}

// The second object calls SetVolume on the first through its id, with text as the argument. The
// reference and the method name are fine, so the one error has to be about the argument.
TEST(ContentBindings, AnArgumentOfTheWrongKindIsALoadErrorNamingFileObjectAndField) {
  RegisterTypes();
  auto lib = std::make_shared<ContentLibrary>();
  lib->AddScene(0, "Menu", json::parse(R"({"objects": [
      {"id": 1, "name": "Speaker", "components": [{"type": "Test.Door"}]},
      {"name": "Button", "components": [{"type": "Test.Door", "fields": {
          "onOpen": [{"target": {"ref": 1}, "method": "SetVolume", "arg": "loud"}]}}]}]})"),
                "scenes/menu.json");
  lanterns::test::Harness h(1, 1, lib);
  h.world().LoadScene(0);
  h.Step();
  ASSERT_EQ(h.world().log().Count(LogLevel::Error), 1u);
  // Takes the newest line of the log, so the error must be the last thing written.
  const std::string line = h.world().log().lines().back().text;
  for (const char* part : {"scenes/menu.json", "'Button'", "onOpen", "SetVolume", "loud"})
    EXPECT_NE(line.find(part), std::string::npos) << part << " in " << line;
}

}  // namespace

// Scenes and templates from content: fields and references, clones, scene loads sync and async.
#include <gtest/gtest.h>

#include "engine/content/content_library.h"
#include "tests/engine/content/content_types.h"
#include "tests/support/harness.h"

namespace {

using engine::ContentLibrary;
using engine::GameObject;
using engine::Handle;
using engine::LoadSceneMode;
using engine::Quaternion;
using engine::Vector3;
using lanterns::test::TestDoor;
using nlohmann::json;

// Builds a fresh library on each call, so content added by one test can't reach another. The
// component and asset types are registered first because the JSON below names them by string, as
// in Test.Item and Test.Door.
std::shared_ptr<ContentLibrary> MakeLibrary() {
  lanterns::test::RegisterContentTestTypes();
  auto lib = std::make_shared<ContentLibrary>();
  std::vector<std::string> errors;
  // KeyRed is the id that the Menu door's key field names. The scene test reads item 3 and its
  // title back through that pointer.
  lib->AddAssets(json::parse(R"({"assets": [{"type": "Test.Item", "id": "KeyRed",
                                              "fields": {"itemId": 3, "title": "Red key"}}]})"),
                 "assets/items.json", errors);
  EXPECT_TRUE(errors.empty());
  // With this name set, the scene text "layer": "Player" ends up as layer 8, while Lamp gives its
  // layer directly as the number 5.
  lib->SetLayerName(8, "Player");
  lib->AddTemplate("Doors/Door", json::parse(R"({"name": "Door", "children": [{"name": "Hinge"}],
      "components": [{"type": "Test.Door", "fields": {"code": 5.0}}]})"));  // 5.0 is a whole number
  // This root has no name at all, and the next template's root is called Quest although its path
  // ends in Mission1. The clone naming test needs both cases.
  lib->AddTemplate("Nameless", json::parse(R"({"components": [{"type": "Test.Door"}]})"));
  lib->AddTemplate("Missions/Mission1", json::parse(R"({"name": "Quest"})"));
  // References point both ways and forwards: every id of the file is known before fields are read.
  lib->AddScene(0, "Menu", json::parse(R"({"objects": [
      {"id": 1, "name": "Door", "tag": "OpenDoor", "layer": "Player", "position": [1, 2, 3],
       "rotation": [0, 90, 0], "scale": [2, 2, 2],
       "components": [{"type": "Test.Door", "id": 11, "fields": {
           "locked": true, "code": 42, "speed": 2.5, "caption": "Дверь", "offset": [1, 0, 0],
           "turn": [0, 0, 90], "tint": [1, 0, 0], "colour": "Green", "steps": [1, 2, 3],
           "target": {"ref": 3}, "partner": {"ref": 21}, "spawn": "Doors/Door", "key": "KeyRed",
           "onOpen": [{"target": {"ref": 2}, "method": "Open"},
                      {"target": {"ref": 2}, "method": "SetVolume", "arg": 2}]}}],
       "children": [{"id": 4, "name": "Hinge", "active": false}]},
      {"id": 2, "name": "Other", "components": [{"type": "Test.Door", "id": 21, "fields": {"partner": {"ref": 1}}}]},
      {"id": 3, "name": "Lamp", "tag": "Item", "layer": 5,
       "components": [{"type": "Test.Door", "enabled": false, "fields": {"code": 7}}]},
      {"name": "Copy", "template": "Doors/Door", "position": [0, 0, 9]}
  ]})"),
                "scenes/menu.json");
  // This scene and the next hold one object each, so finding Lobby or Classroom tells which scene
  // is present.
  lib->AddScene(1, "SchoolSceneMenu", json::parse(R"({"objects": [{"name": "Lobby"}]})"), "scenes/lobby.json");
  lib->AddScene(2, "School", json::parse(R"({"objects": [{"name": "Classroom"}]})"), "scenes/school.json");
  return lib;
}

// Starts a world with the Menu scene already loaded. The harness must be declared before the world
// reference, since members are initialised in declaration order and the reference is taken from
// it. The callback captures this, so a Loaded must stay where it was constructed.
struct Loaded {
  lanterns::test::Harness h{1, 1, MakeLibrary()};
  engine::World& w = h.world();
  std::vector<std::pair<int, LoadSceneMode>> events;
  Loaded() {
    // Subscribed before the first load, so Menu's own event is recorded too. Tests that count
    // events clear the list before they start their own loads.
    w.OnSceneLoaded([this](const engine::SceneInfo& s, LoadSceneMode m) { events.push_back({s.buildIndex, m}); });
    w.LoadScene(0);
    // LoadScene only queues the work, so the objects exist after this step and not before it.
    h.Step();
  }
};

TEST(ContentLoading, ASceneSetsEveryFieldKindAndResolvesReferencesBeforeAwake) {
  Loaded s;
  // The streamed text is evaluated only when the assertion fails, and then the log holds at least
  // one line, so front() is never called on an empty log here.
  ASSERT_EQ(s.w.log().Count(engine::LogLevel::Error), 0u) << s.w.log().lines().front().text;
  GameObject* door = s.w.Find("Door");
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(door->tag(), "OpenDoor");
  EXPECT_EQ(door->layer(), 8);
  EXPECT_EQ(s.w.Find("Lamp")->layer(), 5);
  EXPECT_EQ(door->transform()->position(), Vector3(1, 2, 3));
  // The angle goes in as degrees and comes back out of a quaternion, so it is compared with a
  // tolerance and not exactly.
  EXPECT_NEAR(door->transform()->eulerAngles().y, 90.f, 1e-3f);
  EXPECT_EQ(door->transform()->localScale(), Vector3(2, 2, 2));

  auto* d = door->GetComponent<TestDoor>();
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->locked);
  EXPECT_EQ(d->code, 42);
  EXPECT_FLOAT_EQ(d->speed, 2.5f);
  EXPECT_EQ(d->caption, "Дверь");
  EXPECT_EQ(d->offset, Vector3(1, 0, 0));
  EXPECT_NEAR(d->turn.eulerAngles().z, 90.f, 1e-3f);
  // Content gives three numbers, [1, 0, 0], and the alpha comes out as 1.
  EXPECT_EQ(d->tint, (engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(d->colour, lanterns::test::KeyColour::Green);
  EXPECT_EQ(d->steps, (std::vector<int>{1, 2, 3}));
  // Id 3 belongs to an object listed later in the file than the door that refers to it.
  EXPECT_EQ(d->target.get(), s.w.Find("Lamp"));
  GameObject* other = s.w.Find("Other");
  // Reference 21 is the id of the component itself, unlike the reference back, which uses object
  // id 1.
  EXPECT_EQ(d->partner.get(), other->GetComponent<TestDoor>());
  EXPECT_EQ(other->GetComponent<TestDoor>()->partner.get(), d);  // an object id names its first component of the type
  ASSERT_TRUE(d->spawn);
  EXPECT_EQ(d->spawn.tpl->name(), "Doors/Door");
  ASSERT_NE(d->key, nullptr);
  EXPECT_EQ(d->key->title, "Red key");
  EXPECT_EQ(d->key->itemId, 3);
  // The snapshot starts at -1 and its companion at false, so 42 and true show that the fields and
  // the reference were in place when Awake ran.
  EXPECT_EQ(d->codeAtAwake, 42);
  EXPECT_TRUE(d->targetAtAwake);

  auto* off = s.w.Find("Lamp")->GetComponent<TestDoor>();
  EXPECT_FALSE(off->enabled());
  EXPECT_EQ(off->codeAtAwake, 7);  // a disabled component still wakes, with its fields set
  // A step has already run in Loaded, so a disabled component is woken but not started.
  EXPECT_FALSE(off->started());

  // The transform's Find still reaches a child that is inactive.
  GameObject* hinge = s.w.Find("Door")->transform()->Find("Hinge")->gameObject();
  EXPECT_FALSE(hinge->activeSelf());
  EXPECT_EQ(s.w.activeScene().buildIndex, 0);
  EXPECT_EQ(s.w.activeScene().name, "Menu");
}

TEST(ContentLoading, BoundEventsCallTheirMethodsWithTheirArgument) {
  Loaded s;
  auto* d = s.w.Find("Door")->GetComponent<TestDoor>();
  auto* other = s.w.Find("Other")->GetComponent<TestDoor>();
  // One Invoke runs both bindings on Other in the content: Open takes opened from 0 to 1, and
  // SetVolume takes volume from -1 to 2.
  d->onOpen.Invoke();
  EXPECT_EQ(other->opened, 1);
  EXPECT_FLOAT_EQ(other->volume, 2.f);  // a whole number in content still reaches a float parameter
}

TEST(ContentLoading, TemplatesMakeClonesThatAwakeBeforeTheCallReturns) {
  Loaded s;
  const engine::Template* tpl = s.w.content()->FindTemplate("Door");  // by its last part
  ASSERT_NE(tpl, nullptr);
  EXPECT_EQ(tpl, s.w.content()->FindTemplate("Doors/Door"));
  GameObject* a = s.w.Instantiate(*tpl);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->name(), "Door(Clone)");
  // No step lies between the Instantiate call and this check. Had Awake been put off to the next
  // frame, the value would still be -1.
  EXPECT_EQ(a->GetComponent<TestDoor>()->codeAtAwake, 5);
  EXPECT_NE(a->transform()->Find("Hinge"), nullptr);

  GameObject* parent = s.w.CreateObject("Hand");
  parent->transform()->set_position({0, 10, 0});
  GameObject* b = s.w.Instantiate(*tpl, {1, 1, 1}, Quaternion::Euler(0, 45, 0), parent->transform());
  EXPECT_EQ(b->transform()->parent(), parent->transform());
  EXPECT_EQ(b->transform()->position(), Vector3(1, 1, 1));  // world space
  // The parent sits at height 10 without rotation or scale, so world y 1 becomes local y 1 - 10 =
  // -9.
  EXPECT_EQ(b->transform()->localPosition(), Vector3(1, -9, 1));
  EXPECT_NE(a->GetComponent<TestDoor>(), b->GetComponent<TestDoor>());
  // Given only a parent, the clone sits at the parent's origin: local position zero, which is (0,
  // 10, 0) in the world.
  GameObject* c = s.w.Instantiate(*tpl, parent->transform());
  EXPECT_EQ(c->transform()->localPosition(), Vector3());

  // A scene entry made from a template takes the entry's own position.
  EXPECT_EQ(s.w.Find("Copy")->transform()->position(), Vector3(0, 0, 9));
}

TEST(ContentLoading, ACloneIsNamedAfterItsTemplateWhateverItsRootIsCalled) {
  Loaded s;
  GameObject* go = s.w.Instantiate(*s.w.content()->FindTemplate("Nameless"));
  // The name is the last part of the template's path plus "(Clone)", so Missions/Mission1 gives
  // Mission1(Clone) and the root name Quest is not used.
  EXPECT_EQ(go->name(), "Nameless(Clone)");
  EXPECT_EQ(s.w.Find("Nameless(Clone)"), go);
  EXPECT_EQ(s.w.Instantiate(*s.w.content()->FindTemplate("Mission1"))->name(), "Mission1(Clone)");
}

TEST(ContentLoading, LoadingASceneReplacesTheLastButKeepsObjectsMarkedToSurvive) {
  Loaded s;
  // A handle turns false once its object is destroyed, so it can be tested after the load, when a
  // raw pointer would dangle.
  Handle<GameObject> door = s.w.Find("Door");
  GameObject* services = s.w.CreateObject("Services");
  // The child is never marked itself. It survives because its root does.
  GameObject* child = s.w.CreateObject("Child", services->transform());
  s.w.DontDestroyOnLoad(services);
  GameObject* loose = s.w.CreateObject("Loose");
  s.w.DontDestroyOnLoad(s.w.CreateObject("Inner", loose->transform()));  // only roots survive: its root is kept
  s.events.clear();

  s.w.LoadScene("SchoolSceneMenu");
  EXPECT_TRUE(door);  // loads happen at the end of the frame
  s.h.Step();
  EXPECT_FALSE(door);
  EXPECT_EQ(s.w.Find("Services"), services);
  EXPECT_EQ(s.w.Find("Services/Child"), child);
  EXPECT_NE(s.w.Find("Loose"), nullptr);
  EXPECT_NE(s.w.Find("Lobby"), nullptr);
  EXPECT_EQ(s.w.activeScene().buildIndex, 1);
  ASSERT_EQ(s.events.size(), 1u);
  EXPECT_EQ(s.events[0], std::make_pair(1, LoadSceneMode::Single));

  // An additive load leaves Lobby in place and the active scene at 1, where the single load before
  // it replaced both.
  s.w.LoadScene(2, LoadSceneMode::Additive);
  s.h.Step();
  EXPECT_NE(s.w.Find("Lobby"), nullptr);
  EXPECT_NE(s.w.Find("Classroom"), nullptr);
  EXPECT_EQ(s.w.activeScene().buildIndex, 1);
  EXPECT_EQ(s.events.back(), std::make_pair(2, LoadSceneMode::Additive));
}

TEST(ContentLoading, AsyncLoadsReportProgressOverFramesAndCanBeHeldAtNineTenths) {
  Loaded s;
  s.events.clear();
  auto op = s.w.LoadSceneAsync(2);
  // Set before the first step, so the load can't activate in any of the ten frames below.
  op->allowSceneActivation = false;
  std::vector<float> progress;
  for (int i = 0; i < 10; ++i) {
    s.h.Step();
    progress.push_back(op->progress);
  }
  // Entry i is the value after step i + 1: 0.3, 0.6, then 0.9, where it stays while activation is
  // held. Until then the old scene remains whole and no event fires.
  EXPECT_FLOAT_EQ(progress[0], 0.3f);
  EXPECT_FLOAT_EQ(progress[1], 0.6f);
  for (int i = 2; i < 10; ++i) EXPECT_FLOAT_EQ(progress[i], 0.9f);
  EXPECT_FALSE(op->isDone);
  EXPECT_NE(s.w.Find("Door"), nullptr);
  EXPECT_TRUE(s.events.empty());

  op->allowSceneActivation = true;
  // One step after the release is enough to finish: the old scene goes, the new one arrives and
  // the event fires once.
  s.h.Step();
  EXPECT_TRUE(op->isDone);
  EXPECT_FLOAT_EQ(op->progress, 1.f);
  EXPECT_EQ(s.w.Find("Door"), nullptr);
  EXPECT_NE(s.w.Find("Classroom"), nullptr);
  EXPECT_EQ(s.events.size(), 1u);
}

TEST(ContentLoading, AnUnknownSceneIsALoggedErrorAndNothingMoves) {
  Loaded s;
  s.w.LoadScene(9);
  s.w.LoadScene("Nope");
  auto op = s.w.LoadSceneAsync(7);
  // The failed request still returns an operation, already done, so code that waits for isDone
  // does not wait forever.
  EXPECT_TRUE(op->isDone);
  s.h.Frames(3);
  // One error for each request: index 9, the name Nope and the asynchronous index 7.
  EXPECT_EQ(s.w.log().Count(engine::LogLevel::Error), 3u);
  EXPECT_NE(s.w.Find("Door"), nullptr);
  EXPECT_EQ(s.w.activeScene().buildIndex, 0);
}

TEST(ContentLoading, AWorldWithoutContentCannotInstantiate) {
  // A default harness is given no library, so even a template built by hand yields null and one
  // error.
  lanterns::test::Harness h;
  engine::Template tpl("Loose", "loose.json", json::object());
  EXPECT_EQ(h.world().Instantiate(tpl), nullptr);
  EXPECT_EQ(h.world().log().Count(engine::LogLevel::Error), 1u);
}

}  // namespace

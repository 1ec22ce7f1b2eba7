// Activation, lookups and destruction: what the game finds, and when handles go null.
#include <gtest/gtest.h>

#include "tests/engine/core/recorder.h"
#include "tests/support/harness.h"

namespace {

using engine::GameObject;
using engine::Handle;
using lanterns::test::AddRecorder;
using lanterns::test::Recorder;
using lanterns::test::Trace;
using Events = std::vector<std::string>;

TEST(Lookups, DeactivatedObjectsAreNotFoundByNameTagOrTypeButKeepTheirState) {
  lanterns::test::Harness h;
  engine::World& w = h.world();
  Recorder* door = AddRecorder(w, "Door");
  door->gameObject()->set_tag("OpenDoor");
  // A marker value: it must still be there after the object has been switched off.
  door->ticks = 7;
  GameObject* child = w.CreateObject("Handle", door->transform());
  child->set_tag("OpenDoor");

  EXPECT_EQ(w.Find("Door"), door->gameObject());
  EXPECT_EQ(w.Find("Door/Handle"), child);
  // Door and child share the tag, and the door wins because it was made first.
  EXPECT_EQ(w.FindWithTag("OpenDoor"), door->gameObject());
  EXPECT_EQ(w.FindGameObjectsWithTag("OpenDoor").size(), 2u);
  EXPECT_EQ(w.FindObjectOfType<Recorder>(), door);

  door->gameObject()->SetActive(false);
  EXPECT_EQ(w.Find("Door"), nullptr);
  // A path lookup skips inactive objects just as a plain name does.
  EXPECT_EQ(w.Find("Door/Handle"), nullptr);
  EXPECT_EQ(w.Find("Handle"), nullptr);  // inactive through its parent
  EXPECT_EQ(w.FindWithTag("OpenDoor"), nullptr);
  EXPECT_TRUE(w.FindGameObjectsWithTag("OpenDoor").empty());
  EXPECT_EQ(w.FindObjectOfType<Recorder>(), nullptr);
  // Passing true includes inactive objects in the search.
  EXPECT_EQ(w.FindObjectOfType<Recorder>(true), door);
  EXPECT_FALSE(child->activeInHierarchy());
  // The child's own flag is untouched. That is why switching the door on again is enough to bring
  // the child back, with no call on the child itself.
  EXPECT_TRUE(child->activeSelf());
  EXPECT_EQ(door->ticks, 7);
  EXPECT_EQ(door->gameObject()->GetComponent<Recorder>(), door);  // components stay

  door->gameObject()->SetActive(true);
  EXPECT_EQ(w.FindWithTag("OpenDoor"), door->gameObject());
  EXPECT_EQ(w.Find("Handle"), child);
}

TEST(Lookups, TagLookupsGoInCreationOrderAndUntaggedIsATag) {
  lanterns::test::Harness h;
  engine::World& w = h.world();
  std::vector<GameObject*> made;
  for (const char* n : {"p1", "p2", "p3"}) {
    made.push_back(w.CreateObject(n));
    made.back()->set_tag("Player");
  }
  GameObject* plain = w.CreateObject("plain");
  EXPECT_EQ(plain->tag(), "Untagged");
  // The other three objects were given a tag, so plain is the only match.
  EXPECT_EQ(w.FindWithTag("Untagged"), plain);
  // Comparing vectors checks the order as well as the contents.
  EXPECT_EQ(w.FindGameObjectsWithTag("Player"), made);
  made[0]->SetActive(false);
  EXPECT_EQ(w.FindWithTag("Player"), made[1]);
  made[0]->SetActive(true);  // reactivating does not move it to the back
  EXPECT_EQ(w.FindGameObjectsWithTag("Player"), made);
}

TEST(Lookups, LayersByNumberAndName) {
  lanterns::test::Harness h;
  engine::World& w = h.world();
  EXPECT_EQ(w.NameToLayer("Default"), 0);
  EXPECT_EQ(w.NameToLayer("Ignore Raycast"), 2);
  EXPECT_EQ(w.NameToLayer("UI"), 5);
  // An unknown name gives -1, which cannot be mistaken for layer 0.
  EXPECT_EQ(w.NameToLayer("Nope"), -1);
  w.SetLayerName(9, "Monsters");
  EXPECT_EQ(w.NameToLayer("Monsters"), 9);
  GameObject* go = w.CreateObject("x");
  go->set_layer(40);  // out of range: clamped and logged
  // Layers run from 0 to 31, so 40 ends up on the highest one.
  EXPECT_EQ(go->layer(), 31);
  EXPECT_EQ(w.log().Count(engine::LogLevel::Error), 1u);
}

TEST(Lookups, ComponentsOnSelfInChildrenAndInParents) {
  lanterns::test::Harness h;
  engine::World& w = h.world();
  GameObject* root = w.CreateObject("root");
  GameObject* mid = w.CreateObject("mid", root->transform());
  GameObject* leaf = w.CreateObject("leaf", mid->transform());
  auto* a = mid->AddComponent<Recorder>("a");
  auto* b = leaf->AddComponent<Recorder>("b");
  auto* c = leaf->AddComponent<Recorder>("c");
  EXPECT_EQ(root->GetComponent<Recorder>(), nullptr);
  // The root has no Recorder, so the search goes down and meets mid before leaf.
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), a);  // depth first, self first
  EXPECT_EQ(leaf->GetComponent<Recorder>(), b);
  EXPECT_EQ(leaf->GetComponents<Recorder>(), (std::vector<Recorder*>{b, c}));
  EXPECT_EQ(leaf->GetComponentInParent<Recorder>(), b);
  EXPECT_EQ(root->GetComponentsInChildren<Recorder>(), (std::vector<Recorder*>{a, b, c}));
  // The upward search starts at the component's own object, and a transform is found like other
  // components.
  EXPECT_EQ(b->GetComponentInParent<engine::Transform>(), leaf->transform());

  // Switching mid off hides all three recorders, because leaf is inactive through it.
  mid->SetActive(false);
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(true), a);
  EXPECT_EQ(root->GetComponentsInChildren<Recorder>(true).size(), 3u);
  mid->SetActive(true);
  // The component still exists until the end of the frame, but lookups skip it from this call on,
  // so c becomes the first match.
  w.Destroy(b);  // a component on its way out is no longer handed out
  EXPECT_EQ(leaf->GetComponent<Recorder>(), c);
}

TEST(Activation, ActivatingRunsAwakeOnceAndOnEnableBeforeItReturns) {
  lanterns::test::Harness h;
  engine::World& w = h.world();
  GameObject* go = w.CreateObject("box");
  go->SetActive(false);
  go->AddComponent<Recorder>("box");
  EXPECT_TRUE(w.Shared<Trace>().Take().empty());  // nothing while inactive
  go->SetActive(true);
  EXPECT_EQ(w.Shared<Trace>().Take(), (Events{"box.Awake", "box.OnEnable"}));
  // The second activation brings OnDisable and OnEnable but no further Awake, which runs once in a
  // component's life.
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_EQ(w.Shared<Trace>().Take(), (Events{"box.OnDisable", "box.OnEnable"}));
  // Start waits for a frame, even one of zero length, and comes once although the object was
  // activated twice.
  h.Step(0.f);
  EXPECT_EQ(w.Shared<Trace>().Count("box.Start"), 1);
}

TEST(Activation, DeactivatedObjectsGetNoCallbacks) {
  lanterns::test::Harness h;
  engine::World& w = h.world();
  // The repeat rate equals the frame length, so a Tick would be due in every frame if the inactive
  // object were still served.
  Recorder* r = AddRecorder(w, "r", [](Recorder& r) { r.InvokeRepeating("Tick", 0.f, 0.02f); });
  Recorder* kid = AddRecorder(w, "kid", nullptr, r->transform());
  h.Step(0.02f);
  r->gameObject()->SetActive(false);
  w.Shared<Trace>().Take();
  h.Frames(5, 0.02f);
  EXPECT_TRUE(w.Shared<Trace>().Take().empty());
  // The kid was never switched off itself; it is inactive through its parent.
  EXPECT_FALSE(kid->isActiveAndEnabled());
}

TEST(Destroy, HandlesReadNullOnlyAfterTheEndOfTheFrame) {
  lanterns::test::Harness h;
  engine::World& w = h.world();
  Recorder* target = AddRecorder(w, "target");
  GameObject* child = w.CreateObject("child", target->transform());
  Handle<GameObject> obj = target->gameObject();
  Handle<Recorder> comp = target;
  Handle<GameObject> kid = child;
  bool seenInLateUpdate = false;
  // The hooks capture the handles and the flag by reference, and run only inside the Steps below,
  // while those are in scope.
  AddRecorder(w, "killer", [&](Recorder& r) {
    r.onUpdate = [&](Recorder& self) {
      // Acts in the second Step only, so the first one shows that the handles stay valid when
      // nothing is destroyed.
      if (self.world().time().frameCount != 2) return;
      self.world().Destroy(obj);
      self.world().Destroy(obj);  // twice is harmless
      EXPECT_TRUE(obj && comp && kid);
      EXPECT_EQ(self.world().Find("target"), obj.get());  // it still answers this frame
    };
    r.onLateUpdate = [&](Recorder& self) {
      // LateUpdate comes after Update in the same frame, so this reads the handles after Destroy
      // was called but before it takes effect.
      if (self.world().time().frameCount == 2) seenInLateUpdate = obj && comp;
    };
  });
  h.Step(0.f);
  EXPECT_TRUE(obj);
  h.Step(0.f);
  EXPECT_TRUE(seenInLateUpdate);
  EXPECT_FALSE(obj);
  EXPECT_FALSE(comp);
  EXPECT_FALSE(kid);  // children go with their parent
  EXPECT_EQ(w.Find("target"), nullptr);
  // Destroy was called twice, but the callback must run once.
  EXPECT_EQ(w.Shared<Trace>().Count("target.OnDestroy"), 1);
}

TEST(Destroy, DisableCallbacksRunBeforeDestroyCallbacks) {
  lanterns::test::Harness h;
  engine::World& w = h.world();
  Recorder* parent = AddRecorder(w, "parent");
  AddRecorder(w, "child", nullptr, parent->transform());
  h.Step(0.f);
  w.Shared<Trace>().Take();
  w.Destroy(parent->gameObject());
  h.Step(0.f);
  Events e = w.Shared<Trace>().Take();
  // Only the last four entries count: the frame's ordinary callbacks come before them, since
  // destruction is left to the end of the frame.
  Events tail(e.end() - 4, e.end());
  // The whole subtree is disabled, parent first, before any of it gets OnDestroy. An OnDisable can
  // therefore still rely on its relatives.
  EXPECT_EQ(tail, (Events{"parent.OnDisable", "child.OnDisable", "parent.OnDestroy", "child.OnDestroy"}));
}

TEST(Destroy, DelayedDestroyWaitsForGameTime) {
  lanterns::test::Harness h;
  engine::World& w = h.world();
  Handle<GameObject> go = w.CreateObject("smoke");
  w.Destroy(go, 1.f);
  h.Frames(3, 0.25f);
  EXPECT_TRUE(go);  // 0.75 s
  h.Step(0.25f);
  EXPECT_FALSE(go);  // 1 s

  Handle<GameObject> frozen = w.CreateObject("frozen");
  w.Destroy(frozen, 0.5f);
  // With game time frozen, 2.5 s of frames pass without using up any of the 0.5 s delay. Once
  // unfrozen, two steps of 0.25 s complete it.
  w.time().timeScale = 0.f;
  h.Frames(10, 0.25f);
  EXPECT_TRUE(frozen);
  w.time().timeScale = 1.f;
  h.Frames(2, 0.25f);
  EXPECT_FALSE(frozen);
}

TEST(Destroy, AComponentAloneCanBeDestroyed) {
  lanterns::test::Harness h;
  engine::World& w = h.world();
  Recorder* r = AddRecorder(w, "r");
  Handle<Recorder> comp = r;
  Handle<GameObject> obj = r->gameObject();
  h.Step(0.f);
  // Given a component rather than an object, Destroy removes just that component and leaves the
  // object alive.
  w.Destroy(r);
  EXPECT_TRUE(comp);  // until the end of the frame
  // A frame of zero length still has an end, so pending destruction is carried out.
  h.Step(0.f);
  EXPECT_FALSE(comp);
  EXPECT_TRUE(obj);
  EXPECT_EQ(obj->GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(w.Shared<Trace>().Count("r.OnDestroy"), 1);
  // The transform cannot be destroyed on its own.
  w.Destroy(obj->transform());
  // The request is refused with a logged error that mentions the transform, and the object stays
  // whole.
  h.Step(0.f);
  EXPECT_TRUE(obj);
  EXPECT_TRUE(w.log().Contains(engine::LogLevel::Error, "transform"));
}

TEST(Destroy, ObjectsMadeAndDestroyedInCallbacksDoNotUpsetTheLoop) {
  lanterns::test::Harness h;
  engine::World& w = h.world();
  // Each frame every spawner makes a new one and destroys itself.
  std::function<void(Recorder&)> spread = [&](Recorder& self) {
    // The lambda refers to spread by name, so it must capture it by reference: the function object
    // is not yet built when the capture is made. Each new recorder gets its own copy as its hook.
    AddRecorder(self.world(), "spawn", [&](Recorder& r) { r.onUpdate = spread; });
    // The successor is made first, while the spawner is still alive. It must not update in the
    // same frame, or it would spawn again at once and the frame would never finish.
    self.world().Destroy(self.gameObject());
  };
  AddRecorder(w, "spawn", [&](Recorder& r) { r.onUpdate = spread; });
  h.Frames(50, 0.02f);
  // Each frame adds one object and removes one, so after 50 frames only the latest is left.
  EXPECT_EQ(w.AllObjects().size(), 1u);
  EXPECT_EQ(w.AllComponents().size(), 1u);  // its recorder (transforms are not listed)
}

}  // namespace

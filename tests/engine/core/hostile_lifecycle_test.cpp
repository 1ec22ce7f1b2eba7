// Life cycles a script can make hostile: objects made or moved under a dying one, sequences
// stopped from their own wait, objects switched back on in their own OnDisable.
#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

#include "tests/engine/core/recorder.h"
#include "tests/support/harness.h"

namespace {

using engine::GameObject;
using engine::Handle;
using engine::World;
using lanterns::test::AddRecorder;
using lanterns::test::Recorder;
using lanterns::test::Trace;
using Events = std::vector<std::string>;

/// Writes its OnDisable / OnDestroy into a list that outlives the world, and runs a hook in each.
class Dying : public engine::Component {
 public:
  // Shared ownership keeps the list readable after the component is freed. Left null, as in the
  // reactivation test below, nothing is recorded and only the hook runs.
  std::shared_ptr<Events> out;
  std::string label;
  // Either may stay empty. Both are tested before the call, because calling an empty std::function
  // throws.
  std::function<void(Dying&)> onDisable, onDestroy;
  // The entry is written before the hook runs, so whatever the hook creates or destroys can only
  // appear later in the list.
  void OnDisable() override {
    if (out) out->push_back(label + ".OnDisable");
    if (onDisable) onDisable(*this);
  }
  void OnDestroy() override {
    if (out) out->push_back(label + ".OnDestroy");
    if (onDestroy) onDestroy(*this);
  }
};

// The list and label are set after AddComponent returns, so nothing that happens during the add is
// recorded. A null parent makes a root object.
Dying* AddDying(World& w, const std::string& name, std::shared_ptr<Events> out, engine::Transform* parent = nullptr) {
  auto* d = w.CreateObject(name, parent)->AddComponent<Dying>();
  d->out = std::move(out);
  d->label = name;
  return d;
}

// Two questions in one value: whether the child is new or already lived elsewhere as a root, and
// which of the dying parent's callbacks attaches it.
enum class Adopt { CreatedInOnDisable, CreatedInOnDestroy, MovedInOnDisable, MovedInOnDestroy };
// Destroy ends the parent alone through a normal frame. Teardown frees the whole World with the
// parent still in it and no frame run.
enum class Ending { Destroy, Teardown };

// The name becomes part of the gtest test name, so it must be unique and hold only letters, digits
// and underscores.
struct AdoptCase {
  const char* name;
  Adopt adopt;
  Ending ending;
};

class DyingParent : public ::testing::TestWithParam<AdoptCase> {};

// The late child must get its own OnDestroy and go with the parent; reading it would touch
// freed memory if it kept a pointer to the parent.
TEST_P(DyingParent, TakesChildrenItsCallbacksGaveItAlong) {
  auto out = std::make_shared<Events>();
  // Held by pointer so that the teardown cases can free the world in mid-test and still inspect
  // the list afterwards.
  auto world = std::make_unique<World>();
  World& w = *world;
  Dying* parent = AddDying(w, "parent", out);
  w.CreateObject("grandparent")->transform();
  Dying* stranger = AddDying(w, "kid", out);  // used by the "moved" cases
  // Starts on the stranger for the moved cases; the created cases point it at the new object from
  // inside the hook.
  Handle<GameObject> kid = stranger->gameObject();
  const Adopt adopt = GetParam().adopt;
  // Captures the test's locals by reference, which holds because the hook fires inside Step or
  // world.reset(), while they are still in scope.
  auto act = [&, stranger](Dying& self) {
    if (adopt == Adopt::CreatedInOnDisable || adopt == Adopt::CreatedInOnDestroy) {
      Dying* made = AddDying(self.world(), "late", out, self.transform());
      made->transform()->set_localPosition({1, 2, 3});
      kid = made->gameObject();
    } else {
      stranger->transform()->SetParent(self.transform());
    }
  };
  if (adopt == Adopt::CreatedInOnDisable || adopt == Adopt::MovedInOnDisable) parent->onDisable = act;
  else parent->onDestroy = act;
  // In the created cases the stranger named "kid" is never attached and outlives the parent, so
  // the checks must look for "late" instead.
  const std::string kidName = adopt == Adopt::CreatedInOnDisable || adopt == Adopt::CreatedInOnDestroy ? "late" : "kid";

  if (GetParam().ending == Ending::Destroy) {
    // Destroy leaves the parent alive until the end of the frame, so the handle can only be
    // checked after a Step.
    w.Destroy(parent->gameObject());
    w.Step(1.f / 60.f);
    EXPECT_FALSE(kid) << "the late child went with its parent";
    EXPECT_EQ(w.Find(kidName), nullptr);
    for (GameObject* g : w.AllObjects()) {
      EXPECT_NE(g->name(), kidName);
      (void)g->transform()->position();  // nothing left points at freed parents
    }
  } else {
    // From here w dangles, so this path is judged by the shared list alone.
    world.reset();
  }
  // Exactly one: zero would mean the late child was dropped without its callback, two that it was
  // destroyed both with its parent and on its own.
  EXPECT_EQ(std::count(out->begin(), out->end(), kidName + ".OnDestroy"), 1) << ::testing::PrintToString(*out);
  EXPECT_EQ(std::count(out->begin(), out->end(), "parent.OnDestroy"), 1);
}

// Ending by Destroy covers all four ways of attaching. Teardown takes one created and one moved
// case, one from each callback.
const AdoptCase kAdoptCases[] = {
    {"created_in_OnDisable", Adopt::CreatedInOnDisable, Ending::Destroy},
    {"created_in_OnDestroy", Adopt::CreatedInOnDestroy, Ending::Destroy},
    {"moved_in_OnDisable", Adopt::MovedInOnDisable, Ending::Destroy},
    {"moved_in_OnDestroy", Adopt::MovedInOnDestroy, Ending::Destroy},
    {"created_in_OnDestroy_at_teardown", Adopt::CreatedInOnDestroy, Ending::Teardown},
    {"moved_in_OnDisable_at_teardown", Adopt::MovedInOnDisable, Ending::Teardown},
};
INSTANTIATE_TEST_SUITE_P(Cases, DyingParent, ::testing::ValuesIn(kAdoptCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DyingParent, RootsMadeInOnDestroyAtTeardownAreDestroyedToo) {
  auto out = std::make_shared<Events>();
  auto world = std::make_unique<World>();
  Dying* d = AddDying(*world, "first", out);
  // "second" is made without a parent, so no dying object takes it along. Teardown has to notice
  // roots that appear while it is already running.
  d->onDestroy = [out](Dying& self) { AddDying(self.world(), "second", out); };
  world.reset();
  // "first.OnDestroy" is written before its hook makes "second", so the pairs cannot interleave.
  // The newcomer gets the full OnDisable and OnDestroy sequence too.
  EXPECT_EQ(*out, (Events{"first.OnDisable", "first.OnDestroy", "second.OnDisable", "second.OnDestroy"}));
}

TEST(DyingParent, AChildTakenOutBeforeTheEndOfTheFrameStaysWithItsComponents) {
  lanterns::test::Harness h;
  World& w = h.world();
  Recorder* parent = AddRecorder(w, "parent");
  Recorder* child = AddRecorder(w, "child", nullptr, parent->transform());
  w.Destroy(parent->gameObject());
  // Moved between Destroy and the end of the frame: what goes with the parent is settled by the
  // tree as it stands then, not as it was at the Destroy call.
  child->transform()->SetParent(nullptr);
  h.Step();
  Handle<Recorder> kept = child;
  ASSERT_TRUE(kept);
  EXPECT_FALSE(kept->destroyPending());
  // Empties the trace, so the count below covers the next frame only.
  w.Shared<Trace>().Take();
  h.Step();
  EXPECT_EQ(w.Shared<Trace>().Count("child.Update"), 1) << "it still gets its callbacks";
}

TEST(DyingObject, AnswersWithItsComponentsUntilTheEndOfTheFrame) {
  lanterns::test::Harness h;
  World& w = h.world();
  Recorder* player = AddRecorder(w, "player");
  player->gameObject()->set_tag("Player");
  Recorder* hand = AddRecorder(w, "hand", nullptr, player->transform());
  // Destroying a whole object leaves its components findable for the rest of the frame, unlike
  // destroying a single component, which GetComponent skips at once.
  w.Destroy(player->gameObject());
  GameObject* found = w.FindWithTag("Player");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->GetComponent<Recorder>(), player);
  EXPECT_EQ(found->GetComponentInChildren<Recorder>(), player);
  // The upward search starts at the object itself, so it stops at hand's own recorder and does not
  // reach the player's.
  EXPECT_EQ(hand->gameObject()->GetComponentInParent<Recorder>(), hand);
  EXPECT_EQ(found->GetComponentsInChildren<Recorder>().size(), 2u);
  h.Step();
  EXPECT_EQ(w.FindWithTag("Player"), nullptr);
}

// Sequences whose wait predicate stops the very sequence it belongs to.
struct StopCase {
  const char* name;
  // A plain function pointer is enough because the lambdas in the table capture nothing. Each gets
  // both the owner and the reference and uses what it needs.
  void (*stop)(Recorder& owner, engine::CoroutineRef ref);
};

class StoppedFromItsOwnWait : public ::testing::TestWithParam<StopCase> {};

// The predicate is a by-value parameter, so it lives in the coroutine's own frame. Stopping the
// sequence from inside the predicate therefore threatens the very function that is running.
engine::Coroutine WaitThenCount(std::function<bool()> until, int* resumed) {
  co_await engine::WaitUntil(std::move(until));
  ++*resumed;
}

TEST_P(StoppedFromItsOwnWait, EndsSafelyAndNeverResumes) {
  lanterns::test::Harness h;
  World& w = h.world();
  Recorder* r = AddRecorder(w, "lamp");
  int resumed = 0;
  // Declared first and captured by reference, because it gets its value only once StartCoroutine
  // returns; a copy in the predicate would stay empty.
  engine::CoroutineRef ref;
  const auto stop = GetParam().stop;
  // The predicate reads its own captures after the stop: freed captures would be caught here.
  std::string captured(64, 'x');
  ref = r->StartCoroutine(WaitThenCount(
      [r, &ref, stop, captured] {
        stop(*r, ref);
        // Always true, so the wait counts as over right after the stop. A stop that was not
        // honoured would resume the body and raise resumed to 1.
        return captured.size() == 64;
      },
      &resumed));
  ASSERT_TRUE(ref);
  // More than one frame, so a resume that came late would show as well.
  h.Frames(3);
  EXPECT_EQ(resumed, 0);
  EXPECT_FALSE(w.coroutines().IsRunning(ref));
  EXPECT_EQ(w.coroutines().RunningCount(), 0u);
}

// The last way never names a sequence: deactivating the object has to end the ones its components
// started.
const StopCase kStops[] = {
    {"StopAllCoroutines", [](Recorder& r, engine::CoroutineRef) { r.StopAllCoroutines(); }},
    {"StopCoroutine", [](Recorder& r, engine::CoroutineRef ref) { r.StopCoroutine(ref); }},
    {"SetActive_false", [](Recorder& r, engine::CoroutineRef) { r.gameObject()->SetActive(false); }},
};
INSTANTIATE_TEST_SUITE_P(Ways, StoppedFromItsOwnWait, ::testing::ValuesIn(kStops),
                         [](const auto& info) { return std::string(info.param.name); });

/// In Awake, writes what it can see of the tree around it.
class Looker : public engine::Component {
 public:
  // Each Awake appends three entries in a fixed order: child, find, parent. The test compares them
  // as a whole.
  std::vector<std::string> seen;
  void Awake() override {
    seen.push_back(std::string("child:") + (gameObject()->GetComponentInChildren<Recorder>() ? "yes" : "no"));
    seen.push_back(std::string("find:") + (world().Find("Child") ? "yes" : "no"));
    // "-" stands both for no parent and for a parent that is not active yet; for the root it is
    // the expected answer.
    seen.push_back(std::string("parent:") + (transform()->parent() && transform()->parent()->gameObject()->activeInHierarchy() ? "active" : "-"));
  }
};

TEST(Activation, AwakeSeesTheWholeTreeActive) {
  lanterns::test::Harness h;
  World& w = h.world();
  GameObject* root = w.CreateObject("Root");
  // Switched off before anything is added, so each Awake is held back until the tree is complete.
  root->SetActive(false);
  auto* top = root->AddComponent<Looker>();
  GameObject* child = w.CreateObject("Child", root->transform());
  child->AddComponent<Recorder>("child");
  auto* below = w.CreateObject("Below", child->transform())->AddComponent<Looker>();
  // The whole tree must be marked active before the first Awake runs. Waking objects one by one on
  // the way down would give top "child:no" and "find:no".
  root->SetActive(true);
  EXPECT_EQ(top->seen, (std::vector<std::string>{"child:yes", "find:yes", "parent:-"}));
  // "child:no" is right here: the only Recorder sits on the parent, and the search goes downwards.
  EXPECT_EQ(below->seen, (std::vector<std::string>{"child:no", "find:yes", "parent:active"}));
}

TEST(Activation, ReactivatedFromItsOwnOnDisableEveryComponentKeepsItsCallbacks) {
  lanterns::test::Harness h;
  World& w = h.world();
  GameObject* go = w.CreateObject("lamp");
  go->SetActive(false);
  auto* first = go->AddComponent<Dying>();
  first->onDisable = [](Dying& self) { self.gameObject()->SetActive(true); };
  auto* second = go->AddComponent<Recorder>("second");
  go->SetActive(true);
  h.Step();
  // The first component's OnDisable switches the object back on inside this call, before the
  // second component has necessarily been dealt with. The second must not end up switched off on
  // an active object.
  go->SetActive(false);
  EXPECT_TRUE(go->activeInHierarchy());
  w.Shared<Trace>().Take();
  h.Step();
  EXPECT_EQ(w.Shared<Trace>().Count("second.Update"), 1) << "enabled and active, so it updates";
  EXPECT_TRUE(second->isActiveAndEnabled());
}

TEST(Activation, DeepHierarchiesActivateAndReadPosesWithoutRecursion) {
  lanterns::test::Harness h;
  World& w = h.world();
  GameObject* root = w.CreateObject("root");
  root->SetActive(false);
  engine::Transform* t = root->transform();
  constexpr int kDepth = 200000;  // far deeper than a call stack would take
  for (int i = 0; i < kDepth; ++i) {
    t = w.CreateObject("n", t)->transform();
    t->set_localPosition({0, 1, 0});
  }
  t->gameObject()->AddComponent<Recorder>("leaf");
  root->SetActive(true);
  EXPECT_TRUE(t->gameObject()->activeInHierarchy());
  // Each of the 200000 levels adds 1 to y. Whole numbers of this size are exact in a float, so the
  // sum loses nothing.
  EXPECT_FLOAT_EQ(t->position().y, static_cast<float>(kDepth));
  // Moving the root must reach the leaf's pose even though it was read just before: -200000 +
  // 200000 gives 0.
  root->transform()->set_position({0, -1.f * kDepth, 0});
  EXPECT_FLOAT_EQ(t->position().y, 0.f);
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), t->gameObject()->GetComponent<Recorder>());
  // Destruction has to cope with the same depth, for all 200001 objects in one frame.
  w.Destroy(root);
  h.Step();
  EXPECT_TRUE(w.AllObjects().empty());
}

TEST(Handles, OnlyConvertTowardsABaseAndCastWithACheck) {
  // Checked by the compiler: a handle widens to its base type implicitly, but the way back needs
  // HandleCast.
  static_assert(std::is_constructible_v<Handle<engine::Component>, Handle<engine::Transform>>);
  static_assert(!std::is_constructible_v<Handle<engine::Transform>, Handle<engine::Component>>);
  static_assert(!std::is_constructible_v<Handle<Recorder>, Handle<engine::Component>>);
  lanterns::test::Harness h;
  Recorder* r = AddRecorder(h.world(), "r");
  // Both handles have the same static type, so only a check of the real object can tell them
  // apart. The wrong type gives an empty handle, not a bad pointer.
  Handle<engine::Component> asTransform = r->transform();
  Handle<engine::Component> asRecorder = r;
  EXPECT_FALSE(engine::HandleCast<Recorder>(asTransform));
  EXPECT_EQ(engine::HandleCast<Recorder>(asRecorder).get(), r);
}

}  // namespace

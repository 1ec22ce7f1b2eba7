// Delayed and repeated calls by method name.
#include <gtest/gtest.h>

#include "tests/engine/core/recorder.h"
#include "tests/support/harness.h"

namespace {

using lanterns::test::AddRecorder;
using lanterns::test::Recorder;
using lanterns::test::Trace;

// No call in this file adds this type to the type registry, so scheduling by name finds no method
// on it, not even "Tick".
class Unregistered : public engine::Component {};

TEST(Invoke, CallsOnceAfterTheDelay) {
  lanterns::test::Harness h;
  Recorder* r = AddRecorder(h.world(), "r");
  r->Invoke("Tick", 1.f);
  EXPECT_TRUE(r->IsInvoking("Tick"));
  EXPECT_TRUE(r->IsInvoking());
  // Three frames of 0.25 s reach 0.75 s, short of the delay; the next step lands on 1 s exactly,
  // as quarters carry no rounding error.
  h.Frames(3, 0.25f);
  EXPECT_EQ(r->ticks, 0);
  h.Step(0.25f);
  EXPECT_EQ(r->ticks, 1);
  EXPECT_FALSE(r->IsInvoking("Tick"));
  h.Frames(8, 0.25f);
  EXPECT_EQ(r->ticks, 1);
}

TEST(Invoke, RepeatsAtItsRateUntilCancelled) {
  lanterns::test::Harness h;
  Recorder* r = AddRecorder(h.world(), "r");
  r->InvokeRepeating("Tick", 0.5f, 1.f);
  h.Seconds(3.f, 0.25f);  // 0.5, 1.5, 2.5
  EXPECT_EQ(r->ticks, 3);
  EXPECT_TRUE(r->IsInvoking("Tick"));
  r->CancelInvoke("Tick");
  EXPECT_FALSE(r->IsInvoking("Tick"));
  // A repeat still alive would add three more calls here, at 3.5, 4.5 and 5.5 s.
  h.Seconds(3.f, 0.25f);
  EXPECT_EQ(r->ticks, 3);
}

TEST(Invoke, CancelByNameLeavesOtherComponentsAndCancelAllClearsEverything) {
  lanterns::test::Harness h;
  Recorder* a = AddRecorder(h.world(), "a");
  Recorder* b = AddRecorder(h.world(), "b");
  a->Invoke("Tick", 0.5f);
  b->Invoke("Tick", 0.5f);
  // Both components wait on the same method name, so the cancel has to match the component as well
  // as the name.
  a->CancelInvoke("Tick");
  h.Seconds(1.f, 0.25f);
  EXPECT_EQ(a->ticks, 0);
  EXPECT_EQ(b->ticks, 1);

  b->Invoke("Tick", 0.5f);
  b->InvokeRepeating("Tick", 0.25f, 0.25f);
  // With no name given, the one-shot and the repeat both go, so the count stays at the 1 reached
  // above.
  b->CancelInvoke();
  EXPECT_FALSE(b->IsInvoking());
  h.Seconds(1.f, 0.25f);
  EXPECT_EQ(b->ticks, 1);
}

TEST(Invoke, AnUnknownMethodIsOneLoggedErrorNotACrash) {
  lanterns::test::Harness h;
  engine::World& w = h.world();
  Recorder* r = AddRecorder(w, "r");
  // This would come due several times within the second. Two errors in total, one here and one for
  // the plain component, show that a failed name is not tried and logged again at each due time.
  r->InvokeRepeating("NoSuchMethod", 0.f, 0.25f);
  auto* plain = w.CreateObject("plain")->AddComponent<Unregistered>();
  plain->Invoke("Tick", 0.f);
  h.Seconds(1.f, 0.25f);
  EXPECT_EQ(w.log().Count(engine::LogLevel::Error), 2u);
  EXPECT_TRUE(w.log().Contains(engine::LogLevel::Error, "NoSuchMethod"));
  EXPECT_FALSE(r->IsInvoking());
}

TEST(Invoke, NamingTheMethodItselfCallsItByItsRegisteredName) {
  lanterns::test::Harness h;
  engine::World& w = h.world();
  Recorder* r = AddRecorder(w, "r");
  r->InvokeRepeating<&Recorder::Tick>(0.5f, 1.f);
  EXPECT_TRUE(r->IsInvoking("Tick")) << "the same call as by name";
  EXPECT_TRUE(r->IsInvoking<&Recorder::Tick>());
  h.Seconds(2.f, 0.25f);  // 0.5, 1.5
  EXPECT_EQ(r->ticks, 2);
  r->CancelInvoke<&Recorder::Tick>();
  EXPECT_FALSE(r->IsInvoking("Tick"));
  r->Invoke<&Recorder::Tick>(0.25f);
  h.Seconds(0.5f, 0.25f);
  EXPECT_EQ(r->ticks, 3);
  // A method its type never registered cannot be called later: one error naming the object.
  r->Invoke<&Recorder::Awake>(0.f);
  // Recorder registers only Tick, so Awake has no name to be scheduled under and nothing is left
  // waiting.
  EXPECT_FALSE(r->IsInvoking());
  EXPECT_EQ(w.log().Count(engine::LogLevel::Error), 1u);
  EXPECT_TRUE(w.log().Contains(engine::LogLevel::Error, "\"r\": a delayed call"));
}

TEST(Invoke, ADestroyedComponentIsNotCalled) {
  lanterns::test::Harness h;
  engine::World& w = h.world();
  Recorder* r = AddRecorder(w, "r");
  r->InvokeRepeating("Tick", 0.5f, 0.25f);
  w.Destroy(r->gameObject());
  h.Seconds(1.f, 0.25f);
  // The count comes from the world's trace, not from r, which must not be read once its object has
  // been destroyed.
  EXPECT_EQ(w.Shared<Trace>().Count("r.Tick"), 0);
  EXPECT_EQ(w.log().Count(engine::LogLevel::Error), 0u);
}

TEST(Invoke, AMethodMayInvokeAndCancelFromInsideTheCall) {
  lanterns::test::Harness h;
  Recorder* r = AddRecorder(h.world(), "r", [](Recorder& r) {
    r.onTick = [](Recorder& self) {
      if (self.ticks == 1)
        for (int i = 0; i < 50; ++i) self.Invoke("Tick", 0.f);  // the scheduler's list grows mid-run
      if (self.ticks == 10) self.CancelInvoke();
    };
  });
  r->Invoke("Tick", 0.f);
  h.Step(0.02f);
  EXPECT_EQ(r->ticks, 1);  // what was added during the run waits for the next frame
  h.Frames(3, 0.02f);
  // Nine of the fifty added calls run, as ticks 2 to 10; the tenth tick then cancels the other 41,
  // although they were due in the same frame.
  EXPECT_EQ(r->ticks, 10);
  EXPECT_FALSE(r->IsInvoking());
}

TEST(Invoke, ARepeatRateOfZeroRunsOnceWithAWarning) {
  lanterns::test::Harness h;
  Recorder* r = AddRecorder(h.world(), "r");
  // Adding a rate of zero would never move the next due time forward, so the repeat is cut to a
  // single call.
  r->InvokeRepeating("Tick", 0.f, 0.f);
  h.Frames(5, 0.02f);
  EXPECT_EQ(r->ticks, 1);
  EXPECT_EQ(h.world().log().Count(engine::LogLevel::Warning), 1u);
}

TEST(Invoke, ARepeatDueWhileDisabledWaitsOnceRatherThanCatchingUp) {
  lanterns::test::Harness h;
  Recorder* r = AddRecorder(h.world(), "r");
  r->InvokeRepeating("Tick", 0.25f, 0.25f);
  h.Seconds(1.f);
  EXPECT_EQ(r->ticks, 4);
  r->set_enabled(false);
  h.Seconds(5.f);
  EXPECT_EQ(r->ticks, 4);  // a disabled component gets no calls...
  r->set_enabled(true);
  // The five disabled seconds held twenty due times at 0.25 s each; running them all would go far
  // past the bounds below.
  h.Seconds(1.f);
  // ...and coming back it gets the one call that waited, then its rate again, not five seconds of
  // calls one per frame.
  EXPECT_GE(r->ticks, 4 + 4);
  // One second at this rate gives four calls, and the one that waited may make a fifth.
  EXPECT_LE(r->ticks, 4 + 5);
}

}  // namespace

TEST(Invoke, CallsDueInOneFrameRunInTheOrderTheyWereMadeWhateverTheirDelays) {
  lanterns::test::Harness h;
  // Quiet stops Hook from writing "Tick" itself; otherwise each call would appear twice, once from
  // Hook and once from the onTick set below.
  auto quiet = [](Recorder& r) { lanterns::test::Quiet(r); };
  Recorder* a = AddRecorder(h.world(), "a", quiet);
  Recorder* b = AddRecorder(h.world(), "b", quiet);
  Recorder* c = AddRecorder(h.world(), "c", quiet);
  for (Recorder* r : {a, b, c}) r->onTick = [](Recorder& self) { self.Add("Tick"); };
  a->Invoke("Tick", 0.9f);
  b->Invoke("Tick", 0.1f);
  c->InvokeRepeating("Tick", 0.5f, 10.f);
  // Empties the trace, so the comparison sees only what the next step writes.
  h.world().Shared<lanterns::test::Trace>().Take();
  // One step passes all three delays. Ordering by due time would give b, c, a.
  h.Step(1.f);
  EXPECT_EQ(h.world().Shared<lanterns::test::Trace>().Take(), (std::vector<std::string>{"a.Tick", "b.Tick", "c.Tick"}));
}

TEST(Invoke, ManyCancelledFarCallsNeverRunAndLeaveTheLiveOnesAlone) {
  lanterns::test::Harness h;
  Recorder* idle = AddRecorder(h.world(), "idle");
  Recorder* busy = AddRecorder(h.world(), "busy");
  busy->InvokeRepeating("Tick", 0.f, 0.1f);
  for (int round = 0; round < 50; ++round) {
    // Fifty rounds leave a thousand cancelled calls, while only 2.5 s of game time go by.
    for (int i = 0; i < 20; ++i) idle->Invoke("Tick", 500.f + static_cast<float>(i));
    idle->CancelInvoke();
    h.Step(0.05f);
  }
  EXPECT_FALSE(idle->IsInvoking());
  const int before = busy->ticks;
  EXPECT_GE(before, 20);
  // Each of these frames spans 3000 intervals of the 0.1 s repeat, yet adds one call.
  h.Frames(3, 300.f);  // well past every cancelled call's time
  EXPECT_EQ(idle->ticks, 0);
  EXPECT_EQ(busy->ticks, before + 3) << "one call a frame for a repeat that fell behind";
}

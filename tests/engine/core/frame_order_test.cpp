// The frame loop calls everything in the order of steps 1-7, and new objects start where they should.
#include <gtest/gtest.h>

#include <limits>

#include "tests/engine/core/recorder.h"
#include "tests/support/harness.h"

namespace {

using engine::Coroutine;
using engine::NextFrame;
using engine::WaitForEndOfFrame;
using lanterns::test::AddRecorder;
using lanterns::test::Recorder;
using lanterns::test::RecorderSystem;
using lanterns::test::Trace;
using Events = std::vector<std::string>;

// A sequence that records where each of its steps runs.
Coroutine Sequence(Recorder* r) {
  // Runs inside the StartCoroutine call. Started from Awake, it is therefore recorded before
  // OnEnable.
  r->Add("co.begin");
  co_await NextFrame{};
  r->Add("co.nextFrame");
  co_await WaitForEndOfFrame{};
  r->Add("co.endOfFrame");
}

TEST(FrameOrder, OneFrameRunsStepsOneToSevenInOrder) {
  lanterns::test::Harness h;
  engine::World& w = h.world();
  // Added before the first frame, so the system takes part from FrameStart of frame 1.
  w.AddSystem<RecorderSystem>(w);
  Recorder* victim = AddRecorder(w, "victim");
  // The setup function runs before Awake. If it ran later, the onAwake hook would be set too late
  // to be called.
  AddRecorder(w, "r", [&](Recorder& r) {
    r.onAwake = [](Recorder& self) {
      // A delay of 0 does not mean at once: the call waits for the invoke point after Update,
      // where "r.Tick" stands in the list below.
      self.Invoke("Tick", 0.f);
      self.StartCoroutine(Sequence(&self));
    };
    // Limited to frame 1, since `victim` points to nothing valid once that frame has ended. Within
    // the frame the destroyed object still gets its LateUpdate; OnDisable and OnDestroy come at
    // the end.
    r.onUpdate = [victim](Recorder& self) {
      if (self.world().time().frameCount == 1) self.world().Destroy(victim->gameObject());
    };
  });
  Trace& trace = w.Shared<Trace>();
  EXPECT_EQ(trace.Take(), (Events{"victim.Awake", "victim.OnEnable", "r.Awake", "r.co.begin", "r.OnEnable"}));

  h.Step(0.02f);  // exactly one fixed step
  EXPECT_EQ(trace.Take(), (Events{
                              "sys.FrameStart",                                  // 1. input applied
                              "victim.Start", "r.Start",                         // 2. Start
                              "victim.FixedUpdate", "r.FixedUpdate", "sys.FixedStep",  // 3. fixed step
                              "sys.NetworkDispatch",                             // 4. room service
                              "victim.Update", "r.Update", "sys.AfterUpdate",    // 5. Update,
                              "r.Tick",                                          //    invokes,
                              "r.co.nextFrame",                                    //    sequences
                              "victim.LateUpdate", "r.LateUpdate", "sys.NetworkFlush",  // 6.
                              "r.co.endOfFrame",                                   // 7. end-of-frame waits,
                              "victim.OnDisable", "victim.OnDestroy",            //    destroys,
                              "sys.EndOfFrame",
                          }));

  // The second frame shows what happens once: no Start, no Tick, no victim, and no more steps from
  // the finished sequence.
  h.Step(0.02f);
  EXPECT_EQ(trace.Take(), (Events{"sys.FrameStart", "r.FixedUpdate", "sys.FixedStep", "sys.NetworkDispatch", "r.Update",
                                  "sys.AfterUpdate", "r.LateUpdate", "sys.NetworkFlush", "sys.EndOfFrame"}));
}

// The system is added during Update of frame 1. It must not get the later calls of that frame, as
// it would then see a flush without the frame start that belongs to it.
TEST(FrameOrder, ASystemAddedMidFrameJoinsAtTheNextFrame) {
  lanterns::test::Harness h;
  engine::World& w = h.world();
  AddRecorder(w, "r", [](Recorder& r) {
    r.onUpdate = [](Recorder& self) {
      // The frame check keeps this from adding another system in frame 2.
      if (self.world().time().frameCount == 1) self.world().AddSystem<RecorderSystem>(self.world());
    };
  });
  h.Step(0.02f);
  EXPECT_EQ(w.Shared<Trace>().Count("sys.NetworkFlush"), 0);
  h.Step(0.02f);
  EXPECT_EQ(w.Shared<Trace>().Count("sys.FrameStart"), 1);
}

// Where an object created inside a callback gets Start, FixedUpdate and Update.
struct CreatedIn {
  // Both the choice of hook and the end of the test's name, so it has to match one of the names
  // compared in the test.
  const char* callback;
  Events frame1;  // the new object's callbacks in the frame it was made
  Events frame2;
};

class StartDeferral : public ::testing::TestWithParam<CreatedIn> {};

TEST_P(StartDeferral, NewObjectsStartBeforeTheirFirstUpdate) {
  lanterns::test::Harness h;
  engine::World& w = h.world();
  const std::string when = GetParam().callback;
  auto spawn = [](Recorder& self) {
    // Creates one object in all: the frame number rules out later frames, and the lookup rules out
    // a second call within the first.
    if (self.world().time().frameCount == 1 && !self.world().Find("new")) AddRecorder(self.world(), "new");
  };
  AddRecorder(w, "maker", [&](Recorder& r) {
    if (when == "FixedUpdate") r.onFixedUpdate = spawn;
    if (when == "Update") r.onUpdate = spawn;
    if (when == "LateUpdate") r.onLateUpdate = spawn;
  });
  h.Step(0.02f);
  // Keeps the entries that begin with "new.", so the maker's own callbacks do not have to be
  // listed in the table.
  auto only = [](Events all) {
    Events out;
    for (auto& e : all)
      if (e.rfind("new.", 0) == 0) out.push_back(e);
    return out;
  };
  // Take() also empties the trace, so the second comparison holds the events of frame 2 alone.
  EXPECT_EQ(only(w.Shared<Trace>().Take()), GetParam().frame1);
  h.Step(0.02f);
  EXPECT_EQ(only(w.Shared<Trace>().Take()), GetParam().frame2);
}

INSTANTIATE_TEST_SUITE_P(
    Callbacks, StartDeferral,
    ::testing::Values(
        // Made during the fixed step: started at the step-5 point, so it updates the same frame.
        CreatedIn{"FixedUpdate", {"new.Awake", "new.OnEnable", "new.Start", "new.Update", "new.LateUpdate"},
                  {"new.FixedUpdate", "new.Update", "new.LateUpdate"}},
        // Made during Update or LateUpdate: nothing more this frame, Start first thing next frame.
        CreatedIn{"Update", {"new.Awake", "new.OnEnable"},
                  {"new.Start", "new.FixedUpdate", "new.Update", "new.LateUpdate"}},
        CreatedIn{"LateUpdate", {"new.Awake", "new.OnEnable"},
                  {"new.Start", "new.FixedUpdate", "new.Update", "new.LateUpdate"}}),
    [](const auto& info) { return std::string(info.param.callback); });

// The order is that in which the components were added, and Update goes through all of them before
// the first LateUpdate.
TEST(FrameOrder, ComponentsRunInCreationOrder) {
  lanterns::test::Harness h;
  engine::World& w = h.world();
  AddRecorder(w, "a");
  Recorder* b = AddRecorder(w, "b");
  // A second component on b's object, added before c exists, so its place is between b and c.
  b->gameObject()->AddComponent<Recorder>("b2");
  AddRecorder(w, "c");
  // A frame time of 0 gives no fixed step, which leaves FixedUpdate out of the trace. This first
  // frame also takes care of Start.
  h.Step(0.f);
  w.Shared<Trace>().Take();
  h.Step(0.f);
  EXPECT_EQ(w.Shared<Trace>().Take(), (Events{"a.Update", "b.Update", "b2.Update", "c.Update", "a.LateUpdate",
                                              "b.LateUpdate", "b2.LateUpdate", "c.LateUpdate"}));
}

// Start and a pending invoke are put off while the component is disabled, not lost: both come in
// the first frame after it is enabled.
TEST(FrameOrder, DisabledComponentsGetNoCallbacksUntilEnabled) {
  lanterns::test::Harness h;
  engine::World& w = h.world();
  Recorder* r = AddRecorder(w, "r", [](Recorder& r) {
    r.set_enabled(false);
    r.Invoke("Tick", 0.f);
  });
  EXPECT_EQ(w.Shared<Trace>().Take(), (Events{"r.Awake"}));  // Awake runs for a disabled component; nothing else
  // 0.1 s passes, well beyond the invoke's delay of 0, and still it does not fire.
  h.Frames(5, 0.02f);
  EXPECT_TRUE(w.Shared<Trace>().Take().empty());
  EXPECT_EQ(r->ticks, 0);

  r->set_enabled(true);
  EXPECT_EQ(w.Shared<Trace>().Take(), (Events{"r.OnEnable"}));
  h.Step(0.02f);
  // Start comes before the first fixed step. The Tick asked for during setup arrives at the usual
  // point after Update.
  EXPECT_EQ(w.Shared<Trace>().Take(), (Events{"r.Start", "r.FixedUpdate", "r.Update", "r.Tick", "r.LateUpdate"}));

  r->set_enabled(false);
  EXPECT_EQ(w.Shared<Trace>().Take(), (Events{"r.OnDisable"}));
  h.Frames(3, 0.02f);
  EXPECT_TRUE(w.Shared<Trace>().Take().empty());
}

TEST(FrameOrder, ADisabledComponentDisabledInsideAnotherUpdateMissesThatFrame) {
  lanterns::test::Harness h;
  engine::World& w = h.world();
  // Declared ahead and captured by reference, because the component that uses it has to be created
  // first to run first.
  Recorder* later = nullptr;
  AddRecorder(w, "first", [&](Recorder& r) {
    r.onUpdate = [&](Recorder&) {
      if (later->enabled()) later->set_enabled(false);
    };
  });
  later = AddRecorder(w, "later");
  h.Step(0.f);
  // "first" runs earlier in the same pass, so the pass must check the enabled state just before
  // each call instead of fixing its list at the start.
  EXPECT_EQ(w.Shared<Trace>().Count("later.Update"), 0);
  EXPECT_EQ(w.Shared<Trace>().Count("later.OnDisable"), 1);
}

// Fixed steps come from an accumulator of scaled frame time, capped per frame.
TEST(FrameOrder, FixedStepsFollowTheAccumulator) {
  // One row: `frames` frames of `dt` seconds each must give `fixedSteps` fixed steps in total.
  struct Case {
    float dt;
    int frames;
    int fixedSteps;
  };
  // A fixed step is 0.02 s. With 0.05 the first frame runs two steps and keeps 0.01; the second
  // has 0.06 and runs three. 600 frames of 1/60 s make 10 s, so 500 steps. One second holds 50
  // steps, but a single frame runs at most 8.
  const Case cases[] = {
      {0.01f, 2, 1},       // two half steps make one
      {0.02f, 5, 5},       // one each
      {0.05f, 2, 5},       // 2, then 3 (the half step carries over)
      {1.f / 60.f, 600, 500},  // ten seconds at 60 frames per second
      {1.f, 1, 8},         // a one-second hitch runs the cap, not 50
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "dt " << c.dt);
    // A new world for each row, so that time left in the accumulator does not carry over into the
    // next.
    lanterns::test::Harness h;
    AddRecorder(h.world(), "r");
    h.Frames(c.frames, c.dt);
    EXPECT_EQ(h.world().Shared<Trace>().Count("r.FixedUpdate"), c.fixedSteps);
  }
}

// After a one-second frame 8 of 50 steps have run. If the other 42 were kept, the next frame would
// run the full 8 again. The limit of 2 leaves room for its own step and a small remainder.
TEST(FrameOrder, TheBacklogOverTheCapIsDropped) {
  lanterns::test::Harness h;
  AddRecorder(h.world(), "r");
  h.Step(1.f);
  h.world().Shared<Trace>().Take();
  h.Step(0.02f);
  EXPECT_LE(h.world().Shared<Trace>().Count("r.FixedUpdate"), 2);
}

TEST(FrameOrder, ClocksAdvanceWithTheFrameTime) {
  lanterns::test::Harness h;
  engine::World& w = h.world();
  Recorder* r = AddRecorder(w, "r");
  h.Frames(4, 0.25f);
  EXPECT_EQ(w.time().frameCount, 4);
  EXPECT_DOUBLE_EQ(w.time().time, 1.0);
  EXPECT_DOUBLE_EQ(w.time().realtimeSinceStartup, 1.0);
  EXPECT_FLOAT_EQ(r->lastDeltaTime, 0.25f);
  // At half speed a frame of 0.25 s adds 0.125 to game time, giving 1.125, and the full 0.25 to
  // unscaled time, giving 1.25. Components see the scaled value.
  w.time().timeScale = 0.5f;
  h.Step(0.25f);
  EXPECT_DOUBLE_EQ(w.time().time, 1.125);
  EXPECT_DOUBLE_EQ(w.time().unscaledTime, 1.25);
  EXPECT_FLOAT_EQ(r->lastDeltaTime, 0.125f);
}

TEST(FrameOrder, ANonsenseFrameTimeCountsAsZero) {
  lanterns::test::Harness h;
  engine::World& w = h.world();
  AddRecorder(w, "r");
  // NaN compares false with everything, so a test for negative values alone would let it through.
  // Each of these frames is still counted, but adds no time.
  for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -1.f}) h.Step(bad);
  EXPECT_EQ(w.time().frameCount, 3);
  EXPECT_DOUBLE_EQ(w.time().time, 0.0);
  EXPECT_DOUBLE_EQ(w.time().realtimeSinceStartup, 0.0);
  w.Shared<Trace>().Take();
  h.Step(0.02f);  // and the loop still steps normally afterwards
  // Had NaN or infinity reached the accumulator or a clock, it would have stayed there. One normal
  // step after a normal frame shows that it did not.
  EXPECT_EQ(w.Shared<Trace>().Count("r.FixedUpdate"), 1);
}

// The callbacks run inside the Quit call, not in a later frame, with components before systems so
// that a component can still use a system as it quits.
TEST(FrameOrder, QuitRunsQuitCallbacksThenSystemsAndEndsTheLoop) {
  lanterns::test::Harness h;
  engine::World& w = h.world();
  w.AddSystem<RecorderSystem>(w);
  AddRecorder(w, "r");
  h.Step(0.f);
  w.Shared<Trace>().Take();
  w.Quit();
  w.Quit();  // a second quit does nothing
  EXPECT_EQ(w.Shared<Trace>().Take(), (Events{"r.OnApplicationQuit", "sys.Quit"}));
  EXPECT_TRUE(w.quitRequested());
  w.StepSeconds(1.f);  // the loop has ended
  // The one frame counted is the step before the quit; the step after it did not start a frame.
  EXPECT_EQ(w.time().frameCount, 1);
}

}  // namespace

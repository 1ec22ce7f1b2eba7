// Timed sequences: where they resume, what ends them, and how time scale freezes them.
#include <gtest/gtest.h>

#include "tests/engine/core/recorder.h"
#include "tests/support/harness.h"

namespace {

using engine::Coroutine;
using engine::CoroutineRef;
using engine::NextFrame;
using engine::WaitForSeconds;
using engine::WaitForSecondsRealtime;
using engine::WaitUntil;
using lanterns::test::AddRecorder;
using lanterns::test::Quiet;
using lanterns::test::Recorder;
using lanterns::test::Trace;
using Events = std::vector<std::string>;

// Adds one entry when started and one per frame after that, until something stops it. The name is
// taken by value because it is needed after each wait: the coroutine keeps its own copy, while a
// reference could outlive the caller's string.
Coroutine EveryFrame(Recorder* r, std::string name) {
  for (;;) {
    r->Add(name);
    co_await NextFrame{};
  }
}

// Waits one second, twice as long as the sequence that starts it below, so the tests can see it go
// on after its starter has ended.
Coroutine Burn(Recorder* r) {
  r->Add("burn.first");
  co_await WaitForSeconds(1.f);
  r->Add("burn.second");
}

// The lamp's pattern: one sequence starts another, whose first step runs before the call returns.
Coroutine Firing(Recorder* r) {
  r->Add("firing.before");
  // Started but not awaited, so the two run side by side from here and neither holds up the other.
  r->StartCoroutine(Burn(r));
  r->Add("firing.after");
  co_await WaitForSeconds(0.5f);
  r->Add("firing.done");
}

TEST(Coroutines, AStartedSequenceRunsAtOnceUpToItsFirstWait) {
  lanterns::test::Harness h;
  Recorder* r = AddRecorder(h.world(), "r", Quiet);
  // Take() returns the recorded events and empties the list. Calling it here drops what was
  // recorded while the component was set up.
  h.world().Shared<Trace>().Take();
  r->StartCoroutine(Firing(r));
  EXPECT_EQ(h.world().Shared<Trace>().Take(), (Events{"r.firing.before", "r.burn.first", "r.firing.after"}));
  // Two frames of 0.25 s reach 0.5, which ends the wait in Firing, while Burn needs two more.
  // Quarters are exact in binary, so the sums meet the wait times without rounding.
  h.Seconds(0.5f, 0.25f);
  EXPECT_EQ(h.world().Shared<Trace>().Count("r.firing.done"), 1);
  EXPECT_EQ(h.world().Shared<Trace>().Count("r.burn.second"), 0);
  h.Seconds(0.5f, 0.25f);
  EXPECT_EQ(h.world().Shared<Trace>().Count("r.burn.second"), 1);
  EXPECT_EQ(h.world().coroutines().RunningCount(), 0u);
}

// A lamp that burns one second per sequence: each one starts the next, whose first step checks
// for burn-out and stops every sequence of the lamp, including the one that started it.
class Lamp : public engine::Component {
 public:
  // Seconds of burning left, taken down by one as each sequence ends its wait.
  int timeLeft = 0;
  bool isFiring = false;
  // Counts burn-outs, so the test can tell one from several.
  int turnedOff = 0;
  // The flag is set after the call, and the first step runs inside the call. If that step finds no
  // time left, the false it sets is overwritten here.
  void Light() {
    StartCoroutine(Firing());
    isFiring = true;
  }
  // With timeLeft 3 the waits end at 1, 2 and 3 s and leave 2, 1 and 0. At 0 the next sequence
  // finds no time left in its first step and stops the chain.
  Coroutine Firing() {
    CheckTimeLeft();
    co_await WaitForSeconds(1.f);
    --timeLeft;
    // When timeLeft has reached 0, this call comes back with both sequences stopped: the new one
    // gets no further than its wait, and this one ends after the line below.
    StartCoroutine(Firing());
    isFiring = true;  // the sequence that was stopped inside that call still finishes this step
  }
  void CheckTimeLeft() {
    if (timeLeft > 0) return;
    // Called from inside a running sequence, so the stop must let the current step finish instead
    // of destroying the coroutine under it.
    StopAllCoroutines();
    ++turnedOff;
    isFiring = false;
  }
};

TEST(Coroutines, TheLampPatternBurnsOneSecondPerSequenceAndStopsItselfCleanly) {
  lanterns::test::Harness h;
  auto* lamp = h.world().CreateObject("Torch")->AddComponent<Lamp>();
  lamp->timeLeft = 3;
  lamp->Light();
  EXPECT_TRUE(lamp->isFiring);
  // Eight frames of 0.25 s cover two of the three seconds: timeLeft goes from 3 to 1, and one
  // sequence is waiting.
  h.Seconds(2.f, 0.25f);
  EXPECT_EQ(lamp->timeLeft, 1);
  EXPECT_EQ(h.world().coroutines().RunningCount(), 1u);
  h.Seconds(1.f, 0.25f);
  EXPECT_EQ(lamp->timeLeft, 0);
  EXPECT_EQ(lamp->turnedOff, 1);
  EXPECT_TRUE(lamp->isFiring);  // set after the last sequence was started, as the lamp does
  EXPECT_EQ(h.world().coroutines().RunningCount(), 0u);
  // Three more seconds change nothing, which shows that no stopped sequence is resumed later.
  h.Seconds(3.f, 0.25f);
  EXPECT_EQ(lamp->timeLeft, 0);
  EXPECT_EQ(lamp->turnedOff, 1);
}

// Waits on the handle of another sequence instead of on a time, so it lasts as long as Burn does.
Coroutine Outer(Recorder* r) {
  r->Add("outer.start");
  co_await r->StartCoroutine(Burn(r));
  r->Add("outer.end");
}

TEST(Coroutines, AwaitingAStartedSequenceResumesWhenItEnds) {
  lanterns::test::Harness h;
  engine::World& w = h.world();
  Recorder* r = AddRecorder(w, "r", Quiet);
  w.Shared<Trace>().Take();
  r->StartCoroutine(Outer(r));
  EXPECT_EQ(w.Shared<Trace>().Take(), (Events{"r.outer.start", "r.burn.first"}));
  // Burn ends in the fourth frame, at 1 s. The outer sequence is not resumed in that same frame
  // but in the next one, which is why "outer.end" needs the extra step.
  h.Seconds(1.f, 0.25f);
  EXPECT_EQ(w.Shared<Trace>().Take(), (Events{"r.burn.second"}));
  h.Step(0.25f);
  EXPECT_EQ(w.Shared<Trace>().Take(), (Events{"r.outer.end"}));
}

// The co_return is what makes this a coroutine, as it has no wait of its own.
Coroutine Immediate(Recorder* r) {
  r->Add("immediate");
  co_return;
}

TEST(Coroutines, ASequenceWithoutWaitsEndsInsideTheCall) {
  lanterns::test::Harness h;
  Recorder* r = AddRecorder(h.world(), "r", Quiet);
  CoroutineRef ref = r->StartCoroutine(Immediate(r));
  // The sequence is over before the call returns, so the handle is already empty.
  EXPECT_FALSE(ref);
  EXPECT_EQ(h.world().Shared<Trace>().Count("r.immediate"), 1);
  EXPECT_EQ(h.world().coroutines().RunningCount(), 0u);
}

// What ends a component's sequences, and what does not.
struct Ender {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture and get what they need as
  // arguments.
  void (*act)(engine::World&, Recorder&);
  bool keepsRunning;
};

// Disabling the component is the one way here that leaves its sequence running. Making the object
// or its parent inactive, destroying either the component or the object, or stopping all sequences
// ends it.
const Ender kEnders[] = {
    {"disable", [](engine::World&, Recorder& r) { r.set_enabled(false); }, true},
    {"deactivate", [](engine::World&, Recorder& r) { r.gameObject()->SetActive(false); }, false},
    {"deactivateParent", [](engine::World&, Recorder& r) { r.transform()->parent()->gameObject()->SetActive(false); },
     false},
    {"destroyComponent", [](engine::World& w, Recorder& r) { w.Destroy(&r); }, false},
    {"destroyObject", [](engine::World& w, Recorder& r) { w.Destroy(r.gameObject()); }, false},
    {"stopAll", [](engine::World&, Recorder& r) { r.StopAllCoroutines(); }, false},
};

class SequenceEnd : public ::testing::TestWithParam<Ender> {};

// After the action `r` may point to a destroyed component, so the rest of the test goes through
// `parent`, which no row destroys.
TEST_P(SequenceEnd, EndsWithItsOwnerOnlyAsSaid) {
  lanterns::test::Harness h;
  engine::World& w = h.world();
  engine::GameObject* parent = w.CreateObject("parent");
  Recorder* r = AddRecorder(w, "r", Quiet, parent->transform());
  r->StartCoroutine(EveryFrame(r, "tick"));
  h.Frames(3);
  GetParam().act(w, *r);
  h.Frames(2);  // the end of frame runs any destroy
  // Drops the ticks made before and during the action, so the counts below cover just the frames
  // that follow.
  w.Shared<Trace>().Take();
  if (GetParam().keepsRunning) {
    h.Frames(3);
    EXPECT_EQ(w.Shared<Trace>().Count("r.tick"), 3);
    EXPECT_EQ(w.coroutines().RunningCount(), 1u);
  } else {
    EXPECT_EQ(w.coroutines().RunningCount(), 0u);
    // Coming back does not bring an ended sequence back.
    parent->SetActive(true);
    // The `true` lets the search reach inactive objects. In the two destroy rows there is no
    // Recorder left to find, hence the null check.
    if (auto* again = parent->GetComponentInChildren<Recorder>(true)) again->gameObject()->SetActive(true);
    h.Frames(3);
    EXPECT_EQ(w.Shared<Trace>().Count("r.tick"), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, SequenceEnd, ::testing::ValuesIn(kEnders),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Coroutines, StopCoroutineEndsOnlyThatOne) {
  lanterns::test::Harness h;
  engine::World& w = h.world();
  Recorder* r = AddRecorder(w, "r", Quiet);
  Recorder* other = AddRecorder(w, "other", Quiet);
  CoroutineRef a = r->StartCoroutine(EveryFrame(r, "a"));
  r->StartCoroutine(EveryFrame(r, "b"));
  other->StartCoroutine(EveryFrame(other, "c"));
  EXPECT_TRUE(w.coroutines().IsRunning(a));
  r->StopCoroutine(a);
  EXPECT_FALSE(w.coroutines().IsRunning(a));
  r->StopCoroutine(a);  // stopping again is harmless
  w.Shared<Trace>().Take();
  h.Frames(2);
  // Each frame resumes the sequences in the order they were started, across components. Taking out
  // the first leaves the order of the others as it was.
  EXPECT_EQ(w.Shared<Trace>().Take(), (Events{"r.b", "other.c", "r.b", "other.c"}));
  r->StopAllCoroutines();
  h.Frames(2);
  EXPECT_EQ(w.Shared<Trace>().Take(), (Events{"other.c", "other.c"}));
}

Coroutine StopsItself(Recorder* r) {
  r->Add("one");
  co_await NextFrame{};
  r->StopAllCoroutines();
  r->Add("two");  // runs: a sequence ends at its next wait
  co_await NextFrame{};
  r->Add("three");
}

TEST(Coroutines, ASequenceCanStopItself) {
  lanterns::test::Harness h;
  Recorder* r = AddRecorder(h.world(), "r", Quiet);
  h.world().Shared<Trace>().Take();
  r->StartCoroutine(StopsItself(r));
  // "two" comes in the first of these frames. The others give "three" the chance to appear if the
  // stop did not hold.
  h.Frames(3);
  EXPECT_EQ(h.world().Shared<Trace>().Take(), (Events{"r.one", "r.two"}));
  EXPECT_EQ(h.world().coroutines().RunningCount(), 0u);
}

// The start is refused: an empty handle, one logged error, and not even the first step of the body
// runs.
TEST(Coroutines, AnInactiveObjectCannotStartOne) {
  lanterns::test::Harness h;
  Recorder* r = AddRecorder(h.world(), "r", Quiet);
  r->gameObject()->SetActive(false);
  EXPECT_FALSE(r->StartCoroutine(EveryFrame(r, "x")));
  EXPECT_EQ(h.world().log().Count(engine::LogLevel::Error), 1u);
  EXPECT_EQ(h.world().Shared<Trace>().Count("r.x"), 0);
}

Coroutine Timers(Recorder* r) {
  co_await WaitForSeconds(1.f);
  r->Add("game");
}
Coroutine RealTimers(Recorder* r) {
  co_await WaitForSecondsRealtime(1.f);
  r->Add("real");
}

// Puts a game-time wait, a real-time wait and a repeating invoke side by side, freezes the game
// clock, and then lets it go on to show that the frozen ones resume where they were.
TEST(Coroutines, TimeScaleZeroFreezesGameTimeWaitsFixedStepsAndRepeatingInvokes) {
  lanterns::test::Harness h;
  engine::World& w = h.world();
  Recorder* r = AddRecorder(w, "r", [](Recorder& r) { r.InvokeRepeating("Tick", 0.5f, 0.5f); });
  r->StartCoroutine(Timers(r));
  r->StartCoroutine(RealTimers(r));
  // Moves the game clock to 0.25 before the freeze, so the one-second wait has 0.75 left and the
  // first Tick is 0.25 away.
  h.Step(0.25f);
  w.time().timeScale = 0.f;
  w.Shared<Trace>().Take();
  // 5 s in frames of 0.25 s is 20 frames. That is ample for the real-time wait of one second,
  // which ends once.
  h.Seconds(5.f, 0.25f);
  Trace& t = w.Shared<Trace>();
  EXPECT_EQ(t.Count("r.Update"), 20);  // Update still runs...
  EXPECT_FLOAT_EQ(r->lastDeltaTime, 0.f);  // ...with a frame time of 0
  EXPECT_EQ(t.Count("r.FixedUpdate"), 0);
  EXPECT_EQ(t.Count("r.game"), 0);
  EXPECT_EQ(t.Count("r.Tick"), 0);
  EXPECT_EQ(t.Count("r.real"), 1);  // real-time waits go on
  EXPECT_DOUBLE_EQ(w.time().time, 0.25);

  w.time().timeScale = 1.f;
  t.Take();
  h.Seconds(1.f, 0.25f);  // game time 1.25
  EXPECT_EQ(t.Count("r.game"), 1);
  EXPECT_EQ(t.Count("r.Tick"), 2);  // at 0.5 and 1.0
}

TEST(Coroutines, WaitUntilAndWaitForAsyncResumeInTheFirstFrameTheyHold) {
  lanterns::test::Harness h;
  engine::World& w = h.world();
  Recorder* r = AddRecorder(w, "r", Quiet);
  bool open = false;
  auto op = std::make_shared<engine::AsyncOperation>();
  // The lambda itself captures nothing and takes its data as parameters. The lambda object is gone
  // after this statement, and captures would go with it, while parameters are copied into the
  // coroutine and last until it ends.
  r->StartCoroutine([](Recorder* r, bool* open) -> Coroutine {
    co_await WaitUntil([open] { return *open; });
    r->Add("opened");
  }(r, &open));
  r->StartCoroutine([](Recorder* r, std::shared_ptr<engine::AsyncOperation> op) -> Coroutine {
    co_await engine::WaitForAsync(op);
    r->Add("loaded");
  }(r, op));
  h.Frames(3);
  EXPECT_EQ(w.Shared<Trace>().Count("r.opened"), 0);
  // Both conditions become true between frames, so a single step has to be enough for both
  // sequences.
  open = true;
  op->isDone = true;
  h.Step();
  EXPECT_EQ(w.Shared<Trace>().Count("r.opened"), 1);
  EXPECT_EQ(w.Shared<Trace>().Count("r.loaded"), 1);
}

// Throws after a wait, so the exception comes up inside the frame loop and not in the
// StartCoroutine call.
Coroutine Throws(Recorder* r) {
  co_await NextFrame{};
  r->Add("before");
  throw std::runtime_error("lamp has no wick");
}

TEST(Coroutines, AThrowingSequenceIsLoggedAndEnded) {
  lanterns::test::Harness h;
  Recorder* r = AddRecorder(h.world(), "r", Quiet);
  r->StartCoroutine(Throws(r));
  // The sequence throws in the first frame. The other two show that the loop goes on after it.
  h.Frames(3);
  EXPECT_TRUE(h.world().log().Contains(engine::LogLevel::Error, "lamp has no wick"));
  EXPECT_EQ(h.world().coroutines().RunningCount(), 0u);
}

}  // namespace

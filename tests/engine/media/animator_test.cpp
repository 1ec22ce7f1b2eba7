/*
 * Checks two animation components: Animator, with its typed parameters, triggers, states and
 * clips, and Animation, which plays a named clip for a set length. The fixture's tests work on one
 * Animator in a harness world, and read refusals back from that world's log. The clip test sets a
 * parameter, steps game time and counts the events that ran, so the parameter has to be set before
 * the step that should see it. The content test needs no world: it reads clips from JSON and looks
 * only at whether each is accepted.
 */
#include <gtest/gtest.h>

#include "engine/core/field_json.h"
#include "engine/media/animator.h"
#include "engine/media/legacy_animation.h"
#include "tests/support/harness.h"

using namespace engine;

namespace {

class AnimatorTest : public ::testing::Test {
 protected:
  // Must stay first: w is taken from h and anim is created in w, and members are initialised in
  // the order they are declared. GoogleTest builds a new fixture for each test, so no parameter or
  // log line carries over.
  lanterns::test::Harness h;
  World& w = h.world();
  Animator* anim = w.CreateObject("Body")->AddComponent<Animator>();
};

TEST_F(AnimatorTest, ParametersKeepTheirTypeAndValue) {
  anim->SetFloat("magnitude", 0.75f);
  anim->SetBool("Crawling", true);
  anim->SetInteger("Skin", 3);
  EXPECT_FLOAT_EQ(anim->GetFloat("magnitude"), 0.75f);
  EXPECT_TRUE(anim->GetBool("Crawling"));
  EXPECT_EQ(anim->GetInteger("Skin"), 3);
  EXPECT_FLOAT_EQ(anim->GetFloat("never set"), 0.f);

  // A name used as one type cannot be written as another; the value stays and a warning says why.
  anim->SetFloat("Crawling", 5.f);
  // Reading follows the type too: the bool is still true, but asking for it as a float gives 0.
  EXPECT_TRUE(anim->GetBool("Crawling"));
  EXPECT_FLOAT_EQ(anim->GetFloat("Crawling"), 0.f);
  EXPECT_TRUE(w.log().Contains(LogLevel::Warning, "\"Crawling\" is a bool"));
}

TEST_F(AnimatorTest, TriggersStaySetUntilResetOrConsumedAndAreRecorded) {
  anim->SetTrigger("dead");
  anim->SetTrigger("Throw");
  anim->SetTrigger("dead");
  EXPECT_TRUE(anim->IsTriggerSet("dead"));
  anim->ResetTrigger("dead");
  EXPECT_FALSE(anim->IsTriggerSet("dead"));
  // Consuming reports whether the trigger was set and clears it, so a second call gets false.
  EXPECT_TRUE(anim->ConsumeTrigger("Throw"));
  EXPECT_FALSE(anim->ConsumeTrigger("Throw"));
  // The record keeps each SetTrigger in order, repeats included, and neither a reset nor a consume
  // takes an entry out.
  std::vector<std::string> set(anim->triggersSet().items().begin(), anim->triggersSet().items().end());
  EXPECT_EQ(set, (std::vector<std::string>{"dead", "Throw", "dead"}));
}

TEST_F(AnimatorTest, PlayRecordsStatesAndDeclaredNamesRefuseOthers) {
  anim->Play("Panel In");
  // A speed of zero does not keep the next Play from changing the state.
  anim->speed = 0.f;
  anim->Play("Panel Out");
  EXPECT_EQ(anim->currentState(), "Panel Out");
  EXPECT_EQ(anim->statesPlayed().total(), 2u);

  Animator* strict = w.CreateObject("Window")->AddComponent<Animator>();
  // With no states declared, as on anim above, any name is taken. Once a list is filled, a name
  // must match it in full and in case, so "Inn" and "isdie" are refused and not recorded.
  strict->states = {"Modal Window In", "Modal Window Out"};
  strict->boolParameters = {"isDie"};
  strict->Play("Modal Window In");
  strict->Play("Modal Window Inn");
  strict->SetBool("isdie", true);
  EXPECT_EQ(strict->currentState(), "Modal Window In");
  EXPECT_EQ(strict->statesPlayed().total(), 1u);
  EXPECT_FALSE(strict->HasParameter("isdie"));
  EXPECT_TRUE(w.log().Contains(LogLevel::Warning, "no state \"Modal Window Inn\""));
}

TEST_F(AnimatorTest, PlayRecordKeepsTheNewestEntriesWithinItsBound) {
  for (int i = 0; i < 1000; ++i) anim->Play("s" + std::to_string(i));
  // The total goes on counting past the bound, while the items kept stop at kMax.
  EXPECT_EQ(anim->statesPlayed().total(), 1000u);
  EXPECT_EQ(anim->statesPlayed().items().size(), PlayRecord<std::string>::kMax);
  EXPECT_EQ(anim->statesPlayed().back(), "s999");
}

TEST(LegacyAnimationTest, ClipPlaysForItsLengthInGameTime) {
  lanterns::test::Harness h;
  World& w = h.world();
  auto* a = w.CreateObject("Door")->AddComponent<Animation>();
  a->clip = "DoorOpen";
  a->clips = {"DoorOpen", "Knock"};
  // Lengths pair with clips by position: DoorOpen lasts 1 s and Knock 0.5 s.
  a->lengths = {1.f, 0.5f};
  // Moves game time off zero, so the clip's end has to be counted from Play: still playing at 0.9
  // s, over by 1.1 s.
  h.Step(0.1f);
  EXPECT_FALSE(a->Play("Missing"));
  // Without a name, Play takes the one in clip. The refused "Missing" is not counted in the total
  // below.
  EXPECT_TRUE(a->Play());
  EXPECT_TRUE(a->IsPlaying("DoorOpen"));
  EXPECT_FALSE(a->IsPlaying("Knock"));
  h.Frames(9, 0.1f);
  EXPECT_TRUE(a->isPlaying());
  h.Frames(2, 0.1f);
  EXPECT_FALSE(a->isPlaying());
  EXPECT_EQ(a->clipsPlayed().total(), 1u);
}

}  // namespace

TEST_F(AnimatorTest, IdsReachTheParametersNamesMade) {
  const int speed = Animator::StringToHash("Speed");
  EXPECT_EQ(speed, Animator::StringToHash(std::string("Speed")));
  EXPECT_NE(speed, Animator::StringToHash("speed"));
  anim->SetFloat("Speed", 1.5f);
  anim->SetFloat(speed, 2.5f);
  EXPECT_FLOAT_EQ(anim->GetFloat("Speed"), 2.5f);
  EXPECT_FLOAT_EQ(anim->GetFloat(speed), 2.5f);

  // The type check holds for ids as well, and the warning still gives the parameter's name.
  anim->SetBool(speed, true);
  EXPECT_TRUE(w.log().Contains(LogLevel::Warning, "\"Speed\" is a float"));
  EXPECT_FLOAT_EQ(anim->GetFloat(speed), 2.5f);

  // Only a name makes a parameter: an id nobody named yet is refused.
  anim->SetTrigger(Animator::StringToHash("Jump"));
  EXPECT_FALSE(anim->HasParameter("Jump"));
  EXPECT_TRUE(w.log().Contains(LogLevel::Warning, "no parameter with id"));

  // Declared names answer to their ids from the start.
  GameObject* go = w.CreateObject("Rat");
  // Kept inactive while the lists are filled, so the names are declared before the Animator first
  // becomes active.
  go->SetActive(false);
  Animator* rat = go->AddComponent<Animator>();
  rat->triggerParameters = {"Attack"};
  rat->intParameters = {"State"};
  go->SetActive(true);
  rat->SetTrigger(Animator::StringToHash("Attack"));
  rat->SetInteger(Animator::StringToHash("State"), 2);
  EXPECT_TRUE(rat->IsTriggerSet("Attack"));
  EXPECT_EQ(rat->GetInteger("State"), 2);
  EXPECT_EQ(rat->triggersSet().back(), "Attack");
}

namespace {

// Clips: the first motion clip whose conditions hold plays; its events run as its time passes
// them; a one-shot plays once over it.
TEST_F(AnimatorTest, ClipEventsRunAsTheChosenClipPassesThemAndALongFrameRunsOneLoopAtMost) {
  // Loops every second while magnitude is above 0.1, and runs at a speed set by magnitude: at 0.5
  // it gets half way in one second and passes only the step at 0.25.
  AnimatorClip walk{"Walk", 1.f, true, {{"magnitude", "above", 0.1f}}, "", "magnitude",
                    {{0.25f, "Step"}, {0.75f, "Step"}}};
  AnimatorClip push{"Push", 0.5f, false, {}, "Push", "", {{0.2f, "OpenDoor"}}};
  anim->clips = {walk, push};
  auto events = [&] { return anim->eventsRun().total(); };
  struct Case {
    float magnitude, seconds, dt;
    std::size_t steps;
  };
  // The single 10 s frame covers ten loops, which would be twenty steps, but runs only one loop's
  // two. Two seconds in small frames run all four.
  for (const Case& c : {Case{1.f, 1.f, 1 / 60.f, 2}, Case{0.5f, 1.f, 1 / 60.f, 1}, Case{0.f, 1.f, 1 / 60.f, 0},
                        Case{1.f, 10.f, 10.f, 2}, Case{1.f, 2.f, 1 / 60.f, 4}}) {
    SCOPED_TRACE(testing::Message() << "magnitude " << c.magnitude << " for " << c.seconds << " s");
    anim->SetFloat("magnitude", 0.f);
    h.Step(1 / 60.f);  // stops: the next walk starts from the clip's start
    const std::size_t before = events();
    anim->SetFloat("magnitude", c.magnitude);
    // The small margin absorbs rounding in the summed frame times, which could otherwise add a
    // frame.
    for (float t = 0; t < c.seconds - 1e-4f; t += c.dt) h.Step(c.dt);
    EXPECT_EQ(events() - before, c.steps);
  }
  EXPECT_EQ(anim->currentClip(), "Walk");
  // The push runs its event once, then ends; the walk goes on under it.
  const std::size_t before = events();
  anim->SetTrigger("Push");
  // The trigger starts the one-shot at once, before any step.
  EXPECT_EQ(anim->currentOneShot(), "Push");
  // Sixty frames make one second, twice the push's length, so it has time to end while the walk
  // makes a full loop.
  for (int f = 0; f < 60; ++f) h.Step(1 / 60.f);
  EXPECT_EQ(anim->currentOneShot(), "");
  EXPECT_EQ(anim->oneShotsStarted(), 1);
  std::size_t doors = 0;
  for (const std::string& e : anim->eventsRun().items()) doors += e == "OpenDoor";
  EXPECT_EQ(doors, 1u);
  EXPECT_EQ(events() - before, 3u);  // the push and two steps
  EXPECT_TRUE(w.log().Contains(LogLevel::Warning, "\"Step\" has no receiver"));
}

TEST(AnimatorClipContent, AClipOfContentIsCheckedWhole) {
  // Finds nothing and drops error texts, so each case rests on what Read returns.
  struct NoRefs : ReferenceResolver {
    GameObject* ObjectById(long) override { return nullptr; }
    Component* ComponentById(long) override { return nullptr; }
    const Template* TemplateByName(const std::string&) override { return nullptr; }
    const Asset* AssetById(const std::string&) override { return nullptr; }
    void Error(const std::string&) override {}
  } r;
  struct Case {
    const char* json;
    bool ok;
  };
  // In order: length may be left out; an event at 2 s lies past a 1 s clip; the test word is
  // unknown; the name is missing; the length is not a number.
  for (const Case& c : {Case{R"({"name": "Walk", "events": [{"time": 0.5, "function": "Step"}]})", true},
                        Case{R"({"name": "Walk", "length": 1, "events": [{"time": 2, "function": "Step"}]})", false},
                        Case{R"({"name": "Walk", "when": [{"parameter": "x", "test": "sideways"}]})", false},
                        Case{R"({"length": 1})", false}, Case{R"({"name": "Walk", "length": "long"})", false}}) {
    AnimatorClip clip;
    EXPECT_EQ(FieldTraits<AnimatorClip>::Read(nlohmann::json::parse(c.json), clip, r), c.ok) << c.json;
  }
}

}  // namespace

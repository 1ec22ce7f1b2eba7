// The stalker's state table, its kill and pause, the pages goal and the player's presence
// trigger that feeds both.
#include <gtest/gtest.h>

#include "engine/media/animator.h"
#include "engine/media/audio_source.h"
#include "engine/media/camera.h"
#include "engine/ui/graphic.h"
#include "game/monsters/gameplay_canvas.h"
#include "game/monsters/monster.h"
#include "game/player/player.h"
#include "tests/platform/npc/npc_world.h"

namespace {

using engine::Vector3;

// Builds one stalker and one target in a small world and runs a single frame, so every test begins
// with the stalker started and holding its player. The target, the growl source and the death
// camera all have to be in place before that closing step.
struct Stalker : ::testing::Test, npctest::NpcWorld {
  void SetUp() override {
    Floor();
    BuildNav();
    cam = w().CreateObject("Main Camera");
    cam->set_tag("MainCamera");
    cam->AddComponent<engine::Camera>();
    deathCam = w().CreateObject("DeathCam");
    deathCam->AddComponent<engine::Camera>();
    deathCam->SetActive(false);
    target = w().CreateObject("Character1");
    target->set_tag("Player");
    auto* presenceObj = w().CreateObject("player1", target->transform());
    presence = presenceObj->AddComponent<game::player>();
    // Three metres is outside the catch range of 0.5 + 1 = 1.5, so the opening frame cannot end in
    // a kill.
    target->transform()->set_position({3, 0, 0});
    auto* go = w().CreateObject("Stalker");
    nav = go->AddComponent<engine::NavMeshAgent>();
    nav->stoppingDistance = 0.5f;
    anim = go->AddComponent<engine::Animator>();
    go->AddComponent<engine::AudioSource>();
    // The object carries two audio sources, so this second one is handed to the stalker by
    // pointer; the tests read its pitch.
    growl = go->AddComponent<engine::AudioSource>();
    m = go->AddComponent<game::monster>();
    m->growl = growl;
    m->deathCam = deathCam;
    h.Step();
  }
  /// Puts the target `d` metres east of the stalker.
  void TargetAt(float d) { target->transform()->set_position(m->transform()->position() + Vector3{d, 0, 0}); }
  /// One frame beginning in "chase" (as a sight test leaves it).
  void ChaseFrame() {
    // The state is written again for each frame because a frame that begins in chase leaves it
    // before it ends. A kill takes two such frames in these tests, since the path may not be in on
    // the first.
    m->state = "chase";
    h.Step();
  }

  engine::GameObject* cam = nullptr;
  engine::GameObject* deathCam = nullptr;
  engine::GameObject* target = nullptr;
  game::player* presence = nullptr;
  engine::NavMeshAgent* nav = nullptr;
  engine::Animator* anim = nullptr;
  engine::AudioSource* growl = nullptr;
  game::monster* m = nullptr;
};

TEST_F(Stalker, StartsSlowOnTheFirstPlayer) {
  EXPECT_EQ(m->player.get(), target);
  EXPECT_FLOAT_EQ(nav->speed, 0.5f);
  EXPECT_FLOAT_EQ(anim->speed, 0.5f);
  EXPECT_EQ(m->state, "walk") << "the first frame picked a wander point";
}

TEST_F(Stalker, AFrameBeginningInChaseNeverEndsInIt) {
  // Each distance takes a different case: 30 is past the twenty-unit limit, 10 is inside it but
  // out of reach, and 1.2 is within the 1.5 catch range.
  for (float d : {30.f, 10.f, 1.2f}) {
    TargetAt(d);
    // A catch pauses the stalker by clearing alive, which ends this loop early.
    for (int k = 0; k < 3 && m->alive; ++k) {
      ChaseFrame();
      EXPECT_NE(m->state, "chase") << d;
    }
  }
}

TEST_F(Stalker, ATargetBeyondTwentyStraightUnitsIsHuntedNotKilled) {
  TargetAt(21.f);
  // Five frames leave time for the path to arrive, so "hunt" here comes from the distance of 21
  // and not from a path still pending.
  for (int k = 0; k < 5; ++k) ChaseFrame();
  EXPECT_EQ(m->state, "hunt");
  EXPECT_TRUE(target->activeSelf());
  EXPECT_TRUE(presence->alive);
}

TEST_F(Stalker, KillsWithinStoppingDistancePlusOneAlongThePath) {
  TargetAt(1.8f);  // 1.8 > 0.5 + 1: hunted
  ChaseFrame();
  ChaseFrame();
  EXPECT_EQ(m->state, "hunt");
  EXPECT_TRUE(target->activeSelf());
  TargetAt(1.3f);  // within 1.5: caught once the path is in
  ChaseFrame();
  ChaseFrame();
  EXPECT_EQ(m->state, "kill");
  EXPECT_FALSE(presence->alive);
  EXPECT_FALSE(target->activeSelf());
  EXPECT_TRUE(deathCam->activeSelf());
  EXPECT_FALSE(cam->activeSelf());
  EXPECT_FLOAT_EQ(growl->pitch, 0.7f);
  // Next frame it pauses; reset at 1 s, a new target and "idle" at 2 s.
  h.Step();
  EXPECT_FALSE(m->alive);
  EXPECT_TRUE(nav->isStopped());
  // This lands just past the reset at 1 s and well short of 2 s, the stretch in which the state
  // reads "search".
  Seconds(1.05f);
  EXPECT_EQ(m->state, "search");
  // It has to be active again before the 2 s mark, because the new target is chosen among active
  // players; left hidden, player would come back null.
  target->SetActive(true);  // the victim came back to life in the meantime
  // Together with the 1.05 s above this makes 2.05 s, just past the end of the pause.
  Seconds(1.f);
  EXPECT_TRUE(m->alive);
  EXPECT_TRUE(presence->alive);
  EXPECT_EQ(m->player.get(), target);
}

TEST_F(Stalker, AnAlreadyDeadTargetIsOnlyHidden) {
  // The flag decides here, not the object: the target is still active and stands inside the 1.5
  // range, where the same two frames would otherwise kill it. It is hidden without a death camera
  // or a pause.
  presence->alive = false;
  TargetAt(1.f);
  ChaseFrame();
  ChaseFrame();
  EXPECT_FALSE(target->activeSelf());
  EXPECT_EQ(m->state, "hunt");
  EXPECT_TRUE(m->alive);
  EXPECT_FALSE(deathCam->activeSelf());
}

TEST_F(Stalker, HighAlertMakesOnePickAroundTheTargetThenRunsAtOneAndAHalf) {
  m->highAlert = true;
  m->state = "idle";
  h.Step();
  // The flag lasts for one pick: the first idle frame clears it. The second idle frame runs
  // without it, so alertness has to stay at the 25 the first one left.
  EXPECT_FALSE(m->highAlert);
  EXPECT_FLOAT_EQ(m->alertness, 25.f);
  EXPECT_FLOAT_EQ(nav->speed, 1.5f);
  EXPECT_FLOAT_EQ(anim->speed, 1.5f);
  m->state = "idle";
  h.Step();
  EXPECT_FLOAT_EQ(m->alertness, 25.f);
}

TEST_F(Stalker, WithNoTargetAfterInstItKeepsWanderingWithoutFailing) {
  TargetAt(1.f);
  ChaseFrame();
  ChaseFrame();
  ASSERT_EQ(m->state, "kill");
  Seconds(2.5f);  // Inst finds no active player: the victim is hidden
  EXPECT_TRUE(m->alive);
  EXPECT_EQ(m->player.get(), nullptr);
  // From here player is null. The sight test, a chase frame and two seconds of wandering each have
  // to cope with that.
  m->checkSight();
  ChaseFrame();
  Seconds(2.f);
  EXPECT_NE(m->state, "kill");
  EXPECT_TRUE(m->alive);
}

TEST_F(Stalker, DeathIsForGood) {
  m->death();
  EXPECT_FALSE(m->alive);
  EXPECT_GE(anim->triggersSet().total(), 1u);
  EXPECT_FLOAT_EQ(anim->speed, 1.f);
  // A copy is kept because the sight test and the following second both run on the live field, and
  // neither may change it once the stalker is dead.
  const std::string state = m->state;
  m->checkSight();
  Seconds(1.f);
  EXPECT_EQ(m->state, state);
}

struct Pages : Stalker {
  void SetUp() override {
    // The base set-up comes first because the page counter is given the stalker it creates.
    Stalker::SetUp();
    auto* ui = w().CreateObject("Pages");
    label = w().CreateObject("PagesText", ui->transform())->AddComponent<engine::Text>();
    light = w().CreateObject("DirectionalLight");
    light->SetActive(false);
    pages = ui->AddComponent<game::gameplayCanvas>();
    pages->txtPages = label;
    pages->directionalLight = light;
    pages->monsters = {m};
    // The first frame writes the label, which is how it can read "Pages 0/4" before any page is
    // found.
    h.Step();
  }
  engine::GameObject* Page(const std::string& name) {
    auto* go = w().CreateObject(name);
    go->set_tag("lostPage");
    go->AddComponent<engine::BoxCollider>()->isTrigger = true;
    return go;
  }
  engine::Text* label = nullptr;
  engine::GameObject* light = nullptr;
  game::gameplayCanvas* pages = nullptr;
};

TEST_F(Pages, CountsPastTheTotalAndTheFourthKillsEveryStalker) {
  EXPECT_EQ(label->text, "Pages 0/4");
  const char* expected[] = {"Pages 1/4", "Pages 2/4", "Pages 3/4", "Pages 4/4", "Pages 5/4"};
  for (int k = 0; k < 5; ++k) {
    pages->findPage();
    EXPECT_EQ(label->text, expected[k]);
    // k counts from zero, so k = 3 is the fourth page: the label reads 4/4, the stalker dies and
    // the light comes on. The fifth still counts, giving 5/4, and leaves both as they are.
    EXPECT_EQ(m->alive, k < 3) << k;
    EXPECT_EQ(light->activeSelf(), k >= 3) << k;
  }
}

TEST_F(Pages, ATouchedPageIsCollectedOnceEvenWhenTwoPlayersTouchIt) {
  auto* page = Page("LostPage1");
  auto* collider = page->GetComponent<engine::BoxCollider>();
  auto* other = w().CreateObject("player1")->AddComponent<game::player>();
  presence->OnTriggerStay(*collider);
  // No frame runs between the two touches, so the second player is handed the very same page. The
  // count must stay at 1 even though the object is removed from the world no later than the next
  // step.
  other->OnTriggerStay(*collider);
  EXPECT_EQ(pages->pagesFound, 1);
  h.Step();
  EXPECT_EQ(w().Find("LostPage1"), nullptr);
}

TEST_F(Pages, InsideTheEyesThePresenceAsksForASightTest) {
  auto* eyes = w().CreateObject("eyes", m->transform());
  auto* box = eyes->AddComponent<engine::BoxCollider>();
  box->isTrigger = true;
  m->eyes = m->transform();
  TargetAt(4.f);
  // The sight line from the stalker to the target meets the presence's collider "player1".
  auto* body = presence->gameObject()->AddComponent<engine::CapsuleCollider>();
  body->center = {0, 0.9f, 0};
  body->height = 1.8f;
  body->radius = 0.45f;
  body->isTrigger = true;
  m->eyes = eyes->transform();
  eyes->transform()->set_localPosition({0, 1.7f, 0});
  h.Step();
  // The trigger is called directly and the state is read with no step in between, because a
  // further frame would already have moved the stalker out of "chase".
  presence->OnTriggerStay(*box);
  EXPECT_EQ(m->state, "chase");
  EXPECT_FLOAT_EQ(nav->speed, 1.5f);
  EXPECT_FLOAT_EQ(growl->pitch, 1.2f);
}

}  // namespace

// Vents lock crawling for the local player only, drop zones let bodies fall through, and
// footsteps are heard on the owner's client while door pushes are heard everywhere; the locker
// swaps the touch controls for its hiding camera.
#include <gtest/gtest.h>

#include "engine/media/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/common/preference_keys.h"
#include "game/player/custom_character_controller.h"
#include "game/player/stepsound.h"
#include "game/player/vents.h"
#include "platform/cloud/analytics.h"
#include "tests/game/death/death_room.h"
#include "tests/game/monsters/monster_room.h"

namespace {

using engine::Vector3;
using gametest::SoloInLevel;

// Puts bodies straight into vents, drop zones and the locker by setting their positions, steps the
// room, and reads collider flags, controller flags, played clips and which objects are active. The
// zones react while the room is stepped, so a move is followed by steps before its effect is
// checked. SoloInLevel has one client. TwoInLevel adds a guest as client 1, whose character is
// then examined through its copy on client 0.
game::CustomCharacterController* Controller(gametest::GameRoom& r, int i) {
  return gametest::Own(r, i)->GetComponent<game::CustomCharacterController>();
}
// Fetch it while the button is still active and keep the pointer; its state can then be read after
// it is hidden.
engine::GameObject* CrawlButton(gametest::GameRoom& r) { return r.w(0).Find("Canvas/CrawlButton"); }

TEST_F(SoloInLevel, AVentHidesTheCrawlButtonOnlyWhileCrawlingInsideAndLogsTheEventOnce) {
  auto* c = Controller(r, 0);
  auto& analytics = platform::cloud::Analytics::Of(w());
  engine::GameObject* button = CrawlButton(r);
  ASSERT_TRUE(button);
  // The second visit hides and restores the button again but must not log again: the count is
  // checked to be 1 after both.
  for (int visit = 0; visit < 2; ++visit) {
    gametest::Own(r, 0)->transform()->set_position({20, 0.05f, 11.5f});
    r.Seconds(0.1f);
    EXPECT_TRUE(button->activeSelf()) << "standing inside hides nothing";
    // Crawling starts when the body is already in the vent, so the lock cannot depend on the
    // moment of entering alone.
    c->SetCrawling(true, 1);
    r.h.Step();
    EXPECT_FALSE(button->activeSelf());
    EXPECT_TRUE(c->GetVentCheck());
    gametest::Own(r, 0)->transform()->set_position({25, 0.05f, 0});
    r.Seconds(0.1f);
    EXPECT_TRUE(button->activeSelf()) << "leaving restores the button however one leaves";
    EXPECT_FALSE(c->GetVentCheck());
    // Standing up again outside lets the next visit begin as the first did.
    c->SetCrawling(false, 0);
  }
  EXPECT_EQ(analytics.Count("try_open_door"), 1u);
}

TEST_F(SoloInLevel, ABodyInADropZoneFallsThroughTheFloorAndOnlyTheBodySetsFalling) {
  engine::GameObject* me = gametest::Own(r, 0);
  auto* c = Controller(r, 0);
  auto* capsule = me->GetComponent<engine::CapsuleCollider>();
  // A head collider on its own, in the zone too.
  engine::GameObject* head = w().CreateObject("Head");
  head->set_tag("PlayerHead");
  head->transform()->set_position({56, 3.6f, 10});
  auto* headBody = head->AddComponent<engine::Rigidbody>();
  // Kinematic, so the head does not fall and is still in the zone for the last check.
  headBody->isKinematic = true;
  auto* headCapsule = head->AddComponent<engine::CapsuleCollider>();
  me->transform()->set_position({56, 3.55f, 10});
  r.h.Step();
  r.h.Step();
  EXPECT_TRUE(headCapsule->isTrigger);
  EXPECT_TRUE(capsule->isTrigger);
  EXPECT_TRUE(c->_isFalling);
  // The body starts at 3.55, above the upper floor, so getting below 1 means it went through.
  ASSERT_TRUE(r.Until([&] { return me->transform()->position().y < 1.f; }, 3.f)) << "falls through the upper floor";
  // The flag clears while the head is still in the zone, so it follows the body alone. The capsule
  // must be solid again by then, or the body would fall through the ground floor too.
  ASSERT_TRUE(r.Until([&] { return !c->_isFalling; }, 2.f));
  EXPECT_FALSE(capsule->isTrigger);
  r.Seconds(1.f);
  EXPECT_NEAR(me->transform()->position().y, 0.f, 0.2f) << "lands on the ground floor";
  EXPECT_TRUE(headCapsule->isTrigger) << "the head is still in the zone";
}

TEST_F(SoloInLevel, ACrawlStepWhileStandingIsSilentAndStepsUseTheirClips) {
  auto* steps = gametest::Own(r, 0)->GetComponent<game::stepsound>();
  ASSERT_TRUE(steps && steps->audioSource);
  const auto& played = steps->audioSource->played();
  steps->CrawlStep();
  EXPECT_EQ(played.total(), 0u);
  steps->Step();
  ASSERT_EQ(played.total(), 1u);
  EXPECT_FLOAT_EQ(played.back().volume, 0.5f);
  steps->RunStep();
  EXPECT_FLOAT_EQ(played.back().volume, 0.25f);
  Controller(r, 0)->SetCrawling(true, 1);
  steps->CrawlStep();
  // The total is cumulative: Step, RunStep and this CrawlStep make 3, and the silent call at the
  // start added nothing.
  EXPECT_EQ(played.total(), 3u);
  EXPECT_FLOAT_EQ(played.back().volume, 0.6f);
}

struct TwoInLevel : gametest::MonstersInLevel {};

TEST_F(TwoInLevel, RemoteBodiesAreIgnoredByVentsAndTheirStepsAreSilentButDoorsAreHeard) {
  engine::GameObject* guest = gametest::Own(r, 1);
  // Set on the guest's own client; the host learns of it and of the move only over the network,
  // hence the half second below.
  guest->GetComponent<game::CustomCharacterController>()->SetCrawling(true, 1);
  guest->transform()->set_position({20, 0.05f, 11.5f});
  r.Seconds(0.5f);
  engine::GameObject* hostsCopy = gametest::CopyOf(r, 0, guest);
  // Makes sure the copy really is in the vent; otherwise the checks on the vents would pass
  // without testing anything.
  ASSERT_LT(Vector3::Distance(hostsCopy->transform()->position(), {20, 0.05f, 11.5f}), 0.5f);
  for (auto* vent : r.w(0).FindObjectsOfType<game::InVentChecker>()) {
    EXPECT_FALSE(vent->_flag);
    EXPECT_FALSE(vent->_player);
  }
  EXPECT_TRUE(gametest::Named(r.w(0), "CrawlButton")->activeSelf());
  EXPECT_FALSE(gametest::Named(r.w(1), "CrawlButton")->activeSelf());
  auto* steps = hostsCopy->GetComponent<game::stepsound>();
  steps->Step();
  steps->RunStep();
  steps->CrawlStep();
  EXPECT_EQ(steps->audioSource->played().total(), 0u);
  // Called on the same remote copy whose three kinds of step have just stayed silent, so only the
  // kind of sound differs.
  steps->OpenDoor();
  ASSERT_EQ(steps->audioSource->played().total(), 1u);
  EXPECT_EQ(steps->audioSource->played().back().clip, "Door");
}

TEST_F(SoloInLevel, TheLockerHidesTheTouchControlsBehindItsCameraUntilTheNextTap) {
  engine::GameObject* controls = w().Find("Canvas");
  engine::GameObject* cam = gametest::Named(w(), "HidingCamera");
  ASSERT_TRUE(controls && cam);
  gametest::Own(r, 0)->transform()->set_position({2, 0.05f, -10.5f});
  r.Seconds(0.1f);
  EXPECT_TRUE(gametest::Named(w(), "LockerHint")->activeSelf());
  // The touch goes to a fixed screen point, not to a control looked up by name, so the same tap
  // can be used when the controls are hidden.
  const auto tap = [&] {
    w().input().TouchDown(4, {60, 600});
    r.h.Step();
    w().input().TouchUp(4);
    r.h.Frames(2);
  };
  tap();
  EXPECT_FALSE(controls->activeSelf());
  EXPECT_TRUE(gametest::Named(w(), "HidingCamera")->activeSelf());
  EXPECT_TRUE(gametest::Named(w(), "LockerLeave")->activeSelf());
  tap();
  EXPECT_TRUE(controls->activeSelf());
  EXPECT_FALSE(gametest::Named(w(), "LockerLeave")->activeSelf());
}

}  // namespace

// The character controller in the school level, driven by the level's own touch controls.
#include "game/player/custom_character_controller.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "engine/media/animator.h"
#include "engine/media/audio_source.h"
#include "engine/media/camera.h"
#include "engine/media/ik_rig.h"
#include "engine/media/virtual_camera.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "game/common/equipment_access.h"
#include "game/common/local_player.h"
#include "tests/game/game_room.h"

namespace {

using engine::Vector3;
using gametest::GameRoom;
using gametest::StickDriver;

struct InLevel : ::testing::Test {
  void SetUp() override {
    r.Solo();
    ASSERT_TRUE(r.InLevelWith(0, 1));
    r.Seconds(0.5f);  // settle on the floor
    me = game::FindLocalPlayer(w());
    ASSERT_NE(me, nullptr);
    c = me->GetComponent<game::CustomCharacterController>();
    ASSERT_NE(c, nullptr);
    body = me->GetComponent<engine::Rigidbody>();
    anim = me->GetComponent<engine::Animator>();
  }
  engine::World& w() { return r.w(); }
  /// Taps the named UI element: down this frame, up the next.
  void Tap(const std::string& element, int finger = 3) {
    w().input().TouchDown(finger, gametest::Centre(w(), element));
    r.h.Step(gametest::kFrame);
    w().input().TouchUp(finger);
    r.h.Step(gametest::kFrame);
  }
  Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }
  GameRoom r;
  engine::GameObject* me = nullptr;
  game::CustomCharacterController* c = nullptr;
  engine::Rigidbody* body = nullptr;
  engine::Animator* anim = nullptr;
};

TEST_F(InLevel, TheJoystickWalksTheBodyAlongTheViewAndReleasingItLetsTheInputDecay) {
  StickDriver stick{w()};
  Vector3 start = me->transform()->position();
  stick.Press();
  stick.Hold(0, 1);
  r.Seconds(2.f);
  // The spawn points look down the corridor (+x); walking speed is 5 m/s.
  Vector3 walked = me->transform()->position() - start;
  EXPECT_GT(walked.x, 7.f);
  EXPECT_NEAR(walked.z, 0.f, 0.2f);
  EXPECT_NEAR(Flat(body->velocity).magnitude(), 5.f, 0.1f);
  EXPECT_NEAR(anim->GetFloat("y"), 1.5f, 0.01f);
  EXPECT_NEAR(anim->GetFloat("magnitude"), 1.f, 0.01f);
  stick.Release();
  r.h.Step(gametest::kFrame);
  r.h.Step(gametest::kFrame);
  // One frame later the input has come down by lerpMultiplier x frame time, not to zero.
  EXPECT_GT(c->vertical, 0.7f);
  EXPECT_LT(c->vertical, 0.95f);
  EXPECT_GT(Flat(body->velocity).magnitude(), 3.f);
  r.Seconds(1.5f);
  EXPECT_LT(Flat(body->velocity).magnitude(), 0.05f);
}

TEST_F(InLevel, RunningToWalkingEasesEightToFiveWhileCrawlSpeedAppliesAtOnce) {
  StickDriver stick{w()};
  stick.Press();
  stick.Hold(0, 1);
  // The run button is held on the screen (a second finger).
  gametest::Finger runFinger(w(), "RunButton", 4);
  runFinger.Down();
  r.Seconds(3.f);
  ASSERT_TRUE(c->_isRunning);
  EXPECT_NEAR(c->currentSpeed, 8.f, 0.01f);
  // The running animation scale has eased up to 1.5 times the input.
  EXPECT_NEAR(anim->GetFloat("y"), 1.5f, 0.005f);
  EXPECT_TRUE(anim->GetBool("Running"));
  runFinger.Up();
  r.h.Step(0.1f);  // k = 3 x 0.1: the speed covers 30 per cent of the gap to 5
  EXPECT_FALSE(c->_isRunning);
  EXPECT_NEAR(c->currentSpeed, 7.1f, 0.01f);
  r.h.Step(0.1f);
  EXPECT_NEAR(c->currentSpeed, 6.47f, 0.01f);
  r.Seconds(1.f);
  EXPECT_NEAR(c->currentSpeed, 5.f, 0.1f);
  // The crawl button is a toggle bound to Crawling.SetCrawling.
  Tap("CrawlButton");
  EXPECT_TRUE(c->GetCrawling());
  EXPECT_FLOAT_EQ(c->currentSpeed, c->_crawlingSpeed);
  EXPECT_TRUE(anim->GetBool("Crawling"));
  auto* capsule = me->GetComponent<engine::CapsuleCollider>();
  EXPECT_FLOAT_EQ(capsule->height, 0.9f);
  EXPECT_FLOAT_EQ(c->Rig3->weight, 1.f);
  EXPECT_FLOAT_EQ(c->Rig1->weight, 0.f);
  Tap("CrawlButton");
  EXPECT_FALSE(c->GetCrawling());
  EXPECT_FLOAT_EQ(capsule->height, 1.8f);
  EXPECT_FLOAT_EQ(c->Rig2->weight, 1.f);
}

TEST(MoveVector, FullDiagonalInputMovesAtTheSpeedNotFaster) {
  struct Case {
    float h, v, speed, length;
  };
  const Case cases[] = {{1, 1, 5, 5}, {-1, 1, 8, 8}, {1, 0, 5, 5}, {0.5f, 0, 5, 2.5f}, {0.6f, 0.6f, 5, 4.2426f}};
  for (const Case& k : cases) {
    Vector3 m = game::MoveVector({0, 0, 1}, {1, 0, 0}, k.h, k.v, k.speed);
    EXPECT_NEAR(m.magnitude(), k.length, 1e-3f) << k.h << "," << k.v;
    EXPECT_NEAR(m.y, 0.f, 1e-6f);
  }
}

TEST(MoveVector, AxesPointingStraightUpOrDownFlattenToZero) {
  EXPECT_EQ(game::FlattenAxis({0, -1, 0}), Vector3::zero());
  EXPECT_EQ(game::FlattenAxis({0, 1, 0}), Vector3::zero());
  Vector3 tilted = game::FlattenAxis({0.3f, -0.9f, 0.4f});
  EXPECT_NEAR(tilted.magnitude(), 1.f, 1e-5f);
  EXPECT_EQ(tilted.y, 0.f);
}

TEST_F(InLevel, LookingStraightDownLeavesOnlySidewaysMotion) {
  // The test holds the view camera itself.
  w().FindObjectOfType<engine::VirtualCamera>()->set_enabled(false);
  engine::Transform* cam = c->mainCamera.get();
  auto lookDown = [&] { cam->set_rotation(engine::Quaternion::Euler(90, 0, 0)); };
  StickDriver stick{w()};
  stick.Press();
  stick.Hold(0, 1);
  for (int i = 0; i < 60; ++i) {
    lookDown();
    r.h.Step(gametest::kFrame);
  }
  EXPECT_LT(Flat(body->velocity).magnitude(), 1e-3f);
  stick.Hold(1, 0);
  for (int i = 0; i < 60; ++i) {
    lookDown();
    r.h.Step(gametest::kFrame);
  }
  // Sideways is down the corridor (+x) at yaw 0.
  EXPECT_GT(body->velocity.x, 4.f);
  EXPECT_NEAR(body->velocity.z, 0.f, 0.05f);
}

TEST_F(InLevel, ACrawlDeflectionBelowATenthKeepsTheAnimationStillButMoves) {
  c->SetCrawling(true, 0);
  StickDriver stick{w()};
  stick.Press();
  stick.Hold(0, 0.05f);
  r.Seconds(1.f);
  EXPECT_NEAR(c->vertical, 0.05f, 0.002f);
  EXPECT_EQ(anim->GetFloat("x"), 0.f);
  EXPECT_NEAR(Flat(body->velocity).magnitude(), c->_crawlingSpeed * 0.05f, 0.01f);
  stick.Hold(0, 0.3f);
  r.Seconds(1.f);
  EXPECT_NEAR(anim->GetFloat("x"), 0.3f, 0.01f);
  EXPECT_EQ(anim->GetFloat("y"), 0.f);
}

TEST_F(InLevel, TheCrawlAnimationStartsAtADeflectionOfATenthInSum) {
  struct Case {
    float h, v;
    bool animated;
  };
  const Case cases[] = {{0, 0.09f, false}, {0, 0.11f, true}, {0.06f, 0.06f, true}, {-0.04f, 0.05f, false},
                        {0.8f, 0.7f, true}};
  c->SetCrawling(true, 0);
  StickDriver stick{w()};
  stick.Press();
  for (const Case& k : cases) {
    stick.Hold(k.h, k.v);
    r.Seconds(2.f);
    const float sum = std::min(1.f, std::fabs(k.h) + std::fabs(k.v));
    EXPECT_NEAR(anim->GetFloat("x"), k.animated ? sum : 0.f, 0.005f) << k.h << "," << k.v;
  }
}

TEST_F(InLevel, TheAimPointHangsSevenTenthsOfAMetrePastTheNearPlaneAtTheScreenCentre) {
  r.Seconds(0.2f);
  engine::Transform* cam = c->mainCamera.get();
  const float near = cam->gameObject()->GetComponent<engine::Camera>()->nearClipPlane;
  const Vector3 offset = c->AimTarget->position() - cam->position();
  EXPECT_NEAR(Vector3::Dot(offset, cam->forward()), near + 0.7f, 0.005f);
  EXPECT_NEAR(Vector3::Cross(offset, cam->forward()).magnitude(), 0.f, 0.005f);
}

TEST_F(InLevel, StandingOrCrawlingTheFeetRestOnTheFloor) {
  auto floorUnder = [&] {
    // From inside the own capsule (which the ray skips) straight down.
    auto hit = engine::Physics::Raycast(w(), me->transform()->position() + Vector3::up() * 0.3f, Vector3::down(), 5.f);
    EXPECT_TRUE(hit.has_value());
    return hit ? hit->point.y : 0.f;
  };
  for (bool crawling : {false, true, false}) {
    c->SetCrawling(crawling, 0);
    r.Seconds(1.f);
    EXPECT_NEAR(me->transform()->position().y, floorUnder(), 0.02f) << (crawling ? "crawling" : "standing");
  }
}

TEST_F(InLevel, WhileFallingTheJoystickChangesTheAnimationButNotTheVelocity) {
  c->SetFalling(true);
  StickDriver stick{w()};
  stick.Press();
  stick.Hold(0, 1);
  r.Seconds(1.f);
  EXPECT_NEAR(anim->GetFloat("y"), 1.5f, 0.05f);
  EXPECT_LT(Flat(body->velocity).magnitude(), 0.01f);
  c->SetFalling(false);
  r.Seconds(0.3f);
  EXPECT_NEAR(Flat(body->velocity).magnitude(), 5.f, 0.1f);
}

TEST_F(InLevel, JumpIsAnUpwardImpulseOfJumpForceAndTheJumpButtonFindsTheLocalPlayer) {
  const float y0 = me->transform()->position().y;
  Tap("JumpButton");
  // The click lands on the release frame; the body rises from the next physics step.
  EXPECT_GT(body->velocity.y, 2.5f);
  r.Seconds(0.3f);
  EXPECT_GT(me->transform()->position().y, y0 + 0.3f);
  r.Seconds(1.5f);
  EXPECT_NEAR(me->transform()->position().y, y0, 0.05f);
}

TEST_F(InLevel, AJumpStartsOnlyFromTheGround) {
  const float y0 = me->transform()->position().y;
  // One jump's height; pressing again on the way up or down adds nothing.
  float peak = y0;
  for (int press = 0; press < 20; ++press) {
    c->Jump();
    for (int i = 0; i < 12; ++i) {  // 0.2 s between presses
      r.h.Step(gametest::kFrame);
      peak = std::max(peak, me->transform()->position().y);
    }
  }
  EXPECT_GT(peak, y0 + 0.3f);
  EXPECT_LT(peak, y0 + 1.f);
  // Two presses in the same frame are one jump.
  r.Seconds(1.5f);
  c->Jump();
  c->Jump();
  r.h.Step(gametest::kFrame);
  EXPECT_LT(body->velocity.y, c->jumpForce / body->mass + 0.1f);
  // Back on the floor, a press jumps again.
  r.Seconds(1.5f);
  ASSERT_NEAR(me->transform()->position().y, y0, 0.05f);
  c->Jump();
  r.h.Step(gametest::kFrame);
  EXPECT_GT(body->velocity.y, 2.5f);
}

// A held gun and the inventory panel as the controller sees them.
struct FakeGun : game::HeldItemAccess {
  bool gun = true;
  int shots = 0;
  engine::Transform* lastTarget = nullptr;
  game::CustomCharacterController* holder = nullptr;
  engine::Rig* hand = nullptr;
  bool IsGun() const override { return gun; }
  void SetHolder(game::CustomCharacterController* p, engine::Rig* h) override {
    holder = p;
    hand = h;
  }
  void UseItem(engine::Transform* target) override {
    ++shots;
    lastTarget = target;
  }
};
class FakeInventory : public engine::Component, public game::InventoryAccess {
 public:
  FakeGun held;
  bool empty = false;
  game::HeldItemAccess* GetEquipedItem() override { return empty ? nullptr : &held; }
  void UnequipSlot() override { empty = true; }
};

TEST_F(InLevel, AHeldGunFiresOncePerSecondWhileATargetIsInTheRayAndPausesWithoutReset) {
  auto* inv = w().CreateObject("Inventory")->AddComponent<FakeInventory>();
  c->SetInventory(inv);
  engine::Transform* cam = c->mainCamera.get();
  engine::GameObject* target = w().CreateObject("Target");
  target->set_layer(w().NameToLayer("Enemy"));
  target->AddComponent<engine::BoxCollider>()->size = {0.5f, 3, 3};
  target->transform()->set_position(cam->position() + cam->forward() * 3.f);
  r.Seconds(0.5f);
  EXPECT_EQ(inv->held.shots, 0);
  EXPECT_EQ(inv->held.holder, c);
  EXPECT_EQ(inv->held.hand, c->Rig2.get());
  r.Seconds(0.7f);  // 1.2 s on target
  EXPECT_EQ(inv->held.shots, 1);
  EXPECT_EQ(inv->held.lastTarget, target->transform());
  r.Seconds(0.5f);  // 1.7 s: half of the next second
  EXPECT_EQ(inv->held.shots, 1);
  const float paused = c->_delay;
  EXPECT_GT(paused, 0.4f);
  target->SetActive(false);
  r.Seconds(2.f);
  EXPECT_EQ(inv->held.shots, 1);
  EXPECT_FLOAT_EQ(c->_delay, paused);
  target->SetActive(true);
  r.Seconds(0.3f);
  EXPECT_EQ(inv->held.shots, 1);
  r.Seconds(0.4f);  // the second that began before the pause is now complete
  EXPECT_EQ(inv->held.shots, 2);
  // A target outside the item layers, or farther than 5 m, is not aimed at.
  target->set_layer(0);
  r.Seconds(1.5f);
  EXPECT_EQ(inv->held.shots, 2);
  target->set_layer(w().NameToLayer("Enemy"));
  target->transform()->set_position(cam->position() + cam->forward() * 6.f);
  r.Seconds(1.5f);
  EXPECT_EQ(inv->held.shots, 2);
  // A held item that is not a gun is never used.
  target->transform()->set_position(cam->position() + cam->forward() * 3.f);
  inv->held.gun = false;
  r.Seconds(1.5f);
  EXPECT_EQ(inv->held.shots, 2);
}

TEST_F(InLevel, TheOwnBodyPartsGoOnTheOwnLayer) {
  int own = w().NameToLayer("PlayerChar");
  ASSERT_GE(own, 0);
  for (auto* part : {&c->player1, &c->player5, &c->player8, &c->playerText}) EXPECT_EQ((*part)->layer(), own);
  EXPECT_NE(me->GetComponentInChildren<engine::Camera>(), nullptr);
  EXPECT_NE(me->GetComponentInChildren<engine::AudioListener>(), nullptr);
}

TEST(RemoteCopy, ACopyThisClientDoesNotOwnKeepsNoBodyCameraOrListener) {
  GameRoom r;
  r.w().LoadScene(2);
  r.h.Step(gametest::kFrame);
  const engine::Template* tpl = gametest::Content()->FindTemplate("Character2");
  ASSERT_NE(tpl, nullptr);
  engine::GameObject* copy = r.w().Instantiate(*tpl, Vector3{3, 0.1f, 0}, engine::Quaternion::identity());
  r.h.Step(gametest::kFrame);
  r.h.Step(gametest::kFrame);
  EXPECT_EQ(copy->GetComponent<engine::Rigidbody>(), nullptr);
  EXPECT_EQ(copy->GetComponentInChildren<engine::Camera>(), nullptr);
  EXPECT_EQ(copy->GetComponentInChildren<engine::AudioListener>(), nullptr);
  auto* c = copy->GetComponent<game::CustomCharacterController>();
  int remote = r.w().NameToLayer("PlayerChar2");
  for (auto* part : {&c->player1, &c->player8, &c->playerText}) EXPECT_EQ((*part)->layer(), remote);
  // Copies do not shove the local body about, yet rays still find them.
  EXPECT_TRUE(copy->GetComponent<engine::CapsuleCollider>()->isTrigger);
  // The camera follows the local character's target, so copies drop the tag.
  EXPECT_EQ(r.w().FindWithTag("CameraTarget"), nullptr);
  // Nothing of the copy moves by itself: no joystick reading, no physics.
  r.Seconds(1.f);
  EXPECT_NEAR(copy->transform()->position().x, 3.f, 1e-4f);
}

}  // namespace

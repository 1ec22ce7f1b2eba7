// Trigger enter / stay / exit: who gets them, in what order, and when they end silently.
#include <gtest/gtest.h>

#include "tests/physics/physics_fixture.h"
#include "tests/support/harness.h"

using namespace engine;
using lanterns::test::AddBox;
using lanterns::test::Harness;
using lanterns::test::TriggerLog;

namespace {
constexpr float kDt = 0.02f;

// A gravity-free ball moving along +x at 2 m/s from x = -5 through a 2 m zone at x = 0.
struct Crossing {
  Harness h;
  BoxCollider* zone;
  Rigidbody* ball;
  TriggerLog* zoneLog;
  TriggerLog* ballLog;
  // Both sides carry a log, so a test can compare what each is told. With a radius of 0.25 the
  // ball first touches the zone at x = -1.25, after 3.75 m or about 1.9 s, and is clear of it at x
  // = 1.25, after about 3.1 s.
  Crossing() {
    World& w = h.world();
    zone = AddBox(w, "Zone", {0, 0, 0}, {2, 2, 2}, true);
    zoneLog = zone->gameObject()->AddComponent<TriggerLog>();
    auto* go = w.CreateObject("Ball");
    go->transform()->set_position({-5, 0, 0});
    go->AddComponent<SphereCollider>()->radius = 0.25f;
    ball = go->AddComponent<Rigidbody>();
    ball->useGravity = false;
    ball->velocity = {2, 0, 0};
    ballLog = go->AddComponent<TriggerLog>();
  }
};
}  // namespace

TEST(Triggers, BodyCrossingAVolumeGetsEnterStayExitInOrder) {
  Crossing s;
  // After 1 s the ball is at x = -3, still short of the zone; 4 s later it is at x = 5, well past
  // it.
  s.h.Seconds(1.f, kDt);
  EXPECT_TRUE(s.zoneLog->events.empty()) << "not there yet";
  s.h.Seconds(4.f, kDt);
  // The stays of more than a second show as one entry, because TriggerLog drops a stay that
  // repeats the last line.
  std::vector<std::string> zoneWant{"Enter:Ball", "Stay:Ball", "Exit:Ball"};
  std::vector<std::string> ballWant{"Enter:Zone", "Stay:Zone", "Exit:Zone"};
  EXPECT_EQ(s.zoneLog->events, zoneWant);
  EXPECT_EQ(s.ballLog->events, ballWant);
}

// The zone overlaps a solid box and another trigger from the start, but none of the three has a
// Rigidbody. A pair needs a body on at least one side before it reports.
TEST(Triggers, TwoStaticCollidersNeverReport) {
  Harness h;
  World& w = h.world();
  auto* zone = AddBox(w, "Zone", {0, 0, 0}, {2, 2, 2}, true);
  auto* log = zone->gameObject()->AddComponent<TriggerLog>();
  AddBox(w, "Wall", {0.5f, 0, 0}, {1, 1, 1});
  AddBox(w, "OtherZone", {-0.5f, 0, 0}, {1, 1, 1}, true);
  h.Seconds(0.5f, kDt);
  EXPECT_TRUE(log->events.empty());
}

TEST(Triggers, DisablingDeactivatingOrDestroyingEndsContactsWithoutExit) {
  enum class How { DisableCollider, DeactivateObject, DestroyObject };
  for (How how : {How::DisableCollider, How::DeactivateObject, How::DestroyObject}) {
    SCOPED_TRACE(static_cast<int>(how));
    Crossing s;
    // The ball is put at rest in the middle of the zone, so it cannot leave by moving: whatever
    // ends the contact below is the change made in the switch.
    s.ball->transform()->set_position({0, 0, 0});
    s.ball->velocity = {};
    s.h.Seconds(0.2f, kDt);
    ASSERT_EQ(s.zoneLog->events, (std::vector<std::string>{"Enter:Ball", "Stay:Ball"}));
    auto* ballCollider = s.ball->GetComponent<SphereCollider>();
    switch (how) {
      case How::DisableCollider: ballCollider->set_enabled(false); break;
      case How::DeactivateObject: s.ball->gameObject()->SetActive(false); break;
      // After this the ball must not be used again; the code further down touches the collider
      // only in the disabling case, where it still exists.
      case How::DestroyObject: s.h.world().Destroy(s.ball->gameObject()); break;
    }
    s.h.Seconds(0.5f, kDt);
    // No exit line may have been added: a contact that ends because one side is switched off or
    // removed ends silently.
    EXPECT_EQ(s.zoneLog->events, (std::vector<std::string>{"Enter:Ball", "Stay:Ball"}));
    if (how == How::DisableCollider) {
      ballCollider->set_enabled(true);
      s.h.Seconds(0.1f, kDt);
      EXPECT_EQ(s.zoneLog->events.back(), "Stay:Ball");
      // Entries 0 and 1 come from the first contact, so index 2 is the first message after
      // re-enabling. It must be a new enter, which shows that disabling forgot the old contact.
      EXPECT_EQ(s.zoneLog->events.at(2), "Enter:Ball") << "re-enabled, it enters again";
    }
  }
}

TEST(Triggers, ChildColliderReportsToItsObjectAndItsBodysObject) {
  Harness h;
  World& w = h.world();
  auto* zone = AddBox(w, "Zone", {0, 0, 0}, {2, 2, 2}, true);
  auto* body = w.CreateObject("Monster");
  body->transform()->set_position({0, 5, 0});
  // The only Rigidbody is on the parent; the sphere on the child belongs to it. Being kinematic,
  // the body stays at y = 5 without falling, clear of the zone's top at y = 1, until the script
  // moves it.
  auto* rb = body->AddComponent<Rigidbody>();
  rb->isKinematic = true;
  auto* bodyLog = body->AddComponent<TriggerLog>();
  auto* eyes = w.CreateObject("Eyes", body->transform());
  eyes->transform()->set_localPosition({0, 0, 0});
  eyes->AddComponent<SphereCollider>()->radius = 0.3f;
  auto* eyesLog = eyes->AddComponent<TriggerLog>();
  h.Seconds(0.1f, kDt);
  body->transform()->set_position({0, 0, 0});  // a kinematic body moved by script
  h.Seconds(0.1f, kDt);
  // One contact is told to two objects, the one holding the collider and the one holding its body,
  // and each gets the enter once.
  EXPECT_EQ(eyesLog->events, (std::vector<std::string>{"Enter:Zone", "Stay:Zone"}));
  EXPECT_EQ(bodyLog->events, (std::vector<std::string>{"Enter:Zone", "Stay:Zone"}));
  EXPECT_EQ(eyes->GetComponent<Collider>()->attachedRigidbody(), rb);
  (void)zone;
}

TEST(Triggers, ABodysOwnCollidersDoNotTriggerEachOther) {
  Harness h;
  World& w = h.world();
  AddBox(w, "Floor", {0, -0.1f, 0}, {10, 0.2f, 10});
  Rigidbody* rb = lanterns::test::AddCharacter(w, {0, 0.02f, 0});
  auto* eyes = w.CreateObject("Eyes", rb->transform());
  // The sight sphere's centre is about 1.5 m up and 0.5 m ahead. It overlaps the character's
  // capsule, but its lowest point is near 0.5 m, so the floor cannot add a message.
  eyes->transform()->set_localPosition({0, 1.5f, 0.5f});
  auto* sight = eyes->AddComponent<SphereCollider>();
  sight->radius = 1.f;
  sight->isTrigger = true;
  auto* log = eyes->AddComponent<TriggerLog>();
  h.Seconds(0.5f, kDt);
  EXPECT_TRUE(log->events.empty()) << "the capsule it sits in is its own body's";
  // The box has no body and starts at z = 0.95, within the sphere's reach of 1.5 and clear of the
  // capsule's 0.4 m radius. It reports because the sphere's side of the pair has a body.
  AddBox(w, "Victim", {0, 1.5f, 1.2f}, {0.5f, 0.5f, 0.5f});
  h.Seconds(0.1f, kDt);
  EXPECT_EQ(log->events, (std::vector<std::string>{"Enter:Victim", "Stay:Victim"})) << "static colliders do report";
}

TEST(Triggers, RemovingTheBodyLeavesStaticCollidersThatNoLongerReport) {
  Crossing s;
  s.ball->transform()->set_position({0, 0, 0});
  s.ball->velocity = {};
  s.h.Seconds(0.2f, kDt);
  ASSERT_FALSE(s.zoneLog->events.empty());
  // This destroys the Rigidbody component alone. The ball's object and its sphere stay in the
  // zone, but now as a static collider.
  s.h.world().Destroy(s.ball);
  s.h.Seconds(0.2f, kDt);
  // Cleared only after 0.2 s, so messages from the change itself are not judged; the check is that
  // nothing more arrives once the ball is static.
  s.zoneLog->events.clear();
  s.h.Seconds(0.2f, kDt);
  EXPECT_TRUE(s.zoneLog->events.empty()) << "a static ball in a static zone is no pair";
}

namespace {
// Takes enters only: its stays and exits are the empty defaults.
class EnterCounter : public Component {
 public:
  int enters = 0;
  void OnTriggerEnter(Collider&) override { ++enters; }
};
}  // namespace

TEST(Triggers, AComponentThatTakesOnlyEntersGetsEveryEnter) {
  Crossing s;
  auto* counter = s.ball->gameObject()->AddComponent<EnterCounter>();
  s.h.Seconds(5.f, kDt);  // through the zone and out
  EXPECT_EQ(counter->enters, 1);
  // The ball keeps its speed of 2 m/s, so the move alone starts a second pass. The jump from x = 5
  // back to -5 goes over the zone without counting as a crossing, otherwise the total would be 3.
  s.ball->transform()->set_position({-5, 0, 0});
  s.h.Seconds(5.f, kDt);  // and through again
  EXPECT_EQ(counter->enters, 2);
  // The log sits on the same object as the counter and still gets its stays and exits, so a
  // component that ignores those messages does not cut them off for its neighbours.
  EXPECT_EQ(s.ballLog->events, (std::vector<std::string>{"Enter:Zone", "Stay:Zone", "Exit:Zone", "Enter:Zone",
                                                         "Stay:Zone", "Exit:Zone"}));
}

// A volume whose components all keep the empty stay is sent no more stays, until a component
// that takes them joins, here or on the other side.
TEST(Triggers, AComponentThatTakesStaysJoiningLaterGetsThem) {
  for (bool onTheZone : {true, false}) {
    Harness h;
    World& w = h.world();
    BoxCollider* zone = AddBox(w, "Zone", {0, 0, 0}, {4, 4, 4}, true);
    zone->gameObject()->AddComponent<EnterCounter>();
    auto* go = w.CreateObject("Ball");
    go->AddComponent<SphereCollider>()->radius = 0.25f;
    go->AddComponent<Rigidbody>()->useGravity = false;
    auto* ballCounter = go->AddComponent<EnterCounter>();
    h.Seconds(0.5f, kDt);
    EXPECT_EQ(ballCounter->enters, 1);
    auto* late = (onTheZone ? zone->gameObject() : go)->AddComponent<TriggerLog>();
    h.Seconds(0.1f, kDt);
    EXPECT_EQ(late->events, (std::vector<std::string>{onTheZone ? "Stay:Ball" : "Stay:Zone"})) << onTheZone;
    go->transform()->set_position({10, 0, 0});
    h.Seconds(0.1f, kDt);
    EXPECT_EQ(late->events.back(), onTheZone ? "Exit:Ball" : "Exit:Zone");
  }
}

TEST(Triggers, TheBodyAChildColliderReportsToFollowsReparentingAndBodiesComingAndGoing) {
  Harness h;
  World& w = h.world();
  AddBox(w, "Zone", {0, 0, 0}, {4, 4, 4}, true);
  // Kinematic bodies do not fall, so everything stays at the origin, inside the 4 m zone, and only
  // the ownership of the sphere changes during the test.
  auto body = [&](const char* name) {
    auto* rb = w.CreateObject(name)->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    return rb;
  };
  Rigidbody* a = body("A");
  Rigidbody* b = body("B");
  auto* logA = a->gameObject()->AddComponent<TriggerLog>();
  auto* logB = b->gameObject()->AddComponent<TriggerLog>();
  auto* eyes = w.CreateObject("Eyes", a->transform());
  Collider* sight = eyes->AddComponent<SphereCollider>();
  h.Seconds(0.1f, kDt);
  EXPECT_EQ(sight->attachedRigidbody(), a);
  EXPECT_FALSE(logA->events.empty());

  // Both parents are at the origin, so the sphere does not move and stays in the zone; only the
  // body it belongs to changes.
  eyes->transform()->SetParent(b->transform(), false);
  EXPECT_EQ(sight->attachedRigidbody(), b) << "seen at once, not at the next step";
  logA->events.clear();
  h.Seconds(0.1f, kDt);
  // Nothing at all may reach A after the move, not even an exit for the contact it had.
  EXPECT_TRUE(logA->events.empty());
  EXPECT_FALSE(logB->events.empty());

  w.Destroy(b);  // the body alone, not its object
  // Asked twice: here while the destruction is only requested, and again after a step, when it has
  // been carried out. From here on the test goes through the sphere and no longer through b.
  EXPECT_EQ(sight->attachedRigidbody(), nullptr) << "a body being destroyed is no longer handed out";
  h.Step(kDt);
  EXPECT_EQ(sight->attachedRigidbody(), nullptr);
  // A body on the collider's own object is picked up at once, again without a step.
  auto* own = eyes->AddComponent<Rigidbody>();
  EXPECT_EQ(sight->attachedRigidbody(), own);
}

// Volumes that stand still keep their answer from step to step; a move is seen at the step
// after it, whichever side moves and however: a script, a query making physics catch up before
// the step, the solver. The sphere is a trigger of its own following a body, or a solid part of
// the body with the box the trigger. They stay within each other's bounds all along, so only the
// exact test tells.
TEST(Triggers, VolumesStandingStillKeepTouchingAndAMoveIsSeenAtTheNextStep) {
  enum class How { MoveTheBox, MoveTheSpheresBody, MoveTheBoxThenRaycast, TheSphereDrifts };
  for (bool sphereIsTrigger : {true, false})
    for (How how : {How::MoveTheBox, How::MoveTheSpheresBody, How::MoveTheBoxThenRaycast, How::TheSphereDrifts}) {
      SCOPED_TRACE(std::to_string(sphereIsTrigger) + " " + std::to_string(static_cast<int>(how)));
      Harness h;
      World& w = h.world();
      GameObject* ball = w.CreateObject("Ball");
      auto* sphere = ball->AddComponent<SphereCollider>();
      sphere->radius = 1.f;
      sphere->isTrigger = sphereIsTrigger;
      auto* body = ball->AddComponent<Rigidbody>();
      body->isKinematic = how != How::TheSphereDrifts;
      body->useGravity = false;
      auto* log = ball->AddComponent<TriggerLog>();
      // A rounded box: its corner, 0.04 m round, is 0.96 m from the sphere's centre.
      BoxCollider* box = AddBox(w, "Box", {1.17f, 1.17f, 0}, {1, 1, 1}, !sphereIsTrigger);
      h.Seconds(10 * kDt, kDt);
      ASSERT_EQ(log->events, (std::vector<std::string>{"Enter:Box", "Stay:Box"}));
      for (float apart : {0.1f, -0.1f}) {  // 1.1 m away, then back
        const Vector3 shift{apart, apart, 0};
        if (how == How::TheSphereDrifts) {
          // It moves at the end of each step: a fifth of the way (still on the same side), then
          // the rest, the very step its first move is tested.
          for (float part : {0.2f, 0.8f}) {
            body->velocity = shift * (-part / kDt);
            h.Seconds(kDt, kDt);
          }
          body->velocity = {};
        } else if (how == How::MoveTheSpheresBody) {
          ball->transform()->set_position(ball->transform()->position() - shift);
        } else {
          box->transform()->set_position(box->transform()->position() + shift);
          if (how == How::MoveTheBoxThenRaycast) Physics::Raycast(w, {5, 5, 0}, Vector3::down(), 10.f);
        }
        h.Seconds(kDt, kDt);
        EXPECT_EQ(log->events.back(), apart > 0 ? "Exit:Box" : "Enter:Box") << "the step after the move";
        h.Seconds(5 * kDt, kDt);
        EXPECT_EQ(log->events.back(), apart > 0 ? "Exit:Box" : "Stay:Box");
      }
    }
}

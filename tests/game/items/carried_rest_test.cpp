// A camera device carried and dropped ends where its carrier dropped it on every client, also
// on one who joins afterwards.
#include <limits>

#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "engine/media/camera.h"
#include "engine/physics/rigidbody.h"
#include "game/items/carried_grab.h"
#include "game/items/carried_rest.h"
#include "tests/game/death/death_room.h"
#include "tests/game/monsters/monster_room.h"

namespace {

using engine::Vector3;
using gametest::GameRoom;

void TapAt(GameRoom& r, int i, engine::Vector2 at) {
  r.w(i).input().TouchDown(5, at);
  r.h.Step();
  r.w(i).input().TouchUp(5);
  r.h.Frames(2);
}

// Client i walks ahead on the joystick for `seconds`, then stands for `after`.
void WalkAhead(GameRoom& r, int i, float seconds, float after) {
  gametest::StickDriver stick{r.w(i)};
  stick.Press();
  stick.Hold(0, 1);
  r.Seconds(seconds);
  stick.Release();
  r.Seconds(after);
}

// Clients 0 and 1 (of `r`) in room `name` in the level, `settle` seconds in.
void TwoInLevel(GameRoom& r, const std::string& name, float settle) {
  r.Gather(name, 2);
  r.levels(0).LoadLevel(3);
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(r.InLevelWith(i, 2));
  r.Seconds(settle);
}

TEST(CarriedRest, ADroppedDeviceLiesWhereItsCarrierDroppedItOnEveryClientAndForALateJoiner) {
  GameRoom r(3, 9);
  ASSERT_NO_FATAL_FAILURE(TwoInLevel(r, "86420", 0.5f));
  engine::GameObject* device = r.w(0).Find("CameraDevice");
  ASSERT_TRUE(device);
  auto* m = gametest::Own(r, 0)->GetComponent<game::GrabManagerBase>();
  // The host walks up to the device lying in the corridor and taps it.
  engine::Transform* cam = engine::Camera::main(r.w(0))->transform();
  engine::GameObject* me = gametest::Own(r, 0);
  me->transform()->set_position(device->transform()->position() - cam->forward() * 1.2f - Vector3{0, 0.9f, 0});
  r.Seconds(0.3f);
  const Vector3 s = engine::Camera::main(r.w(0))->WorldToScreenPoint(device->transform()->position());
  TapAt(r, 0, {s.x, s.y});
  ASSERT_TRUE(m->Equip);
  // It walks on a few steps, carrying it, and drops it with a tap on it.
  WalkAhead(r, 0, 0.6f, 0.3f);
  const Vector3 held = engine::Camera::main(r.w(0))->WorldToScreenPoint(m->currentWeapon->transform()->position());
  TapAt(r, 0, {held.x, held.y});
  ASSERT_FALSE(m->Equip);
  r.Seconds(4.f);
  const Vector3 rests = device->transform()->position();
  engine::GameObject* guests = r.w(1).Find("CameraDevice");
  EXPECT_LT(Vector3::Distance(guests->transform()->position(), rests), 0.02f) << "the guest's copy";
  ASSERT_TRUE(r.JoinLate("86420", 2, 3));
  r.Seconds(0.5f);
  EXPECT_LT(Vector3::Distance(r.w(2).Find("CameraDevice")->transform()->position(), rests), 0.02f) << "a late joiner's copy";
}

// What another client sends as a resting place is not trusted: a place that is no point near
// the level leaves the prop where it lies, and so does any place while someone carries it.
TEST(CarriedRest, APlaceOffTheLevelOrOneForACarriedPropIsIgnored) {
  GameRoom r(1, 9);
  r.Solo();
  ASSERT_TRUE(r.InLevelWith(0, 1));
  engine::GameObject* device = r.w(0).Find("CameraDevice");
  auto* rest = device->GetComponent<game::CarriedRest>();
  ASSERT_TRUE(rest);
  r.Seconds(1.f);
  const Vector3 lies = device->transform()->position();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (Vector3 place : {Vector3{nan, 0, 0}, Vector3{0, 1e6f, 0}}) {
    rest->RestAt(place, engine::Quaternion::identity());
    EXPECT_EQ(device->transform()->position(), lies);
  }
  engine::GameObject* hand = r.w(0).CreateObject("Hand");
  hand->transform()->set_position(lies);
  device->transform()->SetParent(hand->transform());  // as a carried prop is
  rest->RestAt(lies + Vector3{1, 0, 0}, engine::Quaternion::identity());
  EXPECT_EQ(device->transform()->position(), lies);
}

// A prop at rest is held still, so a player walking into it on one client does not push that
// client's copy away from the others'.
TEST(CarriedRest, APropAtRestIsNotPushedAboutByAPlayerWalkingIntoIt) {
  GameRoom r(2, 9);
  ASSERT_NO_FATAL_FAILURE(TwoInLevel(r, "75319", 1.f));
  engine::GameObject* device = r.w(1).Find("CameraDevice");
  const Vector3 lies = device->transform()->position();
  // The guest walks east along the corridor right through where the device lies.
  engine::GameObject* guest = gametest::Own(r, 1);
  guest->transform()->set_position({lies.x - 2.f, 0.05f, lies.z});
  r.Seconds(0.2f);
  WalkAhead(r, 1, 1.5f, 0.5f);
  EXPECT_LT(Vector3::Distance(device->transform()->position(), lies), 0.01f);
  EXPECT_LT(Vector3::Distance(r.w(0).Find("CameraDevice")->transform()->position(), lies), 0.01f);
}

// A player who comes into a room loads the level afresh. Its copy of the device must lie where
// everyone else's lies from the first frame: one still falling into place would be pushed away
// by the newcomer walking straight into it, and stay there.
TEST(CarriedRest, ANewcomerWalkingIntoTheDeviceAsItComesInLeavesItWhereTheOthersHaveIt) {
  GameRoom r(3, 9);
  ASSERT_NO_FATAL_FAILURE(TwoInLevel(r, "64208", 1.f));
  const Vector3 lies = r.w(0).Find("CameraDevice")->transform()->position();
  ASSERT_TRUE(r.JoinLate("64208", 2, 3));
  engine::GameObject* newcomer = gametest::Own(r, 2);
  newcomer->transform()->set_position({lies.x - 1.5f, 0.05f, lies.z});
  WalkAhead(r, 2, 1.2f, 1.5f);
  EXPECT_GT(newcomer->transform()->position().x, lies.x + 0.5f) << "the newcomer walked through where it lies";
  for (int i = 0; i < 3; ++i)
    EXPECT_LT(Vector3::Distance(r.w(i).Find("CameraDevice")->transform()->position(), lies), 0.02f) << "client " << i;
}

}  // namespace

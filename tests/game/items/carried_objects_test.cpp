// The camera device and the flashlight carried by hand: taking by a tap within each grab
// manager's reach, one object at a time, dropping by a tap on the carried object, the pause
// menu keeping a tap from dropping it, and a joiner learning of a claim only from the buffered
// family members.
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "engine/media/camera.h"
#include "engine/media/ik_rig.h"
#include "engine/physics/rigidbody.h"
#include "game/common/preference_keys.h"
#include "game/death/pause_menu.h"
#include "game/items/carried_drop.h"
#include "game/items/carried_grab.h"
#include "game/rooms/room_manager.h"
#include "tests/game/death/death_room.h"
#include "tests/game/monsters/monster_room.h"

namespace {

using engine::Vector3;
using gametest::GameRoom;
namespace prefs = game::prefs;

// Plays carrying the way a player does, through touches on a client's own world. Each test enters
// the level, sets an object on the camera's axis, steps a frame and taps. The outcome is read from
// several places that have to agree: the object's tag and parent, the manager's Equip flag, the
// rig weights and the saved preferences. A free device is tagged CanGrab and a carried one
// DropGrab, so the tag shows which way the next tap goes.
engine::Camera* MainCamera(engine::World& w) { return engine::Camera::main(w); }

/// Puts `object` `distance` metres in front of the main camera, held still.
void PutInView(engine::World& w, engine::GameObject* object, float distance) {
  // A point on the camera's forward axis projects to the middle of the view, so TapCentre hits the
  // object at whatever distance it was put.
  engine::Transform* cam = MainCamera(w)->transform();
  object->transform()->set_position(cam->position() + cam->forward() * distance);
  auto* body = object->GetComponent<engine::Rigidbody>();
  // With leftover speed or gravity the body would leave the axis during the frame stepped before
  // the tap.
  body->velocity = {};
  body->useGravity = false;
}

// Press and release fall in separate frames so that the game gets to see the finger down, and two
// more frames run before the caller checks anything.
void TapAt(GameRoom& r, int i, engine::Vector2 at) {
  r.w(i).input().TouchDown(5, at);
  r.h.Step();
  r.w(i).input().TouchUp(5);
  r.h.Frames(2);
}
void TapCentre(GameRoom& r, int i) { TapAt(r, i, {640, 360}); }
// Projects the object's position at the moment of the call, so it also works for something that
// moves with the camera.
void TapOn(GameRoom& r, int i, engine::GameObject* go) {
  const Vector3 s = MainCamera(r.w(i))->WorldToScreenPoint(go->transform()->position());
  TapAt(r, i, {s.x, s.y});
}

/// One player in the level with the character of skin position `skin`.
struct Carrier {
  // The skin must be in the preferences before Solo brings the player in, because it decides which
  // character, and so which grab manager, is made.
  explicit Carrier(int skin) : r(1, 9) {
    prefs::ChosenSkin1.Set(r.w(0).prefs(), skin);
    r.Solo(0);
    EXPECT_TRUE(r.InLevelWith(0, 1));
    r.Seconds(0.3f);
    device = r.w(0).Find("CameraDevice");
    light = r.w(0).Find("flashlight");
    // A constructor cannot use ASSERT, which returns from the function, so Enter checks the same
    // two pointers again with ASSERT.
    EXPECT_TRUE(device && light);
  }
  GameRoom r;
  // Both objects belong to the world inside `r` and must not be used after the Carrier is gone.
  engine::GameObject* device = nullptr;
  engine::GameObject* light = nullptr;
};

struct CarryingSolo : ::testing::Test {
  // Called from the test body instead of SetUp, since each test names its own skin.
  void Enter(int skin) {
    c = std::make_unique<Carrier>(skin);
    ASSERT_TRUE(c->device && c->light);
    device = c->device;
    light = c->light;
  }
  engine::World& w() { return c->r.w(0); }
  std::unique_ptr<Carrier> c;
  GameRoom& room() { return c->r; }
  engine::GameObject* device = nullptr;
  engine::GameObject* light = nullptr;
};

TEST(CarryingReach, TheDeviceThreeMetresAwayIsInReachOfTheFirstFamilyMemberOnly) {
  // The distance is the same in both cases, so only the manager's reach can make the difference:
  // at 3 m GunManager takes the device and gunmanager1 leaves it.
  const struct { int skin; const char* manager; bool taken; } kCases[] = {{0, "GunManager", true}, {1, "gunmanager1", false}};
  for (const auto& k : kCases) {
    SCOPED_TRACE(k.manager);
    Carrier c(k.skin);
    engine::World& w = c.r.w(0);
    auto* m = gametest::Own(c.r, 0)->GetComponent<game::GrabManagerBase>();
    // The lookup by base class finds either manager; the name proves that the skin really gave the
    // one this case is about.
    ASSERT_EQ(m->typeInfo()->name, k.manager);
    PutInView(w, c.device, 3.f);
    c.r.h.Step();
    TapCentre(c.r, 0);
    EXPECT_EQ(m->Equip, k.taken);
    EXPECT_EQ(c.device->CompareTag("DropGrab"), k.taken);
    EXPECT_EQ(prefs::PickUpCamera.Get(w.prefs()), k.taken ? 1 : 0);
  }
}

TEST_F(CarryingSolo, CarryingTheDeviceNoFlashlightIsTakenAndADropFreesItForAnyone) {
  Enter(0);
  auto* m = gametest::Own(room(), 0)->GetComponent<game::GrabManagerBase>();
  PutInView(w(), device, 1.5f);
  room().h.Step();
  TapCentre(room(), 0);
  ASSERT_TRUE(m->Equip);
  EXPECT_EQ(device->transform()->parent(), m->HoldPosition->transform());
  EXPECT_EQ(m->rig->weight, 1.f);
  // The light is nearer than the 1.5 m from which the device was just taken, which points to the
  // full hand as the reason for the refusal, not to reach.
  PutInView(w(), light, 1.f);
  room().h.Step();
  TapCentre(room(), 0);
  EXPECT_TRUE(light->CompareTag("CanLight"));
  EXPECT_FALSE(prefs::PickUpLight.Has(w().prefs()));
  // The carried device shows as the first-person model; a tap on it drops the device.
  ASSERT_TRUE(m->CameraPos->activeSelf());
  // The tap goes to the model in currentWeapon, because that is what the player sees while
  // carrying, not to the device object itself.
  TapOn(room(), 0, m->currentWeapon.get());
  EXPECT_FALSE(m->Equip);
  EXPECT_TRUE(device->CompareTag("CanGrab"));
  EXPECT_TRUE(device->activeSelf());
  EXPECT_EQ(device->transform()->parent(), nullptr);
  EXPECT_FALSE(device->GetComponent<engine::Rigidbody>()->isKinematic);
  // Has, not Get: a drop removes the key instead of storing 0.
  EXPECT_FALSE(prefs::PickUpCamera.Has(w().prefs()));
  EXPECT_EQ(m->rig->weight, 0.f);
}

TEST_F(CarryingSolo, PausingWhileCarryingTheDeviceRestoresDropGrabAndCarryingNothingChangesNothing) {
  Enter(0);
  auto* pause = w().FindObjectOfType<game::paauseMenu>();
  // The menu works on its own cam1 reference, so the tag checks below mean something only if that
  // is this device.
  ASSERT_TRUE(pause && pause->cam1.get() == device);
  pause->PauseOn();
  EXPECT_TRUE(device->CompareTag("CanGrab")) << "carrying nothing";
  pause->_continue();
  EXPECT_TRUE(device->CompareTag("CanGrab"));
  PutInView(w(), device, 1.5f);
  room().h.Step();
  TapCentre(room(), 0);
  ASSERT_EQ(prefs::PickUpCamera.Get(w().prefs()), 1);
  pause->PauseOn();
  // Untagged is neither CanGrab nor DropGrab, so a tap during the pause finds nothing to take or
  // drop.
  EXPECT_TRUE(device->CompareTag("Untagged"));
  EXPECT_FALSE(w().Find("Canvas/FixedJoystick"));
  pause->_continue();
  EXPECT_TRUE(device->CompareTag("DropGrab"));
  EXPECT_TRUE(w().Find("Canvas/FixedJoystick"));
}

TEST_F(CarryingSolo, TheHoldersDeathDropsWhatItCarries) {
  Enter(0);
  PutInView(w(), device, 1.5f);
  room().h.Step();
  TapCentre(room(), 0);
  ASSERT_TRUE(device->CompareTag("DropGrab"));
  // No frame is stepped after the hit: the drop has to happen within the TakeDamage call itself.
  gametest::HealthOf(room(), 0)->TakeDamage(npc::PlayerHealth::kMaxHit, "Rat");
  EXPECT_TRUE(device->CompareTag("CanGrab"));
  EXPECT_FALSE(prefs::PickUpCamera.Has(w().prefs()));
  EXPECT_FALSE(gametest::Own(room(), 0)->GetComponent<game::GrabManagerBase>()->Equip);
}

TEST_F(CarryingSolo, AClaimOfAnyOtherObjectIsRefused) {
  Enter(0);
  engine::GameObject* me = gametest::Own(room(), 0);
  auto* m = me->GetComponent<game::GrabManagerBase>();
  const int characterView = me->GetComponent<net::NetworkView>()->viewID();
  // Both ids belong to real views, just of the wrong objects: the character for the weapon claim,
  // the device for the light claim. Neither may be parented or raise a rig weight.
  m->ClaimWeapon(characterView);
  m->ClaimLight(device->GetComponent<net::NetworkView>()->viewID());
  EXPECT_EQ(me->transform()->parent(), nullptr);
  EXPECT_TRUE(device->CompareTag("CanGrab"));
  EXPECT_EQ(device->transform()->parent(), nullptr);
  EXPECT_EQ(m->rig->weight, 0.f);
  EXPECT_EQ(m->rigLight->weight, 0.f);
}

/// A claim made before a third player joins, by the family member of skin position `skin`.
void ClaimThenJoin(int skin, bool joinerSeesClaim) {
  // Both clients connect first, but only client 0 enters the room and claims the device. Client 1
  // joins afterwards, so it can know of the claim only from what the room replays to it.
  GameRoom r(2, 12);
  prefs::ChosenSkin1.Set(r.w(0).prefs(), skin);
  r.rc(0).ConnectUsingSettings();
  r.rc(1).ConnectUsingSettings();
  ASSERT_TRUE(r.Until([&] { return r.rc(0).IsConnectedAndReady() && r.rc(1).IsConnectedAndReady(); }));
  ASSERT_TRUE(r.rc(0).CreateRoom("62626", {.maxPlayers = 4, .playerTtl = 15000}));
  ASSERT_TRUE(r.Until([&] { return r.rc(0).InRoom(); }));
  r.levels(0).LoadLevel(3);
  ASSERT_TRUE(r.InLevelWith(0, 1));
  r.Seconds(0.3f);
  engine::GameObject* device = r.w(0).Find("CameraDevice");
  PutInView(r.w(0), device, 1.5f);
  r.h.Step();
  TapCentre(r, 0);
  ASSERT_TRUE(device->CompareTag("DropGrab"));
  r.w(1).CreateObject("RoomManager")->AddComponent<game::RoomManager>();
  ASSERT_TRUE(r.rc(1).JoinRoom("62626"));
  ASSERT_TRUE(r.InLevelWith(1, 2));
  r.Seconds(0.5f);
  engine::GameObject* seen = r.w(1).Find("CameraDevice");
  ASSERT_TRUE(seen);
  // Compared with the flag instead of expected true, so the unbuffered manager must also leave the
  // joiner's copy free and without a parent.
  EXPECT_EQ(seen->CompareTag("DropGrab"), joinerSeesClaim);
  EXPECT_EQ(seen->transform()->parent() != nullptr, joinerSeesClaim);
}

TEST(CarriedJoiner, OnlyTheBufferedFamilyMembersTellAJoinerOfAClaim) {
  {
    SCOPED_TRACE("GunManager");
    ClaimThenJoin(0, false);
  }
  {
    SCOPED_TRACE("gunmanager1");
    ClaimThenJoin(1, true);
  }
}

}  // namespace

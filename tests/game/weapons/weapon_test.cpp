// Held weapons with the game's own content: the pistol's rounds, reloads and the ammunition
// display, the knife's rhythm, the battery thrown at the slime, and walls that stop a shot.
#include <gtest/gtest.h>

#include "engine/media/legacy_animation.h"
#include "engine/media/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/ui/graphic.h"
#include "game/player/custom_character_controller.h"
#include "game/weapons/weapon.h"
#include "tests/game/weapons/held_fixture.h"

namespace {

using weapontest::AloneInSchool;

// Adds a rat and a slime within reach to the lone player's level. The tests mostly call UseItem
// with a target directly, which bypasses the controller's aim; only the last one goes through the
// controller.
struct Weapons : AloneInSchool {
  void SetUp() override {
    AloneInSchool::SetUp();
    rat = weapontest::Named(w(), "Rat(Clone)");
    slime = weapontest::Named(w(), "Slime(Clone)");
    ASSERT_TRUE(rat && slime);
    // Both in plain view a little off the aim, so only the test's own uses reach them.
    engine::Transform* cam = me->GetComponent<game::CustomCharacterController>()->mainCamera.get();
    // At 2.5 ahead and 0.9 to either side each monster stands about 20 degrees off the aim, so the
    // controller does not fire at it by itself and spoil the counts.
    engine::Vector3 ahead = cam->position() + cam->forward() * 2.5f;
    // The camera's height is replaced by the player's own, which puts the monsters on the floor.
    ahead.y = me->transform()->position().y;
    rat->transform()->set_position(ahead + cam->right() * 0.9f);
    slime->transform()->set_position(ahead - cam->right() * 0.9f);
    r.Seconds(0.1f);
  }
  // Returns the agent, not a number, so that tests can also set the health or ask whether the
  // monster is dead.
  npc::MonsterAgent* Health(engine::GameObject* m) { return m->GetComponent<npc::MonsterAgent>(); }
  std::string AmmoText() { return panel->_ammoLeft->text; }
  engine::GameObject* rat = nullptr;
  engine::GameObject* slime = nullptr;
};

TEST_F(Weapons, ThePistolsLastShotShowsZeroAndTheNextUseReloadsFiveRoundsTwoSecondsLater) {
  Stock(0, "Pistol", 1, 0, 1);
  Stock(1, "Ammo", 10);
  auto* gun = Equip<game::Weapon>(0);
  ASSERT_NE(gun, nullptr);
  // The display reads rounds in the pistol, then rounds in the inventory.
  EXPECT_EQ(AmmoText(), "1/10");
  gun->UseItem(rat->transform());
  EXPECT_EQ(Health(rat)->CurrentHealth, 80);
  EXPECT_EQ(AmmoText(), "0/10");
  EXPECT_EQ(weapontest::LogCount(w(), "shoot"), 1);
  EXPECT_TRUE(gun->Particles->isPlaying());
  gun->UseItem(rat->transform());
  EXPECT_EQ(Health(rat)->CurrentHealth, 80) << "an empty pistol reloads instead";
  // The two checks bracket the reload: still empty at 1.9 seconds, filled at 2.1. Five rounds move
  // from the inventory's ten into the pistol.
  r.Seconds(1.9f);
  EXPECT_EQ(gun->Ammo, 0);
  r.Seconds(0.2f);
  EXPECT_EQ(gun->Ammo, 5);
  EXPECT_EQ(StoreSlot(1).Amount, 5);
  EXPECT_EQ(AmmoText(), "5/5");
}

TEST_F(Weapons, AShotAtSomethingItDoesNotActOnSpendsNothing) {
  Stock(0, "Pistol", 1, 0, 3);
  auto* gun = Equip<game::Weapon>(0);
  // One target is a monster the pistol does not act on, the other a bare object with no monster
  // agent at all.
  engine::GameObject* ghost = PlaceGhost({30, 0.05f, 0});
  engine::GameObject* wall = w().CreateObject("Wall");
  for (engine::GameObject* miss : {ghost, wall}) gun->UseItem(miss->transform());
  EXPECT_EQ(gun->Ammo, 3);
  EXPECT_EQ(Health(ghost)->CurrentHealth, 100);
  EXPECT_EQ(AmmoText(), "3/0");
}

TEST_F(Weapons, SeveralReloadsWaitAtOnceAndOnlyOneTakesAClip) {
  Stock(0, "Pistol", 1, 0, 0);
  Stock(1, "Ammo", 10);
  auto* gun = Equip<game::Weapon>(0);
  // The uses fall at 0, 0.3 and 0.6 seconds, so their reloads end at 2.0, 2.3 and 2.6. After the
  // loop, at 0.9, all three are pending; at 2.9 all are over. The first fills the pistol and the
  // later two must take nothing.
  for (int k = 0; k < 3; ++k) {
    gun->UseItem(rat->transform());
    r.Seconds(0.3f);
  }
  EXPECT_EQ(gun->reloadsWaiting(), 3);
  r.Seconds(2.f);
  EXPECT_EQ(gun->reloadsWaiting(), 0);
  EXPECT_EQ(gun->Ammo, 5);
  EXPECT_EQ(StoreSlot(1).Amount, 5) << "one clip for one reload";
  EXPECT_EQ(Health(rat)->CurrentHealth, 100);
}

TEST_F(Weapons, AReloadWithoutAmmunitionLeavesThePistolEmpty) {
  Stock(0, "Pistol", 1, 0, 0);
  auto* gun = Equip<game::Weapon>(0);
  PanelSlot(0).AmmoInGun = 5;  // what the slot last held: no rounds come from there
  gun->UseItem(rat->transform());
  r.Seconds(2.1f);
  EXPECT_EQ(gun->Ammo, 0);
  EXPECT_EQ(AmmoText(), "0/0");
}

TEST_F(Weapons, APistolShotThatKillsARatSinksIt) {
  Stock(0, "Pistol", 1, 0, 5);
  auto* gun = Equip<game::Weapon>(0);
  // At 20 a hit, 40 lets the first shot wound and the second kill, which shows that the sinking
  // belongs to the death and not to a hit.
  Health(rat)->CurrentHealth = 40;
  const float y = rat->transform()->position().y;
  gun->UseItem(rat->transform());
  EXPECT_FLOAT_EQ(rat->transform()->position().y, y);
  gun->UseItem(rat->transform());
  EXPECT_EQ(Health(rat)->CurrentHealth, 0);
  EXPECT_NEAR(rat->transform()->position().y, y - 0.3f, 1e-4f);
  // The body is no target: no round spent, no second sinking.
  gun->UseItem(rat->transform());
  EXPECT_EQ(gun->Ammo, 3);
  EXPECT_NEAR(rat->transform()->position().y, y - 0.3f, 1e-4f);
}

TEST_F(Weapons, AStabLandsAfterOnePointOneSecondsAndTheKnifeIsReadyOnePointOneLater) {
  Stock(0, "Knife");
  auto* knife = Equip<game::Weapon>(0);
  ASSERT_NE(knife, nullptr);
  EXPECT_FALSE(panel->_ammoLeft->transform()->parent()->gameObject()->activeSelf()) << "no ammunition display";
  ASSERT_TRUE(knife->HandAnim) << "the local player's hand animation";
  // The clock starts here. The use at 0.5 seconds is ignored, the stab has not landed at 1.0 and
  // has at 1.15. The use at 1.65 is ignored too, and the knife is ready by 2.3.
  knife->UseItem(rat->transform());
  EXPECT_TRUE(knife->HandAnim->isPlaying());
  EXPECT_FALSE(knife->isAbleToUse);
  r.Seconds(0.5f);
  knife->UseItem(rat->transform());
  r.Seconds(0.5f);
  EXPECT_EQ(Health(rat)->CurrentHealth, 100);
  r.Seconds(0.15f);
  EXPECT_EQ(Health(rat)->CurrentHealth, 90) << "one stab, not two";
  r.Seconds(0.5f);
  knife->UseItem(rat->transform());
  EXPECT_FALSE(knife->isAbleToUse);
  r.Seconds(0.65f);
  EXPECT_TRUE(knife->isAbleToUse);
  // A stab queued by the use at 1.65 would have landed within this wait and left 80.
  r.Seconds(2.f);
  EXPECT_EQ(Health(rat)->CurrentHealth, 90) << "the use while not ready did nothing";
}

TEST_F(Weapons, ABatteryThrowSpendsOneEmptiesTheHandAndKillsTheSlimeWithItsEffect) {
  Stock(0, "Battery", 2);
  auto* battery = Equip<game::Weapon>(0);
  ASSERT_NE(battery, nullptr);
  // A refused target must leave the battery ready, or the throw at the slime right after it would
  // do nothing.
  battery->UseItem(rat->transform());
  EXPECT_TRUE(battery->isAbleToUse) << "a battery is only for the slime";
  battery->UseItem(slime->transform());
  EXPECT_FALSE(battery->isAbleToUse);
  // The throw has the knife's delay: nothing yet at 1.0 seconds, landed by 1.15.
  r.Seconds(1.f);
  EXPECT_EQ(Health(slime)->CurrentHealth, 100);
  r.Seconds(0.15f);
  EXPECT_TRUE(Health(slime)->dead());
  EXPECT_TRUE(slime->GetComponentInChildren<engine::ParticleSystem>()->isPlaying()) << "electrocuted";
  EXPECT_EQ(StoreSlot(0).Amount, 1);
  // The hand is emptied even though one battery remains in the slot.
  EXPECT_EQ(panel->HeldItem(), nullptr);
  EXPECT_EQ(Health(rat)->CurrentHealth, 100);
}

// A weapon, the number of uses that should take the slime from 100 to exactly 0, and the seconds
// to wait after each use.
struct Kill {
  const char* weapon;
  int uses;
  float apart;
};
class TakesAMonsterDown : public Weapons, public ::testing::WithParamInterface<Kill> {};

TEST_P(TakesAMonsterDown, FromAHundredToZero) {
  const Kill k = GetParam();
  Stock(0, k.weapon, 1, 0, 5);
  auto* weapon = Equip<game::Weapon>(0);
  for (int i = 0; i < k.uses; ++i) {
    // Checked before each use, so a weapon that kills in fewer uses than listed fails as well.
    EXPECT_GT(Health(slime)->CurrentHealth, 0) << "use " << i;
    weapon->UseItem(slime->transform());
    r.Seconds(k.apart);
  }
  EXPECT_EQ(Health(slime)->CurrentHealth, 0);
  EXPECT_TRUE(Health(slime)->dead());
}

// Five shots of 20 and ten stabs of 10 both make 100. The knife's 2.25 seconds just exceed its
// full cycle of 2.2; a shorter gap would lose stabs.
INSTANTIATE_TEST_SUITE_P(Weapons, TakesAMonsterDown,
                         ::testing::Values(Kill{"Pistol", 5, 0.1f}, Kill{"Knife", 10, 2.25f}));

// The holder's controller aims: a gun held on a monster fires once a second, and the level
// between them stops the shot.
TEST_F(Weapons, TheControllersAimHitsARatInViewButNotOneBehindAWall) {
  Stock(0, "Pistol", 1, 0, 5);
  Equip<game::Weapon>(0);
  auto* controller = me->GetComponent<game::CustomCharacterController>();
  engine::Transform* cam = controller->mainCamera.get();
  // Run before each frame to keep the rat on the camera's axis, 3 units ahead and slightly
  // lowered, wherever the camera points by then.
  auto place = [&] {
    engine::Vector3 at = cam->position() + cam->forward() * 3.f;
    rat->transform()->set_position(at - engine::Vector3(0, 0.25f, 0));
  };
  engine::GameObject* wall = w().CreateObject("TestWall");
  auto* box = wall->AddComponent<engine::BoxCollider>();
  box->size = {3, 3, 0.2f};
  // Halfway to the rat and turned with the camera, so the 3 by 3 face lies square across the line
  // of fire.
  wall->transform()->set_position(cam->position() + cam->forward() * 1.5f);
  wall->transform()->set_rotation(cam->rotation());
  for (int k = 0; k < 120; ++k) {
    place();
    r.h.Step(gametest::kFrame);
  }
  EXPECT_EQ(Health(rat)->CurrentHealth, 100) << "behind the wall";
  wall->SetActive(false);
  // The loop ends at the first hit, so a second shot cannot take the rat below 80; without a hit
  // it gives up after 80 frames.
  for (int k = 0; k < 80 && Health(rat)->CurrentHealth == 100; ++k) {
    place();
    r.h.Step(gametest::kFrame);
  }
  EXPECT_EQ(Health(rat)->CurrentHealth, 80) << "in view";
}

}  // namespace

// Held lamps with the game's own content: lighting, the need-lighter message, burning down, the
// flashlight's battery, and what a lamp does to the ghost.
#include <gtest/gtest.h>

#include "engine/media/animator.h"
#include "engine/media/light.h"
#include "engine/media/particle_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/slider.h"
#include "game/weapons/item_light.h"
#include "tests/game/weapons/held_fixture.h"

namespace {

using weapontest::AloneInSchool;

// Needs both the light to exist and to be effectively on, so a lamp with no light set counts as
// dark instead of crashing the test.
bool LightOn(game::ItemLight& lamp) { return lamp.LightObject && lamp.LightObject->isActiveAndEnabled(); }

// One row of the lighting table: `saved` is the seconds put into the store slot, `burns` the
// expected outcome, and `sliderMax` the lamp's full time, which does not depend on `saved`.
struct Lighting {
  const char* lamp;
  bool lighter;
  int saved;
  bool burns;
  float sliderMax;
};

class LampLighting : public AloneInSchool, public ::testing::WithParamInterface<Lighting> {};

TEST_P(LampLighting, TakenInHandItLightsOrStaysDarkAndTheSliderShowsItsSecondsOfTheFullTime) {
  const Lighting c = GetParam();
  Stock(0, c.lamp, 1, c.saved);
  // The lighter has to be in the bag before Equip, because the checks right after it expect the
  // lamp to be lit already, with no frame in between.
  if (c.lighter) Stock(1, "Lighter", 1, 180);
  auto* lamp = Equip<game::ItemLight>(0);
  ASSERT_NE(lamp, nullptr);
  EXPECT_EQ(lamp->IsFiring(), c.burns);
  EXPECT_EQ(LightOn(*lamp), c.burns);
  // Fire may be null, so flames are checked only on a lamp that has them.
  if (lamp->Fire) {
    EXPECT_EQ(lamp->Fire->isPlaying(), c.burns);
  }
  engine::Slider* slider = panel->_timeLeft.get();
  EXPECT_FLOAT_EQ(slider->maxValue(), c.sliderMax);
  EXPECT_FLOAT_EQ(slider->value(), static_cast<float>(c.saved));
  // The extra 0.05 s puts the check just past the third one-second tick: a burning torch goes from
  // 450 to 447, while a dark one stays at 450.
  r.Seconds(3.05f);
  EXPECT_EQ(lamp->TimeLeft, c.burns ? c.saved - 3 : c.saved);
  EXPECT_FLOAT_EQ(slider->value(), static_cast<float>(lamp->TimeLeft));
}

// The two lit Torch rows differ only in saved seconds, which shows that the slider's maximum stays
// 600. The third is the only row expected to stay dark; the other lamps light with no lighter in
// slot 1.
INSTANTIATE_TEST_SUITE_P(Lamps, LampLighting,
                         ::testing::Values(Lighting{"Torch", true, 450, true, 600},
                                           Lighting{"Torch", true, 600, true, 600},
                                           Lighting{"Torch", false, 450, false, 600},
                                           Lighting{"OilLamp", false, 520, true, 600},
                                           Lighting{"FlashLight", false, 200, true, 300},
                                           Lighting{"Lighter", false, 90, true, 180}));

TEST_F(AloneInSchool, ATorchWithoutALighterShowsTheMessageEveryTimeAndBurnsNothing) {
  engine::GameObject* message = w().FindWithTag("NeedLighterMessage");
  ASSERT_NE(message, nullptr);
  auto* anim = message->GetComponent<engine::Animator>();
  auto* seen = message->GetComponent<engine::CanvasGroup>();
  EXPECT_EQ(seen->alpha, 0.f) << "unseen until needed";
  Stock(0, "Torch", 1, 300);
  auto* torch = Equip<game::ItemLight>(0);
  ASSERT_NE(torch, nullptr);
  EXPECT_EQ(anim->currentState(), "Panel In");
  EXPECT_EQ(seen->alpha, 1.f);
  // By 3.1 s the closing state has begun, but the panel still has to fade, so alpha is read only
  // after two more seconds.
  r.Seconds(3.1f);
  EXPECT_EQ(anim->currentState(), "Panel Out");
  r.Seconds(2.f);
  EXPECT_EQ(seen->alpha, 0.f);
  panel->UnequipSlot();
  r.Seconds(0.1f);
  EXPECT_EQ(StoreSlot(0).TimeLeft, 300);
  Equip<game::ItemLight>(0);
  EXPECT_EQ(anim->currentState(), "Panel In");
  // Three plays in total: In and Out from the first hold, then In again from the second.
  EXPECT_EQ(anim->statesPlayed().total(), 3u);
  // Put away at once: the message still closes.
  r.Seconds(1.f);
  panel->UnequipSlot();
  EXPECT_EQ(StoreSlot(0).TimeLeft, 300);
  // With the second before putting the torch away this makes 5.2 s, about the time the first
  // message needed to close and fade.
  r.Seconds(4.2f);
  EXPECT_EQ(anim->currentState(), "Panel Out");
  EXPECT_EQ(seen->alpha, 0.f);
}

TEST_F(AloneInSchool, AFlashlightAtZeroWithOneBatterySpendsItAndBurnsThreeHundredSeconds) {
  Stock(0, "FlashLight", 1, 0);
  Stock(1, "Battery", 1);
  auto* light = Equip<game::ItemLight>(0);
  ASSERT_NE(light, nullptr);
  // The swap happens inside Equip: the battery's slot is already empty before any frame has run.
  EXPECT_EQ(StoreSlot(1).Item, nullptr) << "the battery is spent";
  EXPECT_EQ(light->TimeLeft, 300);
  EXPECT_TRUE(light->IsFiring());
  EXPECT_TRUE(LightOn(*light));
  EXPECT_FLOAT_EQ(panel->_timeLeft->value(), 300.f);
  // Ten ticks leave 300 - 10 = 290; a second countdown running alongside would leave about 280.
  r.Seconds(10.05f);
  EXPECT_EQ(light->TimeLeft, 290) << "one clock, not two";
  EXPECT_TRUE(light->IsFiring());
}

TEST_F(AloneInSchool, ATorchLitWithTwoSecondsGoesOutTwoSecondsLaterAndLeavesHandAndInventory) {
  Stock(0, "Torch", 1, 2);
  Stock(1, "Lighter", 1, 180);
  // A handle, not a raw pointer, because the torch is destroyed during the test and the last check
  // asks whether it is gone.
  engine::Handle<game::ItemLight> torch = Equip<game::ItemLight>(0);
  ASSERT_TRUE(torch);
  r.Seconds(1.5f);
  EXPECT_EQ(torch->TimeLeft, 1);
  EXPECT_TRUE(torch->IsFiring());
  EXPECT_EQ(panel->HeldItem(), torch.get());
  // 2.1 s in total, just past the second tick, when 2 seconds of fuel reach zero.
  r.Seconds(0.6f);
  EXPECT_EQ(panel->HeldItem(), nullptr);
  EXPECT_EQ(StoreSlot(0).Item, nullptr);
  EXPECT_EQ(PanelSlot(0).Item, nullptr);
  EXPECT_EQ(StoreSlot(1).Item->ItemName, "Lighter") << "the lighter stays";
  r.Seconds(0.1f);
  EXPECT_FALSE(torch) << "the held object is gone";
}

// Left burning, a dead flashlight would go on killing the ghost through its burn volume.
TEST_F(AloneInSchool, AFlashlightThatBurnsOutWithoutABatteryIsOffHeldAndNotFiring) {
  Stock(0, "FlashLight", 1, 2);
  auto* light = Equip<game::ItemLight>(0);
  ASSERT_NE(light, nullptr);
  r.Seconds(2.1f);
  EXPECT_EQ(light->TimeLeft, 0);
  EXPECT_FALSE(light->IsFiring());
  EXPECT_FALSE(LightOn(*light));
  EXPECT_EQ(panel->HeldItem(), light) << "still in the hand";
  EXPECT_EQ(StoreSlot(0).Item->ItemName, "FlashLight");
  // A ghost walking into it up close is not burnt.
  engine::GameObject* ghost = PlaceGhost(light->transform()->position() + engine::Vector3(0, -1, 0.5f));
  r.Seconds(0.5f);
  EXPECT_EQ(ghost->GetComponent<npc::MonsterAgent>()->CurrentHealth, 100);
  // Four seconds in all beside the dark flashlight, longer than the 3.5 s after which the burning
  // torch's ghost is gone in a later test.
  r.Seconds(3.5f);
  EXPECT_NE(weapontest::Named(w(), "Weeper(Clone)"), nullptr);
  // A battery taken later lights it at the next hold.
  Stock(1, "Battery", 1);
  panel->UnequipSlot();
  light = Equip<game::ItemLight>(0);
  EXPECT_TRUE(light->IsFiring());
  EXPECT_EQ(light->TimeLeft, 300);
}

// A ghost with `health` walks into the light of a burning torch (but not into its burn volume);
// returns its agent.
npc::MonsterAgent* GhostIntoATorchsLight(AloneInSchool& t, int health) {
  t.Stock(0, "Torch", 1, 600);
  t.Stock(1, "Lighter", 1, 180);
  auto* torch = t.Equip<game::ItemLight>(0);
  const engine::Vector3 inTheLight = torch->transform()->position() + engine::Vector3(2.4f, -1.2f, 0.f);
  // The ghost starts 20 units off so that its health can be set before it touches the light; the
  // later move is what makes it enter.
  engine::GameObject* ghost = t.PlaceGhost(inTheLight + engine::Vector3(20, 0, 0));
  auto* agent = ghost->GetComponent<npc::MonsterAgent>();
  agent->CurrentHealth = health;
  t.r.Seconds(0.2f);
  ghost->transform()->set_position(inTheLight);
  t.r.Seconds(0.2f);
  return agent;
}

TEST_F(AloneInSchool, ALitTorchTakesAFullGhostToTwentyAndItIsBackAtAHundredTenSecondsLater) {
  npc::MonsterAgent* ghost = GhostIntoATorchsLight(*this, 100);
  EXPECT_EQ(ghost->CurrentHealth, 20);
  EXPECT_EQ(weapontest::LogCount(w(), "ENTERED GHOST 1"), 1);
  // The helper already spent 0.2 s after the ghost entered, so this check falls at about 9.7 s and
  // the next at about 10.2 s, on either side of the ten-second restore.
  r.Seconds(9.5f);
  EXPECT_EQ(ghost->CurrentHealth, 20);
  r.Seconds(0.5f);
  EXPECT_EQ(ghost->CurrentHealth, 100);
  EXPECT_FALSE(ghost->dead());
}

TEST_F(AloneInSchool, ALitTorchLeavesAGhostAtFiftyAloneButStillRestoresItTenSecondsLater) {
  npc::MonsterAgent* ghost = GhostIntoATorchsLight(*this, 50);
  EXPECT_EQ(ghost->CurrentHealth, 50);
  r.Seconds(10.f);
  // The restore goes to 100, not back to the 50 the ghost came in with.
  EXPECT_EQ(ghost->CurrentHealth, 100);
}

TEST_F(AloneInSchool, ADarkTorchLeavesTheGhostUnharmedAndABurningOneBurnsItUpClose) {
  Stock(0, "Torch", 1, 600);
  auto* dark = Equip<game::ItemLight>(0);
  engine::GameObject* ghost = PlaceGhost(dark->transform()->position() + engine::Vector3(0.5f, -1.f, 0));
  auto* agent = ghost->GetComponent<npc::MonsterAgent>();
  r.Seconds(0.5f);
  EXPECT_EQ(agent->CurrentHealth, 100);
  // LogCount matches substrings, so zero here means that the lines counted next are the plain
  // message without the 1.
  EXPECT_EQ(weapontest::LogCount(w(), "ENTERED GHOST 1"), 0);
  EXPECT_GE(weapontest::LogCount(w(), "ENTERED GHOST"), 1) << "the light's volume noticed it";
  // With a lighter the torch burns: the ghost, already inside, burns when it comes in again.
  Stock(1, "Lighter", 1, 180);
  auto* lit = Equip<game::ItemLight>(0);
  ASSERT_TRUE(lit->IsFiring());
  // Taken while the ghost is alive, since the raw pointer must not be used once it has burnt up.
  engine::Handle<engine::GameObject> g = ghost;
  // Moving it 30 units out and stepping for 0.2 s lets it leave the volumes, so that coming back
  // counts as a new entry.
  ghost->transform()->set_position(ghost->transform()->position() + engine::Vector3(30, 0, 0));
  r.Seconds(0.2f);
  ghost->transform()->set_position(lit->transform()->position() + engine::Vector3(0.5f, -1.f, 0));
  r.Seconds(0.5f);
  EXPECT_TRUE(ghost->GetComponentInChildren<engine::ParticleSystem>()->isPlaying()) << "burning";
  r.Seconds(3.f);
  EXPECT_FALSE(g) << "burnt";
}

// A knife gives no light and the ghost is far away, so the reset can only come from putting the
// item away, and it shows at once, without a frame.
TEST_F(AloneInSchool, PuttingAnyItemAwaySetsTheGhostBackToAHundred) {
  Stock(0, "Knife");
  engine::GameObject* ghost = PlaceGhost({30, 0.05f, 0});
  auto* agent = ghost->GetComponent<npc::MonsterAgent>();
  agent->CurrentHealth = 20;
  Equip<game::Item>(0);
  panel->UnequipSlot();
  EXPECT_EQ(agent->CurrentHealth, 100);
}

// The torch's seconds come back with a pickup while it burns in the hand; putting it away
// must keep them, not write back what it had before.
TEST_F(AloneInSchool, ALampRefuelledByAPickupWhileHeldKeepsItsNewSecondsWhenPutAway) {
  Stock(0, "Torch", 1, 100);
  Stock(1, "Lighter", 1, 180);
  auto* torch = Equip<game::ItemLight>(0);
  ASSERT_TRUE(torch->IsFiring());
  r.Seconds(2.05f);
  engine::GameObject* lying = r.rep().Instantiate("Items/Torch", me->transform()->position() + engine::Vector3(0, 0, 1),
                                                 engine::Quaternion::identity());
  store->AddItem(lying->GetComponent<game::Item>());
  // Waits for the refuel to reach the store, which held 100 when the torch was taken in hand.
  ASSERT_TRUE(r.Until([&] { return StoreSlot(0).TimeLeft == 600; }, 2.f));
  r.Seconds(3.f);
  // 600 less three ticks is 597; the tolerance of 1 covers where the refuel falls between two
  // ticks.
  EXPECT_NEAR(torch->TimeLeft, 597, 1);
  panel->UnequipSlot();
  // Carrying on from the old count would give about 95 here.
  EXPECT_NEAR(StoreSlot(0).TimeLeft, 597, 1);
  // Slots 0 and 1 are taken, so slot 2 is the first free place for a second torch.
  EXPECT_EQ(StoreSlot(2).Item, nullptr) << "a refuel, not a second torch";
}

}  // namespace

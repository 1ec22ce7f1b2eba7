// First-aid kits with the game's own content: a kit the guest uses heals its character's real
// player health, the same on every client, never past the health it started with; a dead
// player is left to the revival; nobody but the character's owner may heal it.
#include <gtest/gtest.h>

#include "net/network_view.h"
#include "platform/npc/player_health.h"
#include "tests/game/weapons/two_in_school.h"

namespace {

using weapontest::TwoInSchool;

struct FirstAid : TwoInSchool {
  void SetUp() override {
    TwoInSchool::SetUp();
    if (HasFatalFailure()) return;
    mine = me->GetComponent<npc::PlayerHealth>();
    engine::GameObject* copy = gametest::CopyOf(r, 0, me);
    theirs = copy ? copy->GetComponent<npc::PlayerHealth>() : nullptr;
    ASSERT_TRUE(mine && theirs);
  }
  /// Uses one of whatever lies in panel slot `s`.
  void Use(int s) {
    panel->SelectSlot(panel->_slots[static_cast<std::size_t>(s)].get());
    panel->UseSlot();
  }
  npc::PlayerHealth* mine = nullptr;    // the guest's own character
  npc::PlayerHealth* theirs = nullptr;  // the host's copy of it
};

TEST_F(FirstAid, KitsHealTheHolderOnEveryClientUpToItsStartingHealth) {
  mine->TakeDamage(70, "Rat");
  ASSERT_TRUE(r.Until([&] { return theirs->CurrentHealth == 30; }, 2.f));
  Stock(0, "FirstAidSmall", 2, 0, 0);
  Stock(1, "FirstAidLarge", 1, 0, 0);

  struct Step {
    int slot;
    int health;
  };
  // Small kits give 25, the large one 60, cut at 100.
  for (Step step : {Step{0, 55}, Step{0, 80}, Step{1, 100}}) {
    SCOPED_TRACE(step.health);
    Use(step.slot);
    EXPECT_EQ(mine->CurrentHealth, step.health) << "the user's own copy at once";
    ASSERT_TRUE(r.Until([&] { return theirs->CurrentHealth == step.health; }, 2.f));
    r.Seconds(0.3f);
    EXPECT_EQ(mine->CurrentHealth, step.health);
  }
  EXPECT_TRUE(store->GetItemSlot(0)->empty()) << "both small kits used";
  EXPECT_TRUE(store->GetItemSlot(1)->empty());
}

TEST_F(FirstAid, AKitOnFullHealthChangesNothingAndOnADeadPlayerRaisesNoBody) {
  Stock(0, "FirstAidLarge", 2, 0, 0);
  Use(0);
  r.Seconds(0.5f);
  EXPECT_EQ(mine->CurrentHealth, 100);
  EXPECT_EQ(theirs->CurrentHealth, 100);

  mine->TakeDamage(npc::PlayerHealth::kMaxHit, "Rat");
  ASSERT_TRUE(r.Until([&] { return theirs->CurrentHealth == 0; }, 2.f));
  Use(0);
  r.Seconds(0.5f);
  EXPECT_EQ(mine->CurrentHealth, 0) << "only a revival brings a dead player back";
  EXPECT_EQ(theirs->CurrentHealth, 0);
}

TEST_F(FirstAid, AnotherPlayerCannotHealSomeoneElsesCharacter) {
  mine->TakeDamage(50, "Rat");
  ASSERT_TRUE(r.Until([&] { return theirs->CurrentHealth == 50; }, 2.f));
  theirs->GetComponent<net::NetworkView>()->RPC("NpcHealRPC", net::RemoteTarget::All, 50);
  r.Seconds(0.5f);
  EXPECT_EQ(mine->CurrentHealth, 50);
}

}  // namespace

// What two players see of a monster's health in the school level: the shooter's copy never
// bounces back up from the owner's older values, a copy that truly differs still follows its
// owner, a dead or burning monster reads 0 everywhere; and the tip panel is seen only while a
// tip is up.
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/ui/canvas.h"
#include "game/items/item.h"
#include "net/network_view.h"
#include "game/monsters/ai_trigger.h"
#include "game/monsters/enemy_tips.h"
#include "game/monsters/weeper_death.h"
#include "tests/game/weapons/two_in_school.h"

namespace {

using gametest::AgentOf;
using weapontest::TwoInSchool;

/// The health client 1 shows for its copy of `monster` each frame for `seconds`.
std::vector<int> Watch(gametest::GameRoom& r, game::HittableMonster* copy, float seconds) {
  std::vector<int> seen;
  for (float t = 0; t < seconds; t += gametest::kFrame) {
    r.Seconds(gametest::kFrame);
    seen.push_back(copy->CurrentHealth);
  }
  return seen;
}

/// Each message takes 80 ms each way, as on a phone far from the room service.
struct OverASlowLink : TwoInSchool {
  OverASlowLink() : TwoInSchool(2, server::LinkConditions{0.08, 0.0, 0.0}) {}
};

TEST_F(OverASlowLink, TheShootersCopyNeverGoesBackUpWhileTheOwnerCatchesUp) {
  game::HittableMonster* host = AgentOf(Rat(0));
  game::HittableMonster* guest = AgentOf(Rat(1));
  r.Seconds(0.5f);  // the stream has been flowing a while
  guest->DamageRPC("pistol");
  std::vector<int> seen = Watch(r, guest, 0.1f);
  guest->DamageRPC("pistol");
  std::vector<int> more = Watch(r, guest, 2.f);
  seen.insert(seen.end(), more.begin(), more.end());
  for (std::size_t i = 1; i < seen.size(); ++i) ASSERT_LE(seen[i], seen[i - 1]) << "frame " << i;
  EXPECT_EQ(guest->CurrentHealth, 60);
  EXPECT_EQ(host->CurrentHealth, 60);
}

TEST_F(TwoInSchool, ACopyTheOwnerDisagreesWithIsStillPulledToTheOwner) {
  game::HittableMonster* host = AgentOf(Slime(0));
  game::HittableMonster* guest = AgentOf(Slime(1));
  // The guest's torch bites its copy at 90 only; the owner's copy, at 70, is out of its reach.
  host->CurrentHealth = 70;
  guest->CurrentHealth = 90;
  guest->DamageRPC("torch");
  EXPECT_EQ(guest->CurrentHealth, 10);
  ASSERT_TRUE(r.Until([&] { return guest->CurrentHealth == 70; }, 3.f)) << "raised once the owner has had its say";
  EXPECT_EQ(host->CurrentHealth, 70);
}

TEST_F(TwoInSchool, ABurningGhostAndAKilledOneReadNoHealthOnEitherClient) {
  // Client i's agent of the ghost with network view `view`, or null once it is gone there.
  auto ghostOn = [&](int i, int view) -> game::HittableMonster* {
    net::NetworkView* v = r.rep(i).FindView(view);
    return v ? v->GetComponent<game::HittableMonster>() : nullptr;
  };
  // The zones that clear ghosts away from the players stay out of it.
  for (int i = 0; i < 2; ++i)
    for (auto* zone : r.w(i).FindObjectsOfType<game::AiTrigger>(true)) zone->set_enabled(false);
  auto place = [&] {
    engine::GameObject* g = r.rep(0).Instantiate("Weeper", engine::Vector3{30, 0, 0}, engine::Quaternion::identity());
    weapontest::StopBrains(r.w(0));
    return g ? g->GetComponent<net::NetworkView>()->viewID() : 0;
  };
  const int ghost = place();
  ASSERT_NE(ghost, 0);
  ASSERT_TRUE(r.Until([&] { return ghostOn(1, ghost) != nullptr; }, 2.f));
  // A lit torch bites the ghost down to 20 and sets it burning.
  ghostOn(1, ghost)->DamageRPC("torch");
  ghostOn(1, ghost)->GetComponent<game::WeeperDeath>()->Die();
  EXPECT_EQ(ghostOn(1, ghost)->CurrentHealth, 0) << "the burner's copy at once";
  r.Seconds(0.5f);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    game::HittableMonster* a = ghostOn(i, ghost);
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->dead());
    EXPECT_EQ(a->CurrentHealth, 0);
  }
  ASSERT_TRUE(r.Until([&] { return !ghostOn(0, ghost) && !ghostOn(1, ghost); }, 4.f));

  // The guest puts its knife away while a dead ghost is about: it is not brought back to 100.
  const int second = place();
  ASSERT_TRUE(r.Until([&] { return ghostOn(1, second) != nullptr; }, 2.f));
  ghostOn(0, second)->DamageRPC("battery");
  ASSERT_TRUE(r.Until([&] { return ghostOn(1, second)->dead(); }, 2.f));
  Stock(0, "Knife", 1, 0, 0);
  ASSERT_TRUE(Equip<game::Item>(0));
  panel->UnequipSlot();
  for (int frame = 0; frame < 20 && ghostOn(0, second) && ghostOn(1, second); ++frame) {
    ASSERT_EQ(ghostOn(1, second)->CurrentHealth, 0) << "frame " << frame;
    ASSERT_EQ(ghostOn(0, second)->CurrentHealth, 0) << "frame " << frame;
    r.Seconds(gametest::kFrame);
  }
}

TEST_F(TwoInSchool, TheTipPanelIsSeenOnlyWhileATipIsUp) {
  auto alpha = [&](int i) { return r.w(i).FindWithTag("MonsterTip")->GetComponent<engine::CanvasGroup>()->alpha; };
  ASSERT_NE(r.w(1).FindWithTag("MonsterTip"), nullptr);
  ASSERT_NE(r.w(1).FindWithTag("MonsterTip")->GetComponent<engine::CanvasGroup>(), nullptr);
  EXPECT_EQ(alpha(0), 0.f);
  EXPECT_EQ(alpha(1), 0.f);
  game::EnemyTips* tips = me->GetComponentInChildren<game::EnemyTips>();
  ASSERT_NE(tips, nullptr);
  auto* rat = Rat(1)->GetComponent<engine::Collider>();
  ASSERT_NE(rat, nullptr);
  tips->OnTriggerEnter(*rat);
  EXPECT_EQ(alpha(1), 1.f);
  r.Seconds(1.f);
  EXPECT_EQ(alpha(1), 1.f);
  EXPECT_EQ(alpha(0), 0.f) << "the guest's tip is the guest's alone";
  r.Seconds(4.5f);
  EXPECT_EQ(alpha(1), 0.f) << "gone once it has closed";
}

TEST_F(TwoInSchool, AHeldItemDestroyedLeavesNoCallsBehindItForEitherClient) {
  Stock(0, "Knife", 1, 0, 0);
  game::Item* knife = Equip<game::Item>(0);
  ASSERT_TRUE(knife);
  const int view = knife->GetComponent<net::NetworkView>()->viewID();
  ASSERT_TRUE(r.Until([&] { return r.rep(0).FindView(view) != nullptr; }, 2.f));
  r.Seconds(1.f);
  EXPECT_FALSE(r.rep(0).FindView(view)->GetComponent<game::Item>()->IsCollectable);
  const std::uint64_t dropped[] = {r.link(0).stats().dropped, r.link(1).stats().dropped};
  panel->DestroyEquipedItem();
  ASSERT_TRUE(r.Until([&] { return !r.rep(0).FindView(view); }, 2.f));
  r.Seconds(1.f);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(r.link(i).stats().dropped, dropped[i]);
    EXPECT_EQ(weapontest::LogCount(r.w(i), "dropped"), 0);
  }
}

}  // namespace

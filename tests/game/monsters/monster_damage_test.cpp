// The damage table on every client, the health stream that pulls copies to their owner, and
// the bad calls a monster ignores.
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/media/animator.h"
#include "tests/game/monsters/monster_room.h"

namespace {

using gametest::AgentOf;
using gametest::MonstersInLevel;

int LogCount(engine::World& w, const std::string& text) {
  const auto& lines = w.log().lines();
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const auto& l) { return l.text.find(text) != std::string::npos; }));
}

struct Hit {
  const char* word;
  int before;
  int after;
};

class DamageTable : public MonstersInLevel, public ::testing::WithParamInterface<Hit> {};

// The guest (client 1) hits the host's slime: its own copy changes inside the call, the host's
// by the remote call, and both agree.
TEST_P(DamageTable, EveryClientAppliesTheWordsDamageTheSendersCopyAtOnce) {
  const Hit hit = GetParam();
  game::HittableMonster* owner = AgentOf(Slime(0));
  game::HittableMonster* guest = AgentOf(Slime(1));
  ASSERT_TRUE(owner && guest);
  owner->CurrentHealth = guest->CurrentHealth = hit.before;
  r.Seconds(0.3f);
  guest->DamageRPC(hit.word);
  EXPECT_EQ(guest->CurrentHealth, hit.after) << "sender's copy at once";
  r.Seconds(0.5f);
  EXPECT_EQ(owner->CurrentHealth, hit.after);
  EXPECT_EQ(guest->CurrentHealth, hit.after);
}

INSTANTIATE_TEST_SUITE_P(Words, DamageTable,
                         ::testing::Values(Hit{"pistol", 100, 80}, Hit{"knife", 100, 90}, Hit{"battery", 100, 0},
                                           Hit{"torch", 100, 20}, Hit{"torch", 81, 1}, Hit{"torch", 80, 80},
                                           Hit{"torch", 20, 20}, Hit{"rest", 35, 100}, Hit{"rest", 100, 100},
                                           Hit{"axe", 60, 60}, Hit{"", 60, 60}, Hit{"Pistol", 60, 60}));

TEST_F(MonstersInLevel, TorchWritesTheGhostLineOnlyWhenItBites) {
  game::HittableMonster* slime = AgentOf(Slime(0));
  slime->DamageRPC("torch");
  slime->DamageRPC("torch");
  EXPECT_EQ(slime->CurrentHealth, 20);
  EXPECT_EQ(LogCount(r.w(0), "GHOST DAMAGED"), 1);
}

TEST_F(MonstersInLevel, BatteryKillsOnEveryClientAndTheOwnerRemovesTheBodyForEveryone) {
  game::HittableMonster* owner = AgentOf(Slime(0));
  game::HittableMonster* guest = AgentOf(Slime(1));
  guest->DamageRPC("battery");
  EXPECT_TRUE(guest->dead());
  r.Seconds(0.5f);
  EXPECT_TRUE(owner->dead());
  EXPECT_EQ(owner->GetComponent<engine::Animator>()->currentState(), "Death");
  // A dead monster ignores what follows, and says so once.
  const int before = LogCount(r.w(1), "dead monster");
  guest->DamageRPC("rest");
  guest->DamageRPC("pistol");
  EXPECT_EQ(guest->CurrentHealth, 0);
  EXPECT_EQ(LogCount(r.w(1), "dead monster"), before + 1);
  ASSERT_TRUE(r.Until([&] { return !Slime(0) && !gametest::Named(r.w(1), "Slime(Clone)"); }, 8.f));
}

TEST_F(MonstersInLevel, UnknownWordsAndNegativeAmountsAreIgnoredAndLoggedOnce) {
  game::HittableMonster* rat = AgentOf(Rat(1));
  const int health = rat->CurrentHealth;
  for (int k = 0; k < 3; ++k) {
    rat->DamageRPC("fireball");
    rat->Damage(-50, npc::AttackerKind::Player, nullptr, 100, false);
  }
  EXPECT_EQ(rat->CurrentHealth, health);
  EXPECT_EQ(LogCount(r.w(1), "unknown damage word"), 1);
  EXPECT_EQ(LogCount(r.w(1), "negative damage"), 1);
}

TEST_F(MonstersInLevel, HealthStreamPullsCopiesBothWays) {
  game::HittableMonster* owner = AgentOf(Slime(0));
  game::HittableMonster* copy = AgentOf(Slime(1));
  // The owner alone lost health: the copy takes the difference as a hit.
  owner->Damage(30, npc::AttackerKind::Player, nullptr, 100, false);
  const int hitsBefore = copy->hitsTaken();
  r.Seconds(0.5f);
  EXPECT_EQ(copy->CurrentHealth, 70);
  EXPECT_EQ(copy->hitsTaken(), hitsBefore + 1) << "the hit reaction plays on the copy";
  // The copy lost more than the owner: it is raised back to the owner's value, without a hit.
  copy->Damage(40, npc::AttackerKind::Player, nullptr, 100, false);
  const int hitsAfter = copy->hitsTaken();
  r.Seconds(0.5f);
  EXPECT_EQ(copy->CurrentHealth, 70);
  EXPECT_EQ(copy->hitsTaken(), hitsAfter);
}

}  // namespace

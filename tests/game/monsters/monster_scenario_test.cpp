// Two clients: the host's rat hunts the guest's character, the guest sees it move and bleed in
// step; the level's health bar and the remote copies' layers.
#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/graphic.h"
#include "game/monsters/enemy_tips.h"
#include "game/player/player_visability.h"
#include "platform/npc/monster_brain.h"
#include "platform/npc/player_health.h"
#include "tests/game/monsters/monster_room.h"

namespace {

using engine::Vector3;
using gametest::MonstersInLevel;

engine::GameObject* OwnCharacter(gametest::GameRoom& r, int i) {
  for (auto* c : r.w(i).FindGameObjectsWithTag("Player"))
    if (c->GetComponent<net::NetworkView>()->IsMine()) return c;
  return nullptr;
}

TEST_F(MonstersInLevel, TheHostsRatHuntsTheGuestWhoSeesItMoveAndBleedInStep) {
  engine::GameObject* guest = OwnCharacter(r, 1);
  ASSERT_TRUE(guest);
  // The guest walks into the rat's room.
  const Vector3 ratAt = Rat(0)->transform()->position();
  guest->transform()->set_position(ratAt + Vector3{0, 0, -3.f});
  auto* health = guest->GetComponent<npc::PlayerHealth>();
  ASSERT_TRUE(r.Until([&] { return health->CurrentHealth < 100; }, 8.f));
  EXPECT_EQ(health->damagerTag, "Rat");
  EXPECT_EQ(Rat(0)->GetComponent<npc::MonsterBrain>()->state(), npc::BrainState::Chase);
  // The guest's copy never thinks: it follows the owner's pose.
  EXPECT_EQ(Rat(1)->GetComponent<npc::MonsterBrain>()->attacksMade(), 0);
  EXPECT_GT(Vector3::Distance(Rat(1)->transform()->position(), ratAt), 0.5f);
  r.Seconds(0.5f);
  EXPECT_LT(Vector3::Distance(Rat(1)->transform()->position(), Rat(0)->transform()->position()), 0.5f);
  // The host shoots its rat; the guest's copy drops in step.
  gametest::AgentOf(Rat(0))->DamageRPC("pistol");
  ASSERT_TRUE(r.Until([&] { return gametest::AgentOf(Rat(1))->CurrentHealth == 80; }, 1.f));
}

TEST_F(MonstersInLevel, TheHealthBarFollowsTheLocalCharacter) {
  auto* bar = gametest::Named(r.w(1), "HealthBar")->GetComponent<engine::Image>();
  auto* health = OwnCharacter(r, 1)->GetComponent<npc::PlayerHealth>();
  health->CurrentHealth = 37;
  r.Seconds(0.1f);
  EXPECT_NEAR(bar->fillAmount(), 0.37f, 1e-5f);
  health->CurrentHealth = 150;
  r.Seconds(0.1f);
  EXPECT_FLOAT_EQ(bar->fillAmount(), 1.f);
}

TEST_F(MonstersInLevel, RemoteCopiesBodiesAndLabelsAreOnLayerFour) {
  for (int i = 0; i < 2; ++i)
    for (auto* c : r.w(i).FindGameObjectsWithTag("Player")) {
      const bool mine = c->GetComponent<net::NetworkView>()->IsMine();
      auto* vis = c->GetComponent<game::PlayerVisability>();
      ASSERT_TRUE(vis);
      ASSERT_FALSE(vis->_renderComponents.empty());
      // The owner's client keeps the authored layers.
      for (auto& part : vis->_renderComponents) EXPECT_EQ(part->layer() == 4, !mine) << i;
      EXPECT_EQ(vis->_canvas->layer() == 4, !mine);
      EXPECT_EQ(c->layer() == 4, !mine);
    }
}

// Only the owner's client keeps the tip sphere: it shows the first-meeting tip on that screen,
// and another player's copy has nothing to test it against.
TEST_F(MonstersInLevel, TheRatsTipComesUpForTheGuestAloneAndOnlyOwnCharactersCarryTheSphere) {
  for (int i = 0; i < 2; ++i)
    for (auto* c : r.w(i).FindGameObjectsWithTag("Player")) {
      const bool mine = c->GetComponent<net::NetworkView>()->IsMine();
      auto* tips = c->GetComponentInChildren<game::EnemyTips>(true);
      ASSERT_TRUE(tips);
      EXPECT_EQ(tips->GetComponent<engine::SphereCollider>() != nullptr, mine) << i;
      EXPECT_EQ(tips->GetComponent<engine::Rigidbody>() != nullptr, mine) << i;
    }
  engine::GameObject* guest = OwnCharacter(r, 1);
  guest->transform()->set_position(Rat(0)->transform()->position() + Vector3{0, 0, -3.f});
  auto* guestTips = guest->GetComponentInChildren<game::EnemyTips>();
  ASSERT_TRUE(r.Until([&] { return guestTips->_showedTip[1]; }, 4.f)) << "the rat's tip on the guest's screen";
  for (auto* c : r.w(0).FindGameObjectsWithTag("Player"))
    EXPECT_FALSE(c->GetComponentInChildren<game::EnemyTips>(true)->_showedTip[1]) << "no tip on the host's screen";
}

}  // namespace

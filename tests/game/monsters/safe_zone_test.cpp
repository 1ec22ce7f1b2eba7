// Safe zones and spawning in the school: the host alone drops the ghosts and places new ones,
// one a second after each character leaves; the crawler never takes the last point.
#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "game/monsters/ai_trigger.h"
#include "game/monsters/spawn_monsters.h"
#include "tests/game/monsters/monster_room.h"

namespace {

using gametest::MonstersInLevel;

int Ghosts(engine::World& w) {
  int n = 0;
  for (auto* g : w.FindGameObjectsWithTag("Ghost")) n += !g->destroyPending() && g->name() == "Weeper(Clone)";
  return n;
}

struct SafeZones : MonstersInLevel {
  void SetUp() override {
    MonstersInLevel::SetUp();
    r.Seconds(1.5f);  // anything left over from the start settles
    ghostsAtStart[0] = Ghosts(r.w(0));
    ghostsAtStart[1] = Ghosts(r.w(1));
  }
  game::AiTrigger* Zone(int i) {
    auto* go = gametest::Named(r.w(i), "SafeZoneWestRoom");
    return go ? go->GetComponent<game::aitrigger1>() : nullptr;
  }
  /// Client i's copy of the character of client `owner`.
  engine::Collider* Body(int i, int owner) {
    for (auto* c : r.w(i).FindGameObjectsWithTag("Player")) {
      auto* v = c->GetComponent<net::NetworkView>();
      if (v->ownerActorNr() == r.rc(owner).LocalPlayer().actorNumber) return c->GetComponent<engine::CapsuleCollider>();
    }
    return nullptr;
  }
  int ghostsAtStart[2] = {0, 0};
};

TEST_F(SafeZones, LeavingBringsOneGhostPerCharacterASecondLaterOnTheHostOnly) {
  ASSERT_TRUE(Zone(0) && Zone(1));
  Zone(0)->OnTriggerExit(*Body(0, 0));
  Zone(0)->OnTriggerExit(*Body(0, 1));
  Zone(1)->OnTriggerExit(*Body(1, 1));  // the guest's own volume: its MoveTank places nothing
  r.Seconds(0.9f);
  EXPECT_EQ(Ghosts(r.w(0)), ghostsAtStart[0]);
  r.Seconds(0.4f);
  EXPECT_EQ(Ghosts(r.w(0)), ghostsAtStart[0] + 2);
  ASSERT_TRUE(r.Until([&] { return Ghosts(r.w(1)) == ghostsAtStart[0] + 2; }, 2.f));
  EXPECT_TRUE(Zone(0)->controller);
}

TEST_F(SafeZones, OnlyTheHostsEntryDropsEveryGhostEverywhere) {
  Zone(0)->spawn2();
  Zone(0)->spawn2();
  ASSERT_TRUE(r.Until([&] { return Ghosts(r.w(1)) >= 2; }, 2.f));
  // The guest's own character entering the guest's volume sends nothing.
  Zone(1)->OnTriggerEnter(*Body(1, 1));
  r.Seconds(0.5f);
  EXPECT_GE(Ghosts(r.w(0)), 2);
  EXPECT_GE(Ghosts(r.w(1)), 2);
  // The host's copy of the guest's character entering the host's volume drops them all.
  Zone(0)->OnTriggerEnter(*Body(0, 1));
  r.Seconds(0.5f);
  EXPECT_EQ(Ghosts(r.w(0)), 0);
  EXPECT_EQ(Ghosts(r.w(1)), 0);
}

TEST_F(SafeZones, LeaveAndReenterWithinASecondStillGetsTheGhostUntilTheNextEntry) {
  Zone(0)->OnTriggerEnter(*Body(0, 0));
  r.Seconds(0.2f);
  Zone(0)->OnTriggerExit(*Body(0, 0));
  r.Seconds(0.5f);
  Zone(0)->OnTriggerEnter(*Body(0, 0));
  r.Seconds(0.8f);
  EXPECT_EQ(Ghosts(r.w(0)), 1);
  r.Seconds(1.f);
  EXPECT_EQ(Ghosts(r.w(0)), 1);
  Zone(0)->OnTriggerEnter(*Body(0, 0));
  r.Seconds(0.3f);
  EXPECT_EQ(Ghosts(r.w(0)), 0);
}

TEST_F(MonstersInLevel, TheHostPlacesTheRatAndTheSlimeAtTheirPoints) {
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(r.w(i).FindGameObjectsWithTag("Rat").size(), 1u) << i;
    EXPECT_EQ(r.w(i).FindGameObjectsWithTag("Slime").size(), 1u) << i;
  }
  EXPECT_TRUE(Rat(0)->GetComponent<net::NetworkView>()->IsMine());
  EXPECT_FALSE(Rat(1)->GetComponent<net::NetworkView>()->IsMine());
}

TEST_F(MonstersInLevel, TheCrawlerNeverTakesTheLastPoint) {
  auto* spawner = r.w(1).FindObjectOfType<game::SpawnCrawler>();
  ASSERT_TRUE(spawner);
  const auto& points = spawner->_spawnPoints;
  ASSERT_GE(points.size(), 3u);
  std::vector<int> used(points.size(), 0);
  for (int k = 0; k < 60; ++k) {
    spawner->Spawn();  // on the guest: a dead player's revival does not ask for the host
    engine::GameObject* crawler = nullptr;
    for (auto* c : r.w(1).FindGameObjectsWithTag("Crawler"))
      if (!c->destroyPending()) crawler = c;
    ASSERT_TRUE(crawler);
    for (std::size_t p = 0; p < points.size(); ++p)
      used[p] += engine::Vector3::Distance(crawler->transform()->position(), points[p]->position()) < 0.01f;
    EXPECT_TRUE(r.rep(1).Destroy(crawler));
    r.h.Step();
  }
  EXPECT_EQ(used.back(), 0);
  for (std::size_t p = 0; p + 1 < points.size(); ++p) EXPECT_GT(used[p], 0) << p;
}

}  // namespace

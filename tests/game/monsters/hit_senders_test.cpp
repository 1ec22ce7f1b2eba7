// Who may hurt a player's character: a hit sent through the room counts on every client only
// when its sender owns a monster there (a freshly killed one's body included) or the character
// itself. Anyone else's is dropped everywhere, with one warning per sender however many arrive.
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "game/monsters/spawn_monsters.h"
#include "net/network_view.h"
#include "platform/npc/monster_agent.h"
#include "platform/npc/monster_brain.h"
#include "platform/npc/player_health.h"
#include "tests/game/monsters/monster_room.h"

namespace {

using gametest::AgentOf;
using gametest::CopyOf;
using gametest::Named;

constexpr int kBite = 25;
constexpr const char* kRefused = "who owns no monster";

int Refusals(engine::World& w) {
  int n = 0;
  for (const auto& l : w.log().lines())
    n += l.level == engine::LogLevel::Warning && l.text.find(kRefused) != std::string::npos;
  return n;
}

struct NoRefs : engine::ReferenceResolver {
  engine::GameObject* ObjectById(long) override { return nullptr; }
  engine::Component* ComponentById(long) override { return nullptr; }
  const engine::Template* TemplateByName(const std::string&) override { return nullptr; }
  const engine::Asset* AssetById(const std::string&) override { return nullptr; }
  void Error(const std::string& m) override { ADD_FAILURE() << m; }
};

/// A monster placed in the level's content: a scene view, so the room host owns it.
void SceneMonster(engine::World& w, int viewId) {
  engine::GameObject* go = w.CreateObject("SceneRat");
  go->SetActive(false);
  auto* view = go->AddComponent<net::NetworkView>();
  NoRefs none;
  engine::TypeRegistry::Global().Of(*view)->FindField("viewID")->read(*view, nlohmann::json(viewId), none);
  go->AddComponent<game::HittableMonster>();
  go->SetActive(true);
}

/// What monsters each player has when the hit is sent.
enum class Monsters {
  AsPlaced,           // the host's rat and slime; the guest has none
  GuestsCrawler,      // the guest has let a crawler loose as well
  GuestsDeadCrawler,  // ... and killed it; its body is still down
  GuestsCrawlerGone,  // ... and its body has been removed
  HostsSceneOnly,     // the host's rat and slime are gone; a scene monster is left
  None,               // nobody has a monster
};

struct HitCase {
  const char* what;
  Monsters monsters;
  int sender;  // the client whose copy of the character calls TakeDamage
  int victim;  // the client whose own character it is
  bool lands;
};

/// The crawler on `w`, or null.
engine::GameObject* Crawler(engine::World& w) {
  for (auto* go : w.FindGameObjectsWithTag("Crawler"))
    if (!go->destroyPending()) return go;
  return nullptr;
}

void PrintTo(const HitCase& c, std::ostream* os) { *os << c.what; }

class HitSenders : public gametest::MonstersInLevel, public ::testing::WithParamInterface<HitCase> {
 protected:
  void SetUp() override {
    MonstersInLevel::SetUp();
    if (HasFatalFailure()) return;
    // Nothing hunts on its own here: every hit is the one a case sends.
    for (int i = 0; i < 2; ++i) StillBrains(r.w(i));
  }
  static void StillBrains(engine::World& w) {
    for (auto* b : w.FindObjectsOfType<npc::MonsterBrain>(true)) b->set_enabled(false);
  }
  engine::GameObject* Own(int i) {
    for (auto* c : r.w(i).FindGameObjectsWithTag("Player"))
      if (c->GetComponent<net::NetworkView>()->IsMine()) return c;
    return nullptr;
  }
  /// Client `client`'s copy of client `owner`'s character's health.
  npc::PlayerHealth* Health(int client, int owner) {
    engine::GameObject* copy = CopyOf(r, client, Own(owner));
    return copy ? copy->GetComponent<npc::PlayerHealth>() : nullptr;
  }

  void Arm(Monsters m) {
    switch (m) {
      case Monsters::AsPlaced:
        return;
      case Monsters::GuestsCrawler:
      case Monsters::GuestsDeadCrawler:
      case Monsters::GuestsCrawlerGone:
        return LetCrawlerLoose(m);
      case Monsters::HostsSceneOnly:
      case Monsters::None:
        ASSERT_TRUE(r.rep(0).Destroy(Named(r.w(0), "Rat(Clone)")));
        ASSERT_TRUE(r.rep(0).Destroy(Named(r.w(0), "Slime(Clone)")));
        ASSERT_TRUE(r.Until([&] { return !Named(r.w(1), "Rat(Clone)") && !Named(r.w(1), "Slime(Clone)"); }, 2.f));
        if (m == Monsters::HostsSceneOnly)
          for (int i = 0; i < 2; ++i) SceneMonster(r.w(i), 900);
        return;
    }
  }
  void LetCrawlerLoose(Monsters m) {
    auto* spawner = r.w(1).FindObjectOfType<game::SpawnCrawler>();
    ASSERT_TRUE(spawner);
    spawner->Spawn();
    engine::GameObject* crawler = Crawler(r.w(1));
    ASSERT_TRUE(crawler);
    StillBrains(r.w(1));
    ASSERT_TRUE(r.Until([&] { return CopyOf(r, 0, crawler) != nullptr; }, 2.f));
    if (m == Monsters::GuestsCrawler) return;
    AgentOf(crawler)->DamageRPC("battery");
    ASSERT_TRUE(r.Until([&] { return AgentOf(CopyOf(r, 0, crawler))->dead(); }, 2.f));
    if (m == Monsters::GuestsDeadCrawler) return;
    ASSERT_TRUE(r.Until([&] { return !Crawler(r.w(0)) && !Crawler(r.w(1)); }, 8.f));
  }
};

TEST_P(HitSenders, AHitCountsOnEveryClientOnlyFromAMonstersOwnerOrTheCharacterItself) {
  const HitCase c = GetParam();
  Arm(c.monsters);
  if (HasFatalFailure()) return;
  npc::PlayerHealth* at[2] = {Health(0, c.victim), Health(1, c.victim)};
  ASSERT_TRUE(at[0] && at[1]);
  const int refusedBefore[2] = {Refusals(r.w(0)), Refusals(r.w(1))};

  Health(c.sender, c.victim)->TakeDamage(kBite, "Crawler");
  r.Seconds(0.5f);

  const int expected = c.lands ? 100 - kBite : 100;
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(at[i]->CurrentHealth, expected);
    EXPECT_EQ(at[i]->damagerTag, c.lands ? "Crawler" : "");
    EXPECT_EQ(Refusals(r.w(i)) - refusedBefore[i], c.lands ? 0 : 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Senders, HitSenders,
    ::testing::Values(HitCase{"the host's rat bites the guest", Monsters::AsPlaced, 0, 1, true},
                      HitCase{"a guest with no monster hits the host", Monsters::AsPlaced, 1, 0, false},
                      HitCase{"a guest's crawler bites the host", Monsters::GuestsCrawler, 1, 0, true},
                      HitCase{"a just-killed crawler's last bite", Monsters::GuestsDeadCrawler, 1, 0, true},
                      HitCase{"a guest whose crawler's body is gone", Monsters::GuestsCrawlerGone, 1, 0, false},
                      HitCase{"a scene monster belongs to the host", Monsters::HostsSceneOnly, 0, 1, true},
                      HitCase{"the host is no exception", Monsters::None, 0, 1, false},
                      HitCase{"a guest hurts its own character", Monsters::AsPlaced, 1, 1, true}));

TEST_F(HitSenders, AFloodOfForgedHitsChangesNothingAndWarnsOncePerSender) {
  npc::PlayerHealth* host = Health(0, 0);
  npc::PlayerHealth* forged = Health(1, 0);
  ASSERT_TRUE(host && forged);
  const int refusedBefore = Refusals(r.w(0));
  for (int frame = 0; frame < 10; ++frame) {
    for (int k = 0; k < 30; ++k)
      forged->GetComponent<net::NetworkView>()->RPC("NpcHitRPC", net::RemoteTarget::Others, npc::PlayerHealth::kMaxHit,
                                                    std::string("Rat"));
    r.h.Step();
  }
  r.Seconds(0.5f);
  EXPECT_EQ(host->CurrentHealth, 100);
  EXPECT_FALSE(host->GetComponent<npc::PlayerDamage>()->dead);
  EXPECT_EQ(Refusals(r.w(0)) - refusedBefore, 1);

  // Senders past the logged few are refused as well, without a line each.
  const auto logged = static_cast<int>(npc::PlayerHealth::kMaxRefusedSendersLogged);
  for (int actor = 100; actor < 100 + 3 * logged; ++actor)
    for (int k = 0; k < 3; ++k) host->NpcHitRPC(10, "Rat", engine::RpcInfo{actor, "", 0});
  EXPECT_EQ(host->CurrentHealth, 100);
  EXPECT_EQ(Refusals(r.w(0)) - refusedBefore, logged);
  EXPECT_TRUE(r.w(0).log().Contains(engine::LogLevel::Warning, "further senders are not logged"));
}

}  // namespace

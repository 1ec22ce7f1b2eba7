#pragma once
// Monster tests' room: two (or more) players in the school level, and lookups of each client's
// copy of a monster.
#include <string>

#include <gtest/gtest.h>

#include "net/network_view.h"
#include "game/monsters/hittable_monster.h"
#include "tests/game/game_room.h"

namespace gametest {

/// The first object named `name` in `w` that is live, or null.
inline engine::GameObject* Named(engine::World& w, const std::string& name) {
  for (auto* go : w.AllObjects())
    if (go->name() == name && !go->destroyPending()) return go;
  return nullptr;
}

/// Client `client`'s copy of the network object `original`.
inline engine::GameObject* CopyOf(GameRoom& r, int client, engine::GameObject* original) {
  if (!original) return nullptr;
  net::NetworkView* v = r.rep(client).FindView(original->GetComponent<net::NetworkView>()->viewID());
  return v ? v->gameObject() : nullptr;
}

inline game::HittableMonster* AgentOf(engine::GameObject* go) { return go ? go->GetComponent<game::HittableMonster>() : nullptr; }

/// `n` players in a shared room in the school level; the host (client 0) has placed the rat and
/// the slime.
struct MonstersInLevel : ::testing::Test {
  explicit MonstersInLevel(int n = 2, server::LinkConditions link = {}) : r(n, 21, link) {}
  void SetUp() override {
    r.Gather("54321");
    r.levels(0).LoadLevel(3);
    for (int i = 0; i < r.h.size(); ++i) ASSERT_TRUE(r.InLevelWith(i, static_cast<std::size_t>(r.h.size())));
    ASSERT_TRUE(r.Until([&] {
      for (int i = 0; i < r.h.size(); ++i)
        if (!Named(r.w(i), "Rat(Clone)") || !Named(r.w(i), "Slime(Clone)")) return false;
      return true;
    }));
  }
  /// Client i's copy of the host's rat.
  engine::GameObject* Rat(int i) { return CopyOf(r, i, Named(r.w(0), "Rat(Clone)")); }
  engine::GameObject* Slime(int i) { return CopyOf(r, i, Named(r.w(0), "Slime(Clone)")); }
  GameRoom r;
};

}  // namespace gametest

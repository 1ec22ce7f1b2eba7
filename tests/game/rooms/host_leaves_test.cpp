// The room's host leaves for good: what it laid out for the level (items, keys, runes) stays
// for the others, and the next host speaks for it; the host's own character goes.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "game/common/local_player.h"
#include "net/network_view.h"
#include "tests/game/monsters/monster_room.h"

namespace {

using gametest::GameRoom;

// The names of the level's laid-out objects on client i: items, keys and runes.
std::multiset<std::string> LaidOut(GameRoom& r, int i) {
  std::multiset<std::string> names;
  for (const char* tag : {"Item", "Mission5"})
    for (engine::GameObject* go : r.w(i).FindGameObjectsWithTag(tag))
      if (!go->destroyPending() && go->GetComponent<net::NetworkView>() &&
          go->GetComponent<net::NetworkView>()->viewID() >= 1000)
        names.insert(go->name());
  return names;
}

TEST(HostLeaves, WhatItLaidOutStaysForTheOthers) {
  GameRoom r(3, 11);
  r.Gather("61616", 2);
  r.levels(0).LoadLevel(3);
  ASSERT_TRUE(r.InLevelWith(0, 2));
  ASSERT_TRUE(r.InLevelWith(1, 2));
  r.Seconds(1.f);
  const std::multiset<std::string> before = LaidOut(r, 1);
  ASSERT_GE(before.count("YellowKey(Clone)"), 1u) << "the host laid out the keys";
  ASSERT_GE(before.count("Torch(Clone)"), 1u);

  // The host's link drops and it never comes back: after the room's time-to-live it is gone.
  r.rc(0).Disconnect();
  r.Seconds(17.f);
  EXPECT_TRUE(r.rc(1).IsHost());
  EXPECT_EQ(r.w(1).FindGameObjectsWithTag("Player").size(), 1u) << "the host's character went with it";
  EXPECT_EQ(LaidOut(r, 1), before);
  for (engine::GameObject* go : r.w(1).FindGameObjectsWithTag("Item"))
    if (auto* v = go->GetComponent<net::NetworkView>(); v && v->viewID() >= 1000) {
      EXPECT_TRUE(v->IsMine()) << go->name() << ": the new host speaks for it";
      break;
    }

  // A player who comes in now finds them too.
  ASSERT_TRUE(r.JoinLate("61616", 2, 2));
  r.Seconds(1.f);
  EXPECT_EQ(LaidOut(r, 2), before);
}

}  // namespace

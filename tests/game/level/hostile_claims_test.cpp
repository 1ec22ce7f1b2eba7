// Missions are claimed by any player and pay every player, once per mission object the level
// placed. A player making its own copies of a mission's object and claiming them pays nobody.
#include <string>

#include <gtest/gtest.h>

#include "game/level/mission_complite.h"
#include "game/meta/money_manager.h"
#include "net/network_view.h"
#include "tests/game/death/death_room.h"
#include "tests/game/monsters/monster_room.h"

namespace {

struct HostileClaims : gametest::MonstersInLevel {
  int Coins(int i) { return game::MoneyManager::coinsCount(r.w(i)); }
  /// The guest claims the pumpkin through its own character, as a tap on it would.
  void GuestClaims(int times) {
    auto* view = gametest::Own(r, 1)->GetComponent<net::NetworkView>();
    for (int i = 0; i < times; ++i) view->RPC("ClaimMission4", net::RemoteTarget::All);
    r.Seconds(0.5f);
  }
  int Warnings(int i) {
    int n = 0;
    for (const auto& l : r.w(i).log().lines()) n += l.text.find("claim for Tukva(Clone)") != std::string::npos;
    return n;
  }
};

TEST_F(HostileClaims, CopiesOfAMissionObjectMadeByAGuestPayNobody) {
  ASSERT_TRUE(r.Until([&] { return gametest::Named(r.w(0), "Tukva(Clone)") && gametest::Named(r.w(1), "Tukva(Clone)"); }));
  r.Seconds(2.5f);  // the handlers have looked the missions up
  const int host = Coins(0), guest = Coins(1);
  GuestClaims(1);
  ASSERT_EQ(Coins(0), host + game::MissionComplite::kRewards[3]) << "the level's pumpkin pays everybody";
  ASSERT_EQ(Coins(1), guest + game::MissionComplite::kRewards[3]);

  for (int copy = 0; copy < 3; ++copy) {
    SCOPED_TRACE(copy);
    ASSERT_NE(r.rep(1).Instantiate("Level/Tukva", {0, 0, 0}, engine::Quaternion::identity()), nullptr);
    r.Seconds(0.3f);
    GuestClaims(5);
    EXPECT_EQ(Coins(0), host + game::MissionComplite::kRewards[3]);
    EXPECT_EQ(Coins(1), guest + game::MissionComplite::kRewards[3]);
  }
  EXPECT_EQ(Warnings(0), 1) << "one line for the lot";
}

}  // namespace

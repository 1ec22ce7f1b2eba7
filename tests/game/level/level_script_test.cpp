// The door, mission and rune script beside the demo runs to its end with every check holding,
// and the two clients end in the state the script walks them to.
#include <gtest/gtest.h>

#include "apps/lanterns/lib/app.h"
#include "engine/core/world.h"
#include "game/common/local_player.h"
#include "game/items/character_items.h"
#include "game/items/item_scriptable.h"
#include "game/items/item_slot.h"
#include "game/level/open_door.h"
#include "game/meta/money_manager.h"
#include "tests/apps/app_fixture.h"

namespace lanterns {
namespace {

class LevelScript : public test::RealContentRun {
 protected:
  engine::World& w(int client) { return session->world(client); }
  int Coins(int client) { return game::MoneyManager::coinsCount(w(client)); }
  /// Yellow keys in the store of client k's own character.
  int YellowKeys(int client) {
    engine::GameObject* me = game::FindLocalPlayer(w(client));
    if (!me) return -1;
    auto* store = me->GetComponent<game::CharacterItems>();
    int n = 0;
    for (int s = 0; s < store->slotCount(); ++s) {
      const game::ItemSlot* slot = store->GetItemSlot(s);
      n += slot->Item && slot->Item->Type == game::ItemType::Key && slot->Item->KeyType == game::KeyType::Yellow;
    }
    return n;
  }
  /// Whether client k has a rune standing at `at`.
  bool RuneAt(int client, engine::Vector3 at) {
    for (engine::GameObject* rune : w(client).FindGameObjectsWithTag("Mission5"))
      if (engine::Vector3::Distance(rune->transform()->position(), at) < 0.01f) return true;
    return false;
  }
};

TEST_F(LevelScript, ClientTwoOpensADoorClaimsAMissionAndCollectsARune) {
  Make(2, 7);
  const std::string script = test::ReadDemoScript("door_mission_rune.txt");
  for (const char* step : {"tap YellowDoor", "tap Mission1(Clone)", "tap Rune(Clone)"})
    ASSERT_NE(script.find(step), std::string::npos) << step;
  EXPECT_EQ(Run(script, "door_mission_rune.txt"), kExitOk) << err.str();
  EXPECT_EQ(err.str().find("expect failed"), std::string::npos) << err.str();

  // What the script's checks say, seen from outside it.
  for (int client : {1, 2}) {
    SCOPED_TRACE(client);
    auto* door = w(client).Find("YellowDoor")->GetComponent<game::OpenDoor>();
    EXPECT_TRUE(door->_isOpen) << "the door is open";
    EXPECT_EQ(w(client).Find("Mission1(Clone)"), nullptr);
    EXPECT_EQ(w(client).FindGameObjectsWithTag("Mission5").size(), 4u);
    EXPECT_FALSE(RuneAt(client, {42, 1, -4}));
  }
  EXPECT_EQ(YellowKeys(1), 1) << "the host's key is untouched";
  EXPECT_EQ(YellowKeys(2), 0);
  EXPECT_EQ(Coins(1), 30);
  EXPECT_EQ(Coins(2), 30 + 250);
}

// A player who comes into the room after the door was opened finds it open, where the
// others see it.
TEST_F(LevelScript, APlayerWhoJoinsLaterFindsTheOpenedDoorOpen) {
  Make(3, 7);
  std::string script = test::ReadDemoScript("door_mission_rune.txt");
  std::size_t opened = script.find("tap YellowDoor\nframes 5\n");
  ASSERT_NE(opened, std::string::npos);
  script.resize(script.find('\n', script.find("frames 5", opened)) + 1);
  script += R"(
@3 quick
seconds 3
@3 dump YellowDoor
@3 expect /room/players == 3
@3 expect /objects/0/components/OpenDoor/_isClosed == true
@3 expect /objects/0/position ~ [9.6, 0, -2]
)";
  EXPECT_EQ(Run(script, "door_then_join.txt"), kExitOk) << err.str();
  EXPECT_EQ(err.str().find("expect failed"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace lanterns

// A player who joins while another holds a burning torch sees it burn, and one who joins after
// the holder's flashlight went out (no battery left) sees that dark.
#include <gtest/gtest.h>

#include "engine/media/light.h"
#include "game/common/local_player.h"
#include "game/weapons/item_light.h"
#include "tests/game/monsters/monster_room.h"
#include "tests/game/weapons/held_fixture.h"

namespace {

using gametest::GameRoom;

// Client `i` taps through its bag to take slot `slot` in hand, as a player does.
void TakeInHand(GameRoom& r, int i, const std::string& slot) {
  for (const std::string& button : {std::string("BagButton"), slot, std::string("EquipButton")}) {
    gametest::Finger f(r.w(i), button, 4);
    f.Down();
    r.h.Frames(2, gametest::kFrame);
    f.Up();
    r.h.Frames(3, gametest::kFrame);
  }
}

// The lamp the host holds: its own copy and client `i`'s.
game::ItemLight* HeldLampOn(GameRoom& r, int i, game::ItemLight* hosts) {
  net::NetworkView* v = r.rep(i).FindView(hosts->GetComponent<net::NetworkView>()->viewID());
  return v ? v->GetComponent<game::ItemLight>() : nullptr;
}

bool Lit(game::ItemLight* lamp) { return lamp && lamp->LightObject && lamp->LightObject->gameObject()->activeSelf(); }

game::ItemLight* HostsLamp(GameRoom& r) { return dynamic_cast<game::ItemLight*>(weapontest::LevelPanel(r.w(0))->HeldItem()); }

TEST(LateJoinerLight, SeesAHeldTorchBurningAndAFlashlightThatWentOutDark) {
  GameRoom r(3, 21);
  // The host brings a torch, a lighter and a flashlight with 2 seconds left and no battery.
  engine::Preferences& p = r.w(0).prefs();
  const int kSlots[][3] = {{6, 1, 600}, {8, 1, 180}, {5, 1, 2}};  // item, amount, seconds
  for (int k = 0; k < 3; ++k) {
    p.SetInt("SlotItemID" + std::to_string(k), kSlots[k][0]);
    p.SetInt("SlotAmount" + std::to_string(k), kSlots[k][1]);
    p.SetInt("SlotTimeLeft" + std::to_string(k), kSlots[k][2]);
  }
  r.Gather("97531", 1);
  r.levels(0).LoadLevel(3);
  ASSERT_TRUE(r.InLevelWith(0, 1));
  r.Seconds(0.5f);
  TakeInHand(r, 0, "Slot0");
  game::ItemLight* torch = HostsLamp(r);
  ASSERT_TRUE(torch);
  ASSERT_TRUE(Lit(torch));
  ASSERT_TRUE(r.JoinLate("97531", 1, 2));
  r.Seconds(0.2f);
  EXPECT_TRUE(Lit(HeldLampOn(r, 1, torch))) << "the newcomer sees the torch burning";
  // The flashlight in hand burns its two seconds out and stays there, dark.
  TakeInHand(r, 0, "Slot2");
  game::ItemLight* flashlight = HostsLamp(r);
  ASSERT_TRUE(flashlight && flashlight != torch);
  ASSERT_TRUE(r.Until([&] { return !Lit(flashlight); }, 4.f));
  ASSERT_TRUE(r.JoinLate("97531", 2, 3));
  r.Seconds(0.2f);
  game::ItemLight* seen = HeldLampOn(r, 2, flashlight);
  ASSERT_TRUE(seen);
  EXPECT_FALSE(Lit(seen)) << "the second newcomer sees the flashlight as it is: out";
  EXPECT_FALSE(Lit(HeldLampOn(r, 1, flashlight)));
}

}  // namespace

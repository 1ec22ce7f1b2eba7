#pragma once
// Two players in the school level with the game's own content: the host (client 0) owns the
// rat and the slime, whose brains are stopped; the guest (client 1) has its store and panel
// at hand for stocking and holding items.
#include <gtest/gtest.h>

#include "game/common/local_player.h"
#include "game/items/character_items.h"
#include "game/items/inventory.h"
#include "game/items/item_scriptable.h"
#include "game/items/item_slot.h"
#include "tests/game/monsters/monster_room.h"
#include "tests/game/weapons/held_fixture.h"

namespace weapontest {

struct TwoInSchool : gametest::MonstersInLevel {
  using MonstersInLevel::MonstersInLevel;
  void SetUp() override {
    MonstersInLevel::SetUp();
    me = game::FindLocalPlayer(r.w(1));
    store = me->GetComponent<game::CharacterItems>();
    panel = weapontest::LevelPanel(r.w(1));
    ASSERT_TRUE(me && store && panel);
    ASSERT_TRUE(r.Until([&] { return store->loaded() && panel->_playerInventory; }));
    weapontest::StopBrains(r.w(0));
  }
  void Stock(int s, const char* name, int amount, int timeLeft, int ammo) {
    game::ItemSlot& slot = *store->GetItemSlot(s);
    slot.Item = gametest::Content()->Find<game::ItemScriptable>(name);
    slot.Amount = amount;
    slot.TimeLeft = timeLeft;
    slot.AmmoInGun = ammo;
    store->SaveInventory();
    panel->StoreChanged();
  }
  template <class T> T* Equip(int s) {
    panel->SelectSlot(panel->_slots[static_cast<std::size_t>(s)].get());
    panel->EquipSlot();
    return dynamic_cast<T*>(panel->HeldItem());
  }
  engine::GameObject* me = nullptr;
  game::CharacterItems* store = nullptr;
  game::Inventory* panel = nullptr;
};

}  // namespace weapontest

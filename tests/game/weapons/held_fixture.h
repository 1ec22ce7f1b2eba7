#pragma once
// Lamp and weapon tests: one player alone in the school level with the game's own content (an
// offline room, so the player is also the host and owns the rat and the slime). The monsters'
// brains are stopped so that nobody walks into or away from a test; a test places them itself.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/nav/nav_mesh_agent.h"
#include "game/common/local_player.h"
#include "game/items/character_items.h"
#include "game/items/inventory.h"
#include "game/items/item.h"
#include "game/items/item_scriptable.h"
#include "game/items/item_slot.h"
#include "platform/npc/monster_agent.h"
#include "platform/npc/monster_brain.h"
#include "tests/game/game_room.h"

namespace weapontest {

/// The first live object named `name`, or null.
inline engine::GameObject* Named(engine::World& w, const std::string& name) {
  for (auto* go : w.AllObjects())
    if (go->name() == name && !go->destroyPending()) return go;
  return nullptr;
}

inline game::Inventory* LevelPanel(engine::World& w) {
  for (auto* p : w.FindObjectsOfType<game::Inventory>(true))
    if (!p->_isMenu) return p;
  return nullptr;
}

/// Stops every monster in `w`: its brain and its navigation agent, so it stands where a test puts it.
inline void StopBrains(engine::World& w) {
  for (auto* b : w.FindObjectsOfType<npc::MonsterBrain>(true)) b->set_enabled(false);
  for (auto* a : w.FindObjectsOfType<engine::NavMeshAgent>(true)) a->set_enabled(false);
}

int LogCount(engine::World& w, const std::string& text);

struct AloneInSchool : ::testing::Test {
  void SetUp() override {
    r.Solo();
    ASSERT_TRUE(r.InLevelWith(0, 1, 20));
    ASSERT_TRUE(r.Until([&] { return Named(w(), "Rat(Clone)") && Named(w(), "Slime(Clone)"); }));
    me = game::FindLocalPlayer(w());
    ASSERT_NE(me, nullptr);
    store = me->GetComponent<game::CharacterItems>();
    panel = LevelPanel(w());
    ASSERT_TRUE(store && panel);
    ASSERT_TRUE(r.Until([&] { return store->loaded() && panel->_playerInventory; }));
    StopBrains(w());
    r.Seconds(0.1f);
  }

  engine::World& w() { return r.w(0); }
  static const game::ItemScriptable* Def(const std::string& name) {
    return gametest::Content()->Find<game::ItemScriptable>(name);
  }
  /// Puts `amount` of an item into store slot `s` (with its seconds or rounds) and shows it.
  void Stock(int s, const std::string& name, int amount = 1, int timeLeft = 0, int ammoInGun = 0) {
    game::ItemSlot& slot = *store->GetItemSlot(s);
    slot.Item = Def(name);
    slot.Amount = amount;
    slot.TimeLeft = timeLeft;
    slot.AmmoInGun = ammoInGun;
    store->SaveInventory();
    panel->StoreChanged();
  }
  game::ItemSlot& PanelSlot(int s) { return *panel->_slots.at(static_cast<std::size_t>(s)); }
  game::ItemSlot& StoreSlot(int s) { return *store->GetItemSlot(s); }
  /// Holds the item of panel slot `s`; returns the held object's component of type T.
  template <class T> T* Equip(int s) {
    panel->SelectSlot(&PanelSlot(s));
    panel->EquipSlot();
    return dynamic_cast<T*>(panel->HeldItem());
  }
  npc::MonsterAgent* Agent(const std::string& name) {
    engine::GameObject* go = Named(w(), name);
    return go ? go->GetComponent<npc::MonsterAgent>() : nullptr;
  }
  /// A ghost placed by the player (its owner), standing still.
  engine::GameObject* PlaceGhost(engine::Vector3 at) {
    engine::GameObject* g = r.rep().Instantiate("Weeper", at, engine::Quaternion::identity());
    StopBrains(w());
    return g;
  }

  gametest::GameRoom r{1, 13};
  engine::GameObject* me = nullptr;
  game::CharacterItems* store = nullptr;
  game::Inventory* panel = nullptr;
};

inline int LogCount(engine::World& w, const std::string& text) {
  const auto& lines = w.log().lines();
  return static_cast<int>(
      std::count_if(lines.begin(), lines.end(), [&](const auto& l) { return l.text.find(text) != std::string::npos; }));
}

}  // namespace weapontest

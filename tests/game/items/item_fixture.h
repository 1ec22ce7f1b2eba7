#pragma once
// Item tests' worlds: N clients on the in-process room server with the item test content. One
// client alone plays in an offline room (it is its own host); several share a room whose host is
// client 0. Each client gets a level panel and its own character.
#include <iostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/content/content_library.h"
#include "engine/core/world.h"
#include "game/items/character_items.h"
#include "game/items/inventory.h"
#include "game/items/item.h"
#include "game/items/item_scriptable.h"
#include "game/items/item_slot.h"
#include "game/items/template_items.h"
#include "net/network_view.h"
#include "tests/game/game_room.h"
#include "tests/game/items/item_content.h"

namespace itemtest {

struct Client {
  engine::GameObject* player = nullptr;
  game::CharacterItems* store = nullptr;
  game::Inventory* panel = nullptr;
};

class ItemRoom {
 public:
  explicit ItemRoom(int n = 1) : r(n, 1, {}, Content()), clients(static_cast<std::size_t>(n)) {
    if (n == 1) {
      r.rc().SetOfflineMode(true);
      EXPECT_TRUE(r.rc().CreateRoom("test"));
      EXPECT_TRUE(r.Until([&] { return r.rc().InRoom(); }));
    } else {
      r.Gather("items");
    }
  }

  ~ItemRoom() {
    if (!::testing::Test::HasFailure()) return;
    for (int i = 0; i < r.h.size(); ++i)
      for (const auto& l : w(i).log().lines())
        if (l.level != engine::LogLevel::Info) std::cerr << "client " << i + 1 << ": " << l.text << "\n";
  }

  engine::World& w(int i = 0) { return r.w(i); }
  net::RoomSession& rc(int i = 0) { return r.rc(i); }
  net::Replication& rep(int i = 0) { return r.rep(i); }
  Client& c(int i = 0) { return clients[static_cast<std::size_t>(i)]; }
  void Frame() { r.h.Step(gametest::kFrame); }
  void Frames(int n) { r.h.Frames(n, gametest::kFrame); }
  bool Until(const std::function<bool()>& f, float seconds = 5) { return r.Until(f, seconds); }

  /// Client i's level panel.
  game::Inventory* AddPanel(int i = 0) {
    auto* panel = w(i).Instantiate(*Content()->FindTemplate("LevelPanel"))->GetComponent<game::Inventory>();
    c(i).panel = panel;
    return panel;
  }
  /// Client i's character, made over the network; its store has loaded when this returns.
  engine::GameObject* AddPlayer(int i = 0, engine::Vector3 at = {}) {
    engine::GameObject* p = rep(i).Instantiate("TestCharacter", at, engine::Quaternion::identity());
    c(i).player = p;
    c(i).store = p ? p->GetComponent<game::CharacterItems>() : nullptr;
    Frame();
    return p;
  }
  /// A panel and a character for client i.
  void Enter(int i = 0) {
    AddPanel(i);
    AddPlayer(i, {static_cast<float>(i) * 2.f, 0, 0});
  }

  static const game::ItemScriptable* Def(const std::string& name) {
    return Content()->Find<game::ItemScriptable>(name);
  }
  /// A world item placed by client i over the network.
  game::Item* Place(const std::string& name, int i = 0, engine::Vector3 at = {0, 0, 3}) {
    engine::GameObject* go = rep(i).Instantiate("Items/" + name, at, engine::Quaternion::identity());
    return go ? go->GetComponent<game::Item>() : nullptr;
  }
  /// The world item's copy on client j (found by its view id).
  game::Item* CopyOn(int j, const game::Item& item) { return CopyOn(j, ViewOf(item)); }
  game::Item* CopyOn(int j, int viewId) {
    net::NetworkView* v = rep(j).FindView(viewId);
    return v ? v->GetComponent<game::Item>() : nullptr;
  }
  static int ViewOf(const engine::Component& c) { return c.GetComponent<net::NetworkView>()->viewID(); }
  /// The item of a world template, as the store's conversion rules see it.
  game::Item* TemplateOf(const std::string& name, int i = 0) {
    return game::TemplateItem(w(i), engine::TemplateRef{"Items/" + name, Content()->FindTemplate("Items/" + name)});
  }

  game::ItemSlot& StoreSlot(int s, int i = 0) { return *c(i).store->GetItemSlot(s); }
  game::ItemSlot& PanelSlot(int s, int i = 0) { return *c(i).panel->_slots.at(static_cast<std::size_t>(s)); }
  /// Puts `amount` of a definition straight into store slot s (and the save).
  void Stock(int s, const std::string& name, int amount = 1, int i = 0) {
    game::ItemSlot& slot = StoreSlot(s, i);
    slot.Item = Def(name);
    slot.Amount = amount;
    c(i).store->SaveInventory();
    if (c(i).panel) c(i).panel->UpdateInfo();
  }
  /// Names in the store's slots ("" for empty), for compact expectations.
  std::vector<std::string> StoreNames(int i = 0) {
    std::vector<std::string> out;
    for (int s = 0; s < kSlots; ++s) out.push_back(StoreSlot(s, i).Item ? StoreSlot(s, i).Item->ItemName : "");
    return out;
  }

  gametest::GameRoom r;
  std::vector<Client> clients;
};

}  // namespace itemtest

#pragma once
// Level tests: clients in the school level (one alone, or several in a shared room whose host
// is client 0), with taps aimed through each client's own main camera.
#include <cmath>
#include <iostream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/media/camera.h"
#include "engine/media/virtual_camera.h"
#include "engine/physics/collider.h"
#include "engine/prefs/sqlite_preferences.h"
#include "game/common/local_player.h"
#include "game/items/character_items.h"
#include "game/items/item_scriptable.h"
#include "game/items/item_slot.h"
#include "game/meta/money_manager.h"
#include "net/network_view.h"
#include "platform/cloud/analytics.h"
#include "tests/game/game_room.h"

namespace leveltest {

class Level {
 public:
  /// With `prefsPath`, client 0 keeps its preferences in that file, as the game does. The last
  /// `late` clients stay out of the room until JoinLate.
  explicit Level(int n = 1, std::uint64_t seed = 1, const std::string& prefsPath = "", int late = 0) : r(n, seed) {
    if (!prefsPath.empty()) w(0).prefs().SetBackend(engine::MakeSqlitePreferences(prefsPath));
    const int present = n - late;
    if (n == 1) {
      r.Solo();
    } else {
      r.Gather("level", present);
      r.levels(0).LoadLevel(3);
    }
    for (int i = 0; i < present; ++i) EXPECT_TRUE(r.InLevelWith(i, static_cast<std::size_t>(present), 20)) << i;
    r.Seconds(2.5f);  // the mission handlers look the level up 2 seconds after they start
  }
  ~Level() {
    if (!::testing::Test::HasFailure()) return;
    for (int i = 0; i < r.h.size(); ++i)
      for (const auto& l : w(i).log().lines())
        if (l.level != engine::LogLevel::Info) std::cerr << "client " << i + 1 << ": " << l.text << "\n";
  }

  /// Client i joins the room from the lobby after the level has started and waits until it is
  /// in the level with `characters` characters.
  void JoinLate(int i, std::size_t characters) {
    w(i).LoadScene(1);
    Frames(2);
    r.Join("level", i);
    EXPECT_TRUE(r.InLevelWith(i, characters, 20)) << i;
  }

  engine::World& w(int i = 0) { return r.w(i); }
  void Frame() { r.h.Step(gametest::kFrame); }
  void Frames(int n) { r.h.Frames(n, gametest::kFrame); }
  void Seconds(float s) { r.Seconds(s); }
  engine::GameObject* me(int i = 0) { return game::FindLocalPlayer(w(i)); }
  /// Client i's copy of client `owner`'s character.
  engine::GameObject* copyOf(int owner, int i) {
    const int id = me(owner)->GetComponent<net::NetworkView>()->viewID();
    for (engine::GameObject* go : w(i).FindGameObjectsWithTag("Player"))
      if (go->GetComponent<net::NetworkView>()->viewID() == id) return go;
    ADD_FAILURE() << "client " << i << " has no copy of client " << owner << "'s character";
    return nullptr;
  }
  game::CharacterItems* store(int i = 0) { return me(i)->GetComponent<game::CharacterItems>(); }
  platform::cloud::Analytics& analytics(int i = 0) { return platform::cloud::Analytics::Of(w(i)); }
  int coins(int i = 0) { return game::MoneyManager::coinsCount(w(i)); }

  /// Puts client i's character at `at` (standing) and lets the camera follow.
  void Stand(engine::Vector3 at, int i = 0) {
    me(i)->transform()->set_position(at);
    Frames(3);
    me(i)->transform()->set_position(at);
    Frames(2);
  }
  /// Turns client i's view camera towards `target`.
  void Look(engine::Vector3 target, int i = 0) {
    auto* vcam = w(i).FindObjectOfType<engine::VirtualCamera>();
    engine::Camera* cam = engine::Camera::main(w(i));
    ASSERT_NE(vcam, nullptr);
    ASSERT_NE(cam, nullptr);
    engine::Vector3 d = target - cam->transform()->position();
    float flat = std::sqrt(d.x * d.x + d.z * d.z);
    vcam->aim.horizontal.value = std::atan2(d.x, d.z) * 57.2957795f;
    vcam->aim.vertical.value = -std::atan2(d.y, flat) * 57.2957795f;
    // The body turns after the view and carries the camera with it for a frame: let it settle.
    Frames(3);
  }
  /// Client i taps the screen where it sees `target`: down this frame, up the next.
  void Tap(engine::Vector3 target, int i = 0) {
    Look(target, i);
    engine::Camera* cam = engine::Camera::main(w(i));
    engine::Vector3 p = cam->WorldToScreenPoint(target);
    w(i).input().TouchDown(0, {p.x, p.y});
    Frame();
    w(i).input().TouchUp(0);
    Frame();
  }
  /// The centre of a named object's collider (or its position).
  engine::Vector3 At(const std::string& name, int i = 0) {
    engine::GameObject* go = w(i).Find(name);
    EXPECT_NE(go, nullptr) << name;
    if (!go) return {};
    auto* c = go->GetComponent<engine::Collider>();
    return c ? c->bounds().center : go->transform()->position();
  }
  /// How many keys of a colour client i carries.
  int Keys(game::KeyType k, int i = 0) {
    int n = 0;
    for (int s = 0; s < store(i)->slotCount(); ++s) {
      const game::ItemSlot* slot = store(i)->GetItemSlot(s);
      n += slot->Item && slot->Item->Type == game::ItemType::Key && slot->Item->KeyType == k;
    }
    return n;
  }
  /// Puts a key of colour k in client i's first free slot.
  void GiveKey(game::KeyType k, int i = 0) {
    for (int s = 0; s < store(i)->slotCount(); ++s) {
      game::ItemSlot* slot = store(i)->GetItemSlot(s);
      if (slot->Item) continue;
      slot->Item = store(i)->GetItemFromPool(11 + static_cast<int>(k));
      slot->Amount = 1;
      store(i)->SaveInventory();
      return;
    }
    ADD_FAILURE() << "no free slot";
  }

  gametest::GameRoom r;
};

}  // namespace leveltest
